#pragma once
// Tweens: a value moved from -> to over a duration along an easing curve, advanced
// by the frame driver (after the frame's routines, before OnLateFrame).
//
//   Tween::To(0, 1, 0.3, [this](double a) { SetAlpha(a); })
//       .SetEase(Ease::InOutSine).SetDelay(0.1).SetUnscaled(true)
//       .OnComplete([this] { Hide(); });
//
// Each frame a running tween adds the frame's scaled time (unscaled time with
// SetUnscaled) to its clock; once the delay has passed it calls the step callback
// with the eased value (the exact `to` value at the end), then, when the duration
// is reached, ends and calls the completion callback once. A duration of 0 ends at
// its first step. Kill stops it where it stands without the completion callback.
// A tween linked to an object pauses once that object is being destroyed and is
// killed (without completion) with it. Tweens created during a frame first advance in the next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Ease.h"
#include "platform/engine/Handle.h"
#include "platform/engine/RecordPool.h"

namespace Engine
{

class Object;
class Runtime;

namespace Detail
{
struct TweenRecord
{
    uint64_t id = 0;
    double from = 0, to = 0, duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::Linear;
    std::function<double(double)> customEase;
    std::function<void(double)> onStep;
    std::function<void()> onComplete;
    Handle<Object> link;
    bool linked = false;
    bool unscaled = false;
    bool ended = false; // completed or killed
};
} // namespace Detail

// Names one tween; the setters do nothing once it has ended.
class TweenHandle
{
  public:
    TweenHandle() = default;
    // True from creation (delay included) until it completes or is killed.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    TweenHandle& SetEase(Ease ease);
    // A custom curve from progress 0..1 to eased progress.
    TweenHandle& SetEase(std::function<double(double)> curve);
    TweenHandle& SetDelay(double seconds);
    TweenHandle& SetUnscaled(bool unscaled = true);
    TweenHandle& OnStep(std::function<void(double)> callback);
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& SetLink(const Object* object);
    // Stops the tween; with complete, first jumps to the end value and runs the
    // completion callback.
    void Kill(bool complete = false);
    uint64_t Id() const { return id; }

  private:
    friend class TweenRunner;
    TweenHandle(Runtime* runtime, uint64_t id) : runtime(runtime), id(id) {}
    Detail::TweenRecord* Find() const;
    Runtime* runtime = nullptr;
    uint64_t id = 0;
};

class Tween
{
  public:
    // A tween on the current runtime; a null handle (logged) when none is alive.
    // A negative or non-finite duration is taken as 0.
    static TweenHandle To(double from, double to, double duration, std::function<void(double)> onStep = {});
    // Any value with `a + (b - a) * t` (vectors, colours).
    template <typename T>
    static TweenHandle Value(T from, T to, double duration, std::function<void(const T&)> onStep)
    {
        return To(0, 1, duration,
                  [from, to, onStep = std::move(onStep)](double t)
                  {
                      if (onStep) onStep(from + (to - from) * static_cast<float>(t));
                  });
    }
    // Kills every tween linked to this object (without completion); returns how many.
    static int KillLinked(const Object* object);
};

// The runtime's running tweens.
class TweenRunner
{
  public:
    explicit TweenRunner(Runtime& runtime) : runtime(runtime) {}
    TweenHandle Create(double from, double to, double duration);
    Detail::TweenRecord* Find(uint64_t id);
    void Advance(double scaledDelta, double unscaledDelta);
    int KillLinked(const Object* object);
    void KillAll();
    size_t RunningCount() const;
    // Gives a tween a new step callback. One replaced while the runner
    // advances may be the callback running now: it is kept until the advance
    // is over.
    void SetStep(Detail::TweenRecord& tween, std::function<void(double)> callback);

  private:
    // Drops the ended tweens into the spare records.
    void Retire();
    Runtime& runtime;
    Detail::RecordPool<Detail::TweenRecord> pool;
    std::vector<std::function<void(double)>> replacedSteps;
    int advancing = 0;
};

} // namespace Engine
