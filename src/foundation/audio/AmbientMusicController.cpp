/*
 * Plays background music from a stack of activated controllers, where the most recently activated
 * one is heard. Activation and deactivation change the stack and then call PlayLast, which stops
 * the lower controllers and starts the top one. Starting, stopping and swapping clips run as
 * per-frame routines that scale the volume recorded at creation by a curve. Two audio sources take
 * turns during swaps, and sourceActive tells the other methods which one to act on.
 */
#include "foundation/audio/AmbientMusicController.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Ravik
{

namespace
{
// Ordered by activation, newest last. The entries are handles, not owners, so a destroyed
// controller can leave a null entry until the next sweep.
std::vector<Engine::Handle<AmbientMusicController>>& Stack()
{
    static std::vector<Engine::Handle<AmbientMusicController>> stack;
    return stack;
}

std::string ClipName(const std::shared_ptr<Engine::AudioClip>& clip)
{
    return clip ? clip->Name() : std::string("null");
}
} // namespace

AmbientMusicController::ClipReference AmbientMusicController::Direct(std::shared_ptr<Engine::AudioClip> clip)
{
    // The closure shares ownership of the clip, so the clip lives at least as long as the
    // reference made from it.
    return [clip = std::move(clip)] { return clip; };
}

const std::vector<Engine::Handle<AmbientMusicController>>& AmbientMusicController::list()
{
    return Stack();
}

void AmbientMusicController::PlayLast()
{
    // A copy: starting and stopping must not be disturbed by changes of the stack.
    std::vector<Engine::Handle<AmbientMusicController>> stack = Stack();
    // Null handles must go first because the loop picks the last index. With a live A followed by
    // a null entry, A would otherwise sit at 0 of 2 and be stopped instead of started.
    std::erase_if(stack, [](const auto& h) { return h.IsNull(); });
    for (size_t i = 0; i < stack.size(); ++i)
    {
        AmbientMusicController* controller = stack[i].Get();
        if (!controller) continue;
        if (i + 1 == stack.size())
            controller->PlayRandom();
        else if (controller->isActive)
            controller->Stop();
    }
}

void AmbientMusicController::PlayRandom()
{
    if (isActive)
    {
        Engine::Log::Error(AlreadyActiveText);
        return;
    }
    if (clips.empty())
    {
        Engine::Log::Error(NoClipsText);
        return;
    }
    Engine::AudioSource* player = sourceActive.Get();
    // Leaving before isActive is set lets a later PlayLast try again once there is a source.
    if (!player) return;
    isActive = true;
    // The index is used unchecked below, so with three clips it has to be 0, 1 or 2.
    int32_t index = Engine::Random::Range(0, static_cast<int32_t>(clips.size()));
    // An empty reference sets a null clip instead of calling an empty function.
    player->SetClip(clips[index] ? clips[index]() : nullptr);
    if (!curveStart.Keys().empty())
        StartRoutine(coStart());
    else
        player->Play();
}

// Fades in on unscaled time, so a changed game speed does not alter the fade. The time advances
// before the first evaluation: with a curve of 1 s and frames of 0.4 s, the volume is set at 0.4,
// 0.8 and 1.0, and the routine ends without waiting another frame.
Engine::Routine AmbientMusicController::coStart()
{
    const float total = curveStart.EndTime();
    float s = 0.0f;
    // A curve whose only key is at time 0 sets the volume and starts at once.
    bool first = true;
    while (total > s || first)
    {
        first = false;
        s = std::min(total, s + static_cast<float>(Engine::Time::UnscaledDeltaTime()));
        Engine::AudioSource* player = sourceActive.Get();
        if (!player) co_return;
        float volume = initialVolume * curveStart.Evaluate(s);
        player->SetVolume(volume);
        // A paused source is held, not restarted.
        if (volume > 0 && !player->IsPlaying() && !player->IsPaused()) player->Play();
        if (s >= total) co_return;
        co_await Engine::EndOfFrame{};
    }
}

void AmbientMusicController::Stop()
{
    if (!isActive)
    {
        Engine::Log::Error(StopNotActiveText);
        return;
    }
    isActive = false;
    // Ends a running fade-in or swap first, since it would otherwise keep writing volumes against
    // the fade-out.
    StopAllRoutines();
    if (!curveStop.Keys().empty())
        StartRoutine(coStop());
    else if (Engine::AudioSource* player = sourceActive.Get())
        player->Stop();
}

// Counts the remaining time down but reads the curve forwards. With a total of 2 s and frames of
// 0.5 s, it evaluates 0.5, 1.0, 1.5 and 2.0, then stops the source on the following pass. An end
// time of 0 stops it at once.
Engine::Routine AmbientMusicController::coStop()
{
    const float total = curveStop.EndTime();
    float remaining = total;
    while (true)
    {
        Engine::AudioSource* player = sourceActive.Get();
        if (!player) co_return;
        if (remaining <= 0)
        {
            player->Stop();
            co_return;
        }
        remaining = std::max(0.0f, remaining - static_cast<float>(Engine::Time::UnscaledDeltaTime()));
        player->SetVolume(initialVolume * curveStop.Evaluate(total - remaining));
        co_await Engine::EndOfFrame{};
    }
}

void AmbientMusicController::SwapMusic(std::shared_ptr<Engine::AudioClip> clip, Engine::Curve musicOut,
                                       Engine::Curve musicIn)
{
    if (!isActive)
    {
        Engine::Log::Error(Engine::Format(SwapNotActiveText, ClipName(clip)));
        return;
    }
    Engine::AudioSource* active = sourceActive.Get();
    // Clips are compared by pointer, so asking for the one already set leaves it playing without a
    // restart.
    if (active && active->Clip() == clip) return;
    // The source not in use receives the new clip, so successive swaps alternate between the two.
    Engine::AudioSource* other = active == source.Get() ? sourceAlternative.Get() : source.Get();
    if (!active || !other)
    {
        Engine::Log::Error(Engine::Format(NoAlternativeText, ClipName(clip)));
        return;
    }
    StartRoutine(coSwap(std::move(clip), std::move(musicOut), std::move(musicIn)));
}

// The clip and curves are taken by value so that the routine's own frame keeps them alive across
// its waits.
Engine::Routine AmbientMusicController::coSwap(std::shared_ptr<Engine::AudioClip> clip,
                                               Engine::Curve musicOut, Engine::Curve musicIn)
{
    Engine::Handle<Engine::AudioSource> from = sourceActive;
    Engine::Handle<Engine::AudioSource> to = from == source ? sourceAlternative : source;
    if (!from || !to) co_return;
    to->SetClip(std::move(clip));

    // The fade spans both curves; a curve without keys adds no time.
    float start = 0.0f, end = 0.0f;
    bool any = false;
    // Finds the earliest first key and the latest last key: curves over 0 to 2 and 1 to 3 give a
    // fade from 0 to 3. The flag keeps the initial zeros out, so a single curve over 1 to 3 starts
    // at 1. With no keys at all, the loop below is skipped and the old source stops immediately.
    for (const Engine::Curve* curve : {&musicIn, &musicOut})
    {
        if (curve->Keys().empty()) continue;
        float first = curve->Keys().front().time, last = curve->Keys().back().time;
        start = any ? std::min(start, first) : first;
        end = any ? std::max(end, last) : last;
        any = true;
    }
    float t = start;
    // Switched before the fade, so a Pause, Stop or further swap during it acts on the incoming
    // source.
    sourceActive = to;
    to->Play();
    while (t < end)
    {
        t = std::clamp(t + static_cast<float>(Engine::Time::DeltaTime()), start, end);
        if (Engine::AudioSource* out = from.Get()) out->SetVolume(initialVolume * musicOut.Evaluate(t));
        if (Engine::AudioSource* in = to.Get()) in->SetVolume(initialVolume * musicIn.Evaluate(t));
        co_await Engine::EndOfFrame{};
    }
    if (Engine::AudioSource* out = from.Get()) out->Stop();
}

void AmbientMusicController::Pause()
{
    if (!isActive)
    {
        Engine::Log::Error(PauseNotActiveText);
        return;
    }
    if (pauseVolumeScale <= 0)
    {
        if (Engine::AudioSource* player = sourceActive.Get()) player->Pause();
        return;
    }
    TweenVolumeTo(initialVolume * pauseVolumeScale);
}

void AmbientMusicController::Unpause()
{
    if (!isActive)
    {
        Engine::Log::Error(UnpauseNotActiveText);
        return;
    }
    if (pauseVolumeScale <= 0)
    {
        if (Engine::AudioSource* player = sourceActive.Get()) player->UnPause();
        return;
    }
    TweenVolumeTo(initialVolume);
}

// Replaces any earlier pause tween, so two never write the volume together. It starts from the
// current volume, so unpausing halfway through a fade continues without a jump.
void AmbientMusicController::TweenVolumeTo(float target)
{
    ftPause.Kill();
    Engine::AudioSource* player = sourceActive.Get();
    if (!player) return;
    // The callbacks hold a handle instead of this, so a step after the controller's destruction
    // does nothing. Each step looks up sourceActive again and therefore follows a swap.
    Engine::Handle<AmbientMusicController> self(this);
    ftPause = Engine::Tween::To(player->Volume(), target, PauseTweenSeconds)
                  .SetUnscaled(true)
                  .SetLink(GetObject())
                  .OnStep(
                      [self](double value)
                      {
                          if (AmbientMusicController* controller = self.Get())
                              if (Engine::AudioSource* active = controller->sourceActive.Get())
                                  active->SetVolume(static_cast<float>(value));
                      })
                  .OnComplete(
                      [self]
                      {
                          if (AmbientMusicController* controller = self.Get()) controller->ftPause = {};
                      });
}

// Must run before activation: PlayRandom needs sourceActive, and the volume has to be read before
// a fade changes it. Both sources are later scaled from this one value.
void AmbientMusicController::OnCreate()
{
    sourceActive = source;
    if (Engine::AudioSource* player = source.Get()) initialVolume = player->Volume();
}

void AmbientMusicController::OnActivate()
{
    Stack().push_back(Engine::Handle<AmbientMusicController>(this));
    PlayLast();
}

// Stops both sources directly, without the fade-out curve, since either may be sounding during a
// swap.
void AmbientMusicController::OnDeactivate()
{
    if (Engine::AudioSource* player = source.Get()) player->Stop();
    if (Engine::AudioSource* player = sourceAlternative.Get()) player->Stop();
    // The music of this controller has ended: a later activation starts it anew,
    // and a pause tween must not go on changing the stopped source.
    isActive = false;
    ftPause.Kill();
    ftPause = {};
    // Has to precede PlayLast, which would otherwise start this controller again if it were the
    // last entry.
    RemoveFromList();
    PlayLast();
}

// Covers a controller that is still listed when destroyed; if it was already removed, nothing
// changes. The music is not re-evaluated here.
void AmbientMusicController::OnDestroyed()
{
    RemoveFromList();
}

// Points a clone at its own copies of the audio sources instead of those of the object it was
// cloned from.
void AmbientMusicController::RemapReferences(const Engine::CloneMap& map)
{
    source = map.Remap(source);
    sourceAlternative = map.Remap(sourceAlternative);
}

// Sweeps out null handles along with this controller, which keeps the shared stack from collecting
// dead entries.
void AmbientMusicController::RemoveFromList()
{
    auto& stack = Stack();
    std::erase_if(stack, [this](const auto& h) { return h.IsNull() || h.Get() == this; });
}

} // namespace Ravik
