/*
 * Moves numbers from a start to an end value over time and passes each value to a callback.
 * Handles hold just a runtime and an id and look the record up on each call, so one that outlives
 * its tween does nothing. Ending a tween only sets a flag; Retire takes flagged records out once
 * no Advance is running, which keeps the records in use by its loop in place.
 */
#include "platform/engine/Tween.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/engine/Runtime.h"

namespace Engine
{
namespace
{
// Ids are unique across runtimes, so a handle kept from an earlier runtime never
// names a newer one's entry.
uint64_t lastIssuedId = 0;
} // namespace

Detail::TweenRecord* TweenHandle::Find() const
{
    // The pointer is compared before it is followed, so a handle whose runtime is gone never
    // touches it.
    if (!runtime || Runtime::Current() != runtime) return nullptr;
    Detail::TweenRecord* t = runtime->Tweens().Find(id);
    return t && !t->ended ? t : nullptr;
}

bool TweenHandle::IsRunning() const
{
    return Find() != nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease)
{
    if (auto* t = Find())
    {
        t->ease = ease;
        // Advance prefers a custom curve over the named ease, so a curve left here would hide the
        // new choice.
        t->customEase = nullptr;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(std::function<double(double)> curve)
{
    if (auto* t = Find()) t->customEase = std::move(curve);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(double seconds)
{
    if (auto* t = Find()) t->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled)
{
    if (auto* t = Find()) t->unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::OnStep(std::function<void(double)> callback)
{
    if (auto* t = Find()) runtime->Tweens().SetStep(*t, std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback)
{
    if (auto* t = Find()) t->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetLink(const Object* object)
{
    if (auto* t = Find())
    {
        t->link = object;
        t->linked = true;
    }
    return *this;
}

void TweenHandle::Kill(bool complete)
{
    auto* t = Find();
    if (!t) return;
    if (!complete)
    {
        t->ended = true;
        return;
    }
    // Ended before the callbacks run, so a Kill made inside them finds nothing and cannot complete
    // the tween twice. The callbacks and end value are copied first because a callback may retire
    // this record, for instance through KillAll.
    t->ended = true;
    double value = t->to;
    auto onStep = t->onStep;
    auto onComplete = t->onComplete;
    if (onStep) onStep(value);
    if (onComplete) onComplete();
}

TweenHandle Tween::To(double from, double to, double duration, std::function<void(double)> onStep)
{
    Runtime* runtime = Runtime::Current();
    if (!runtime)
    {
        Log::Error("Tween.To: no engine runtime is running");
        return {};
    }
    TweenHandle h = runtime->Tweens().Create(from, to, duration);
    // The callback is not run here; its first value comes from an Advance that has reached the
    // delay.
    h.OnStep(std::move(onStep));
    return h;
}

int Tween::KillLinked(const Object* object)
{
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->Tweens().KillLinked(object) : 0;
}

TweenHandle TweenRunner::Create(double from, double to, double duration)
{
    std::unique_ptr<Detail::TweenRecord> t = pool.Take();
    uint64_t id = ++lastIssuedId;
    t->id = id;
    t->from = from;
    t->to = to;
    // Zero, negative and non-finite durations all become 0, which Advance treats as finished as
    // soon as the delay is over.
    t->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    pool.live.push_back(std::move(t));
    return TweenHandle(&runtime, id);
}

Detail::TweenRecord* TweenRunner::Find(uint64_t id)
{
    for (auto& t : pool.live)
        if (t->id == id) return t.get();
    return nullptr;
}

void TweenRunner::Advance(double scaledDelta, double unscaledDelta)
{
    ++advancing;
    // The count is taken once, so tweens created by callbacks wait for the next Advance.
    size_t n = pool.live.size();
    for (size_t i = 0; i < n; ++i)
    {
        Detail::TweenRecord* t = pool.live[i].get();
        if (t->ended) continue;
        if (t->linked)
        {
            Object* o = t->link.Get();
            if (!o)
            {
                t->ended = true;
                continue;
            }
            if (o->IsDestroying()) continue; // killed with it at the safe point
        }
        t->elapsed += t->unscaled ? unscaledDelta : scaledDelta;
        if (t->elapsed < t->delay) continue;
        // With delay 0.5, duration 2 and elapsed 1.5, progress is 0.5; if the curve returns 0.5
        // there, a tween from 10 to 20 delivers 15. Time past the delay counts at once.
        double progress = t->duration > 0 ? (t->elapsed - t->delay) / t->duration : 1;
        bool finished = progress >= 1;
        double eased = finished ? 1 : (t->customEase ? t->customEase(progress) : Evaluate(t->ease, progress));
        // The last step delivers the end value itself, free of rounding and whatever a custom
        // curve would return at 1.
        double value = finished ? t->to : t->from + (t->to - t->from) * eased;
        if (finished) t->ended = true;
        // Called in place (a copy would allocate for a callback holding much):
        // the records stay where they are while the runner advances, however a
        // callback grows the list or kills tweens, and a step callback replaced
        // while it runs lives on in replacedSteps. The completion cannot be
        // replaced: the tween has ended.
        if (t->onStep) t->onStep(value);
        if (finished && t->onComplete) t->onComplete();
    }
    // A depth count rather than a flag, so an Advance nested in a callback does not retire records
    // the outer loop still uses.
    if (--advancing == 0)
    {
        Retire();
        replacedSteps.clear();
    }
}

void TweenRunner::SetStep(Detail::TweenRecord& tween, std::function<void(double)> callback)
{
    if (advancing > 0 && tween.onStep) replacedSteps.push_back(std::move(tween.onStep));
    tween.onStep = std::move(callback);
}

// Runs no callbacks and leaves removal to the end of an Advance. A null object matches linked
// tweens whose object is already gone, and they are counted too.
int TweenRunner::KillLinked(const Object* object)
{
    int n = 0;
    for (auto& t : pool.live)
        if (!t->ended && t->linked && t->link.Get() == object)
        {
            t->ended = true;
            ++n;
        }
    return n;
}

void TweenRunner::KillAll()
{
    for (auto& t : pool.live)
        t->ended = true;
    // During an Advance the records must stay, so its end retires them.
    if (advancing == 0) Retire();
}

void TweenRunner::Retire()
{
    pool.Retire([](const Detail::TweenRecord& t) { return t.ended; });
}

size_t TweenRunner::RunningCount() const
{
    size_t n = 0;
    for (const auto& t : pool.live)
        if (!t->ended) ++n;
    return n;
}

} // namespace Engine
