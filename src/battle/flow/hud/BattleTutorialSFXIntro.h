#pragma once
// Plays a sound once after a delay (on battle or unscaled time) and reports
// when it has stopped (onSFXPlayEnded). With onlyOnce it never plays again,
// even when enabled again; otherwise enabling it again plays it again. It
// keeps watching the playing sound until it stops, then switches itself off.

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace Engine
{
class AudioSource;
}

namespace Ravik::Battle
{

class BattleTutorialSFXIntro : public Engine::Component
{
  public:
    BattleTutorialSFXIntro() = default;
    BattleTutorialSFXIntro(const BattleTutorialSFXIntro& other)
        : Component(other), delay(other.delay), unscaled(other.unscaled), onlyOnce(other.onlyOnce)
    {
    }

    // The object's own source when unset.
    Engine::Handle<Engine::AudioSource> audioSource;
    float delay = 0;
    bool unscaled = false;
    bool onlyOnce = true;
    Engine::Event<> onSFXPlayEnded;

    int PlayCount() const { return playCount; }

    void OnCreate() override;
    void OnActivate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(BattleTutorialSFXIntro, KELVO_FIELD(delay), KELVO_FIELD(unscaled), KELVO_FIELD(onlyOnce))

  private:
    double Now() const;

    double timeStart = 0;
    int playCount = 0;
    bool wasPlaying = false;
    // Played in this run of frames and waiting for the sound to stop.
    bool watching = false;
};

} // namespace Ravik::Battle
