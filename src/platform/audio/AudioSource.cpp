/*
 * Tracks playback as positions in seconds: one main clip that may loop, plus a list of one-shots
 * that run beside it. Both share a single paused flag and are moved on by Advance, which OnFrame
 * calls with unscaled time, so game time scale does not affect them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/engine/Time.h"

namespace Engine
{

namespace
{
constexpr const char* NullOneShotText = "AudioSource.PlayOneShot() was called with a null clip";
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value)
{
    // Setting the same clip again leaves its playback running.
    if (value == clip) return;
    clip = std::move(value);
    playing = false;
    position = 0;
}

void AudioSource::SetVolume(float value)
{
    // NaN is caught first because clamp would let it through.
    volume = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::Play()
{
    position = 0;
    paused = false;
    playing = clip != nullptr;
    if (playing) ++playCount;
}

void AudioSource::Stop()
{
    playing = false;
    paused = false;
    position = 0;
    oneShots.clear();
}

void AudioSource::Pause()
{
    // Pausing an idle source has no effect.
    if (playing || !oneShots.empty()) paused = true;
}

void AudioSource::UnPause()
{
    paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clipToPlay, float volumeScale)
{
    if (!clipToPlay)
    {
        Log::Warning(NullOneShotText);
        return;
    }
    oneShots.push_back({std::move(clipToPlay), volumeScale, 0});
    paused = false;
}

void AudioSource::Advance(double seconds)
{
    // Written as a negation so that NaN is rejected too.
    if (paused || !(seconds > 0)) return;
    if (playing)
    {
        position += seconds;
        // The clip is set here: Play needs one and SetClip stops playback on a change.
        double length = clip->Length();
        if (position >= length)
        {
            if (loop && length > 0)
                position = std::fmod(position, length);
            else
            {
                playing = false;
                position = 0;
            }
        }
    }
    for (auto& shot : oneShots)
        shot.position += seconds;
    std::erase_if(oneShots, [](const OneShot& shot) { return shot.position >= shot.clip->Length(); });
}

void AudioSource::OnFrame()
{
    Advance(Time::UnscaledDeltaTime());
}

void AudioSource::OnDeactivate()
{
    Stop();
}

} // namespace Engine
