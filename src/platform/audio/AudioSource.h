#pragma once
// A sound player attached to a scene object, as state: the clip it holds, its
// volume (0..1), looping, the mixer group it is routed to, whether it plays or
// is paused, the playback position, and the one-shots playing on it. No sound is
// produced: playback advances with the real (unscaled) frame time while the
// component is active, as sound does in a running game whatever the time scale.
//
// Play starts the held clip from the beginning; Stop ends it and every one-shot;
// Pause / UnPause hold and resume both at their positions. One-shots overlap:
// each plays to its end beside the others and beside the main clip. A non-looping
// clip stops by itself at its end. Deactivating the component stops everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Component.h"

namespace Engine
{

class AudioSource : public Component
{
  public:
    struct OneShot
    {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        double position = 0; // seconds played
    };

    AudioSource() = default;
    AudioSource(const AudioSource& other) = default;

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    // Another clip stops the main playback (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> value);
    float Volume() const { return volume; }
    // Clamped to 0..1; a value that is not a number is taken as 0.
    void SetVolume(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    const std::shared_ptr<AudioMixerGroup>& OutputGroup() const { return outputGroup; }
    void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) { outputGroup = std::move(group); }

    // Starts the held clip from the beginning (also when it plays or is paused).
    // Without a clip nothing plays.
    void Play();
    void Stop();
    // Holds the main playback and the one-shots where they are; nothing when
    // nothing plays.
    void Pause();
    void UnPause();
    // The main clip is playing (not paused, not stopped).
    bool IsPlaying() const { return playing && !paused; }
    bool IsPaused() const { return paused; }
    // Seconds into the main clip.
    double Time() const { return position; }
    // Plays `clipToPlay` once at volume x volumeScale beside whatever plays.
    // A null clip logs a warning and plays nothing.
    void PlayOneShot(std::shared_ptr<AudioClip> clipToPlay, float volumeScale = 1);
    const std::vector<OneShot>& OneShots() const { return oneShots; }
    // Room for that many one-shots at once, made now: a pooled source then
    // plays them without allocating.
    void ReserveOneShots(size_t count) { oneShots.reserve(count); }
    // Times Play started the main clip (tests tell a restart from a continued playback).
    int32_t PlayCount() const { return playCount; }

    // Moves playback on by `seconds` (the frame driver does it every frame).
    void Advance(double seconds);

    void OnFrame() override;
    void OnDeactivate() override;

  private:
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputGroup;
    std::vector<OneShot> oneShots;
    double position = 0;
    float volume = 1;
    int32_t playCount = 0;
    bool loop = false;
    bool playing = false;
    bool paused = false;
};

} // namespace Engine
