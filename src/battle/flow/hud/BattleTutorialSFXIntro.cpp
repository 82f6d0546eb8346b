/*
 * Measures a delay from the first frame, plays the sound on the first frame past it, then polls
 * the source and raises the end event when playing turns to stopped.
 */
#include "battle/flow/hud/BattleTutorialSFXIntro.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Ravik::Battle
{

void BattleTutorialSFXIntro::OnCreate()
{
    if (!audioSource) audioSource = Engine::Handle<Engine::AudioSource>(GetObject()->GetComponent<Engine::AudioSource>());
}

void BattleTutorialSFXIntro::OnActivate()
{
    watching = false;
}

double BattleTutorialSFXIntro::Now() const
{
    return unscaled ? Engine::Time::UnscaledTime() : Engine::Time::TimeSinceStart();
}

void BattleTutorialSFXIntro::OnFirstFrame()
{
    timeStart = Now();
}

void BattleTutorialSFXIntro::OnFrame()
{
    // With a start at 10 and a delay of 2, the frame at exactly 12 still waits.
    if (Now() - timeStart <= delay) return;
    Engine::AudioSource* source = audioSource.Get();
    if (!watching)
    {
        if (onlyOnce && playCount > 0) return;
        ++playCount;
        if (source) source->Play();
        watching = true;
    }
    const bool playing = source && source->IsPlaying();
    // A sound that did not start raises no event, but the component still switches off below.
    if (wasPlaying && !playing) onSFXPlayEnded.Raise();
    wasPlaying = playing;
    // Watched until the sound has stopped (or never started).
    if (!playing) SetEnabled(false);
}

} // namespace Ravik::Battle
