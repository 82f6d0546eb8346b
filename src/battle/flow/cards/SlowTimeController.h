#pragma once
// Slows the battle down while the player holds a card and brings it back to
// its running speed afterwards. Never at once: every frame the battle's time
// scale moves the share 8 x (unscaled frame time) of the way toward the wanted
// scale, so a frame of 1/8 s or longer gets there at once.
//
// The battle setup switches it on while the battle runs and off while it is
// paused or finished; picks and releases that arrive while it is off are not
// recorded.

#include "config/RecordRef.h"
#include "config/battle/SkillTargetingSlowTimeSettings.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"

namespace Ravik::Battle
{

class SlowTimeController : public Engine::Component
{
  public:
    // The share of the remaining distance removed per second of real time.
    static constexpr float EasePerSecond = 8;

    // Its slowMinValue is the scale while a card is held.
    Data::RecordRef<Ravik::SkillTargetingSlowTimeSettings> settings;

    // A card is held / released (the card's cast start and end).
    void CardPicked() { Transition(true); }
    void CardReleased() { Transition(false); }
    void Transition(bool slowDown);
    bool Slow() const { return slow; }

    // The wanted scale: the current one while the battle clock is paused, the
    // settings' minimum while a card is held, else the battle's running speed
    // (which the speed button may have raised).
    float TargetTimeScale() const;

    // Off until the battle setup switches it on.
    void OnCreate() override { SetEnabled(false); }
    void OnFrame() override;

    KELVO_RECORD(SlowTimeController, KELVO_FIELD(settings))

  private:
    bool slow = false;
};

} // namespace Ravik::Battle
