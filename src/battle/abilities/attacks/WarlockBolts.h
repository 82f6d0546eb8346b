#pragma once
// The Warlocks' bolts, flown from the caster skin's spawn bone to a point of
// the HUD brought into the battlefield, as a linear tween over distance /
// rocketMoveSpeed:
// - Orlun_MonsterWarlockManaBurn: to the mana globe; on arrival the skill's
//   effects valid for the player's unit land on it (the burn of mana), the
//   particles stop, and the launch ends endDelay later.
// - Orlun_MonsterWarlockCardBurn: to a card of the hand the hand controller
//   marks for burning; the card burns once the flight has gone
//   burnCardOnFlightProgressNormalized of the way, and the launch ends
//   endDelay after the arrival. With no card that can burn it ends at once.
// An end before the arrival (the caster's death, the level's stop) kills the
// flight, so no pooled bolt flies on; a card whose burn was started is burnt
// then, so no card stays marked in its slot.
//
// Template references are paths below the projectile's object: `movable` the
// bolt, `sfxImpact` a sound, `particles` the mana bolt's particle systems.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/abilities/attacks/MonsterAttacks.h"
#include "platform/engine/Tween.h"
#include "platform/math/Vector3.h"

namespace Ravik::Battle::Abilities
{

// The flight both bolts make.
class WarlockBolt : public MonsterAttackProjectile
{
  public:
    WarlockBolt() = default;
    WarlockBolt(const WarlockBolt& other) = default;

    std::string movable;
    std::string sfxImpact;
    float endDelay = 2;

    bool Flying() const { return flight.IsRunning(); }

    KELVO_RECORD_DERIVED(WarlockBolt, MonsterAttackProjectile)

  protected:
    // Flies `movable` from the spawn bone to end; each step reports the
    // flight's progress 0..1, the arrival calls Arrived. False (the launch
    // ended, logged) when the skill's speed cannot carry it.
    bool Fly(const char* className, Engine::Vector3 end);
    virtual void Step(float progress) { (void)progress; }
    virtual void Arrived() {}
    void EndLater();
    void PlaySound();
    void ReleaseLaunch() override;

  private:
    Engine::TweenHandle flight;
};

class Orlun_MonsterWarlockManaBurn : public WarlockBolt
{
  public:
    static constexpr const char* ComponentName = MonsterAttackNames::WarlockManaBurn;

    Orlun_MonsterWarlockManaBurn() = default;
    Orlun_MonsterWarlockManaBurn(const Orlun_MonsterWarlockManaBurn& other) = default;

    std::vector<std::string> particles;

    KELVO_RECORD_DERIVED(Orlun_MonsterWarlockManaBurn, WarlockBolt, KELVO_FIELD(movable), KELVO_FIELD(sfxImpact),
                         KELVO_FIELD(particles), KELVO_FIELD(endDelay))

  protected:
    void LaunchStart() override;
    void Arrived() override;
    void ReleaseLaunch() override;

  private:
    void Particles(void (*act)(Engine::Object*, const std::string&)) const;
};

class Orlun_MonsterWarlockCardBurn : public WarlockBolt
{
  public:
    static constexpr const char* ComponentName = MonsterAttackNames::WarlockCardBurn;

    Orlun_MonsterWarlockCardBurn() = default;
    Orlun_MonsterWarlockCardBurn(const Orlun_MonsterWarlockCardBurn& other) = default;

    float burnCardOnFlightProgressNormalized = 1;

    // The burn of this launch: its id from the hand, the card's screen point,
    // and whether it has been completed.
    int32_t CardId() const { return cardId; }
    Engine::Vector3 ScreenPoint() const { return screenPoint; }
    bool Burning() const { return burning; }

    KELVO_RECORD_DERIVED(Orlun_MonsterWarlockCardBurn, WarlockBolt, KELVO_FIELD(movable), KELVO_FIELD(sfxImpact),
                         KELVO_FIELD(endDelay), KELVO_FIELD(burnCardOnFlightProgressNormalized))

  protected:
    void LaunchStart() override;
    void Step(float progress) override;
    void Arrived() override;
    void ReleaseLaunch() override;

  private:
    void Burn();
    int32_t cardId = -1;
    Engine::Vector3 screenPoint;
    bool burning = false;
    bool burnStarted = false;
};

} // namespace Ravik::Battle::Abilities
