/*
 * Runs coroutines in passes over a list of records, each holding one routine's root frame, the
 * innermost frame to resume and the wait it is parked on. Start resumes a routine at once; its
 * waits go through SuspendRoutine, and later passes ask Eligible before they call Resume. Ending
 * and stopping meet in Kill, which marks the record dead. Dead records leave the list in Compact,
 * which is held back while passDepth is above 0 so that the indexes of running loops stay good.
 * Frame memory up to 2 KiB comes from free lists per thread.
 */
#include "platform/engine/Routine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"

namespace Engine
{
namespace
{
// Ids are unique across runtimes, so a handle kept from an earlier runtime never
// names a newer one's entry.
uint64_t lastIssuedId = 0;
// A wait of N seconds ends on the frame that reaches N, even when the sum of the
// frame times falls short of it by rounding.
constexpr double TimeTolerance = 1e-9;

// Frame sizes by steps of 64 bytes up to 2 KiB; larger ones come from the heap each time.
constexpr std::size_t FrameStep = 64;
constexpr std::size_t FrameClasses = 32;
struct FreeBlock
{
    FreeBlock* next;
};
thread_local std::array<FreeBlock*, FrameClasses> freeFrames{};
// Frames of a size are made in blocks, each as large as all those made of it
// before: a battle keeping ever more routines alive allocates ever more rarely.
constexpr std::size_t FirstFrameBlock = 4;
thread_local std::array<std::size_t, FrameClasses> framesMade{};

// Zero-based: 1 to 64 bytes give 0, 65 gives 1 and 2048 gives 31; 2049 gives 32, which is past the
// lists.
std::size_t FrameClass(std::size_t bytes) { return (bytes + FrameStep - 1) / FrameStep - 1; }
} // namespace

namespace Detail
{
void* AllocateFrame(std::size_t bytes)
{
    const std::size_t c = FrameClass(bytes);
    if (c >= FrameClasses) return ::operator new(bytes);
    if (!freeFrames[c])
    {
        const std::size_t size = (c + 1) * FrameStep;
        // Successive blocks of a size hold 4, 4, 8 and 16 frames, since framesMade counts every
        // frame cut so far and never goes down.
        const std::size_t count = std::max(FirstFrameBlock, framesMade[c]);
        auto* block = static_cast<std::byte*>(::operator new(size * count));
        framesMade[c] += count;
        for (std::size_t i = count; i-- > 0;)
            FreeFrame(block + i * size, size);
    }
    FreeBlock* f = freeFrames[c];
    freeFrames[c] = f->next;
    return f;
}

void FreeFrame(void* frame, std::size_t bytes) noexcept
{
    // The size must fall in the same class as at allocation, since it alone decides between the
    // heap and a list.
    const std::size_t c = FrameClass(bytes);
    if (c >= FrameClasses)
    {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeBlock*>(frame);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}
} // namespace Detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(HandleType h) noexcept
{
    auto& p = h.promise();
    // A nested routine that ended normally hands control straight to the one awaiting it. After an
    // escaped exception finished is already set, so the awaiting routine is not continued and the
    // whole chain ends.
    if (p.continuation && p.record && !p.record->finished) return p.continuation;
    if (p.record) p.record->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception()
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Exception(e.what());
    }
    catch (...)
    {
        Log::Exception("unknown exception in a routine");
    }
    if (record) record->finished = true;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(HandleType parent) noexcept
{
    auto& cp = child.promise();
    // The child shares the record, so a wait inside it parks the whole chain and makes the child's
    // frame the one to resume.
    cp.record = parent.promise().record;
    cp.continuation = parent;
    return child;
}

bool RoutineHandle::IsRunning() const
{
    // The pointer is compared with the current runtime before it is followed, so a handle whose
    // runtime is no longer current reads as not running.
    return runtime && Runtime::Current() == runtime && runtime->Routines().IsRunning(id);
}

namespace Detail
{
bool SuspendRoutine(Routine::HandleType h, WaitSpec wait)
{
    RoutineRecord* r = h.promise().record;
    if (!r) return false;
    const TimeState& clock = r->runtime->Clock();
    r->current = h;
    r->suspendFrame = clock.frameCount;
    r->suspendPhase = r->scheduler->CurrentPhase();
    if (wait.kind == WaitKind::ScaledSeconds)
        r->target = clock.time + wait.seconds;
    else if (wait.kind == WaitKind::RealSeconds)
        r->target = clock.realtime + wait.seconds;
    r->wait = std::move(wait);
    return true;
}
} // namespace Detail

RoutineScheduler::RoutineScheduler(Runtime& runtime) : runtime(runtime) {}

RoutineScheduler::~RoutineScheduler()
{
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine)
{
    auto h = routine.release();
    if (!h) return {};
    std::unique_ptr<Detail::RoutineRecord> record = pool.Take();
    record->id = ++lastIssuedId;
    record->owner = owner;
    record->root = h;
    record->current = h;
    record->scheduler = this;
    record->runtime = &runtime;
    h.promise().record = record.get();
    // This reference stays good while the body starts more routines: the list may grow, but it
    // holds pointers to the records.
    Detail::RoutineRecord& r = *record;
    pool.live.push_back(std::move(record));
    RoutineHandle result(&runtime, r.id);
    Resume(r);
    if (passDepth == 0) Compact();
    return result;
}

void RoutineScheduler::Resume(Detail::RoutineRecord& r)
{
    r.running = true;
    r.wait = {};
    r.current.resume();
    r.running = false;
    if (r.finished || r.stopRequested) Kill(r);
}

void RoutineScheduler::Kill(Detail::RoutineRecord& r)
{
    if (r.dead) return;
    // A frame cannot be destroyed while it executes, so the stop is only noted here and Resume
    // carries it out once it has control back.
    if (r.running)
    {
        r.stopRequested = true;
        return;
    }
    // Set before the frame is destroyed: a local's destructor may stop routines again, and a
    // second Kill then returns at once.
    r.dead = true;
    auto root = std::exchange(r.root, {});
    r.wait = {};
    if (root) root.destroy(); // destroys nested frames through the awaiting temporaries
}

void RoutineScheduler::Stop(uint64_t id, const Component* owner)
{
    ++passDepth;
    // Goes by index and reads the size each time, because destructors run by Kill may start
    // routines and grow the list.
    for (size_t i = 0; i < pool.live.size(); ++i)
        if (pool.live[i] && pool.live[i]->id == id && (!owner || pool.live[i]->owner.Get() == owner))
            Kill(*pool.live[i]);
    if (--passDepth == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner)
{
    ++passDepth;
    for (size_t i = 0; i < pool.live.size(); ++i)
    {
        Detail::RoutineRecord* r = pool.live[i].get();
        if (r && !r->dead && r->owner.Get() == owner) Kill(*r);
    }
    if (--passDepth == 0) Compact();
}

void RoutineScheduler::StopEverything()
{
    ++passDepth;
    for (size_t i = 0; i < pool.live.size(); ++i)
        if (pool.live[i]) Kill(*pool.live[i]);
    if (--passDepth == 0) Compact();
}

bool RoutineScheduler::IsRunning(uint64_t id) const
{
    for (const auto& r : pool.live)
        if (r && r->id == id) return !r->dead && !r->stopRequested && !r->finished;
    return false;
}

size_t RoutineScheduler::RunningCount() const
{
    size_t n = 0;
    for (const auto& r : pool.live)
        if (r && !r->dead && !r->stopRequested && !r->finished) ++n;
    return n;
}

bool RoutineScheduler::Eligible(Detail::RoutineRecord& r, Pass pass, uint64_t passPhase)
{
    using Detail::WaitKind;
    const TimeState& clock = runtime.Clock();
    bool laterFrame = clock.frameCount > r.suspendFrame;
    switch (r.wait.kind)
    {
    case WaitKind::None:
        return false;
    case WaitKind::NextFrame:
        return pass == Pass::Frame && laterFrame;
    case WaitKind::ScaledSeconds:
        // A wait of 0.5 seconds begun at time 2.0 has target 2.5; a clock at 2.4999999999 is
        // within the tolerance and resumes it.
        return pass == Pass::Frame && laterFrame && clock.time + TimeTolerance >= r.target;
    case WaitKind::RealSeconds:
        return pass == Pass::Frame && laterFrame && clock.realtime + TimeTolerance >= r.target;
    case WaitKind::EndOfFrame:
        // Each pass has its own phase number. Awaited during end-of-frame pass 7, the wait has
        // suspendPhase 7 and 7 < 7 fails, so it is left for a later one; awaited during pass 6, it
        // resumes in 7.
        return pass == Pass::EndOfFrame && r.suspendPhase < passPhase;
    case WaitKind::PhysicsStep:
        return pass == Pass::Physics && r.suspendPhase < passPhase;
    case WaitKind::Condition:
        if (pass != Pass::Frame || !laterFrame) return false;
        try
        {
            return r.wait.condition && r.wait.condition() == r.wait.resumeWhen;
        }
        catch (const std::exception& e)
        {
            Log::Exception(e.what());
            Kill(r);
            return false;
        }
    }
    return false;
}

void RoutineScheduler::RunPass(Pass pass)
{
    uint64_t passPhase = ++phase;
    ++passDepth;
    // Routines started during the pass lie past n; Start has already run them to their first wait,
    // so they are left for later passes.
    size_t n = pool.live.size();
    for (size_t i = 0; i < n; ++i)
    {
        Detail::RoutineRecord* r = pool.live[i].get();
        if (!r || r->dead) continue;
        Component* owner = r->owner.Get();
        if (!owner)
        {
            Kill(*r);
            continue;
        }
        if (owner->IsDestroying()) continue; // stopped at the frame's safe point
        // dead is asked again because Eligible kills the routine when its condition throws.
        if (Eligible(*r, pass, passPhase) && !r->dead) Resume(*r);
    }
    --passDepth;
    if (passDepth == 0) Compact();
}

void RoutineScheduler::Compact()
{
    pool.Retire([](const Detail::RoutineRecord& r) { return r.dead; });
}

void RoutineScheduler::ResumePhysicsStep()
{
    RunPass(Pass::Physics);
}
void RoutineScheduler::ResumeFrame()
{
    RunPass(Pass::Frame);
}
void RoutineScheduler::ResumeEndOfFrame()
{
    RunPass(Pass::EndOfFrame);
}

} // namespace Engine
