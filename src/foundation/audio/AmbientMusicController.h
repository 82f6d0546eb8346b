#pragma once
// Background music of a screen or level. Controllers form a stack in the order
// of their activation: the top one plays a random clip of its list with a
// fade-in while the active ones below fade out; when the top one is deactivated
// the one below starts again. While playing, the music can be ducked or paused
// (pause menu, results, reward popups) and cross-faded to another clip.
//
// Fades scale the volume the main source had when the controller was created
// (`initialVolume`) by authored curves. Start and stop fades run on unscaled
// time, so they go on while the game is paused; the cross-fade runs on the
// game's scaled time. Calls in the wrong state log an error and change nothing.
//
// Deactivation stops the sources at once and ends the controller's playing
// state, so that activating it again starts its music afresh.

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"

namespace Ravik
{

class AmbientMusicController : public Engine::Component
{
  public:
    // A reference to a clip, resolved when the clip is picked (the asset layer
    // wraps its typed clip references in one).
    using ClipReference = std::function<std::shared_ptr<Engine::AudioClip>()>;
    static ClipReference Direct(std::shared_ptr<Engine::AudioClip> clip);

    static constexpr const char* AlreadyActiveText = "AmbientMusicController.PlayRandom() already active!";
    static constexpr const char* NoClipsText = "AmbientMusicController.PlayRandom() has NO clips!";
    static constexpr const char* StopNotActiveText = "AmbientMusicController.Stop() NOT active!";
    static constexpr const char* SwapNotActiveText = "AmbientMusicController.SwapMusic({0}) NOT active!";
    static constexpr const char* NoAlternativeText =
        "AmbientMusicController.SwapMusic({0}) has NO sourceAlternative!";
    static constexpr const char* PauseNotActiveText = "AmbientMusicController.Pause() NOT active!";
    static constexpr const char* UnpauseNotActiveText = "AmbientMusicController.Unpause() NOT active!";
    // Length in seconds of the pause and unpause volume tweens.
    static constexpr double PauseTweenSeconds = 0.25;

    // The stack of active controllers, oldest first.
    static const std::vector<Engine::Handle<AmbientMusicController>>& list();

    Engine::Handle<Engine::AudioSource> source;
    // The second source of cross-fades; may be absent.
    Engine::Handle<Engine::AudioSource> sourceAlternative;
    std::vector<ClipReference> clips;
    // Fade-in and fade-out: a volume factor over seconds; no keys means none.
    Engine::Curve curveStart;
    Engine::Curve curveStop;
    // 0 or less: Pause pauses playback; above 0: Pause lowers the volume to this
    // share of the authored volume.
    float pauseVolumeScale = 0.0f;

    // The top of the stack plays, every active controller below it stops.
    static void PlayLast();

    void SetClips(std::vector<ClipReference> value) { clips = std::move(value); }
    void PlayRandom();
    void Stop();
    // Cross-fades to `clip` along the two curves unless the active source already
    // holds it.
    void SwapMusic(std::shared_ptr<Engine::AudioClip> clip, Engine::Curve musicOut, Engine::Curve musicIn);
    void Pause();
    void Unpause();

    bool IsActive() const { return isActive; }
    float InitialVolume() const { return initialVolume; }
    Engine::AudioSource* SourceActive() const { return sourceActive.Get(); }
    // The running pause or unpause tween (not running when none).
    const Engine::TweenHandle& PauseTween() const { return ftPause; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    Engine::Routine coStart();
    Engine::Routine coStop();
    Engine::Routine coSwap(std::shared_ptr<Engine::AudioClip> clip, Engine::Curve musicOut,
                           Engine::Curve musicIn);
    void TweenVolumeTo(float target);
    void RemoveFromList();

    bool isActive = false;
    float initialVolume = 1.0f;
    Engine::Handle<Engine::AudioSource> sourceActive;
    Engine::TweenHandle ftPause;
};

} // namespace Ravik
