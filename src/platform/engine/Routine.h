#pragma once
// Routines: C++20 coroutines run by the frame driver on behalf of a component.
//
//   Engine::Routine Blink(int times)
//   {
//       for (int i = 0; i < times; ++i)
//       {
//           co_await Engine::WaitSeconds(0.5);
//           ...
//       }
//   }
//   StartRoutine(Blink(3));
//
// StartRoutine runs the body at once up to its first wait. Waits:
//   NextFrame         resumes in the next frame, after OnFrame;
//   EndOfFrame        resumes at the end of this frame (after OnLateFrame), or of
//                     the next one when awaited at the end of a frame;
//   WaitSeconds(s)    scaled seconds: resumes after OnFrame of the first later
//                     frame whose scaled time has reached start + s (so it never
//                     resumes while the time scale is 0);
//   WaitRealSeconds(s) the same on real (unscaled) time;
//   NextPhysicsStep   resumes after OnPhysicsStep of the next physics step;
//   WaitUntil(f) / WaitWhile(f) checks f after OnFrame of every later frame;
//   co_await other()  runs another routine inside this one and continues when it ends.
// Routines are resumed in the order they were started. A routine is stopped by
// StopRoutine / StopAllRoutines, when its component's object leaves the
// hierarchy's active state, and when the component is destroyed; a stopped
// routine's frame is destroyed (its locals' destructors run). A routine that
// stops itself runs on to its next wait. An exception escaping a routine is
// logged and ends it.
//
// Write routines as member functions or captureless lambdas taking arguments by
// value: a lambda's captures die with the lambda object, not with the routine.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/RecordPool.h"

namespace Engine
{

class Component;
class Runtime;

namespace Detail
{
struct RoutineRecord;
// Routine frames by size, kept on a free list of this thread when they end:
// a battle starts routines as its units die, and they would each allocate.
void* AllocateFrame(std::size_t bytes);
void FreeFrame(void* frame, std::size_t bytes) noexcept;
} // namespace Detail

class Routine
{
  public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    struct promise_type
    {
        Detail::RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation; // the awaiting routine, when nested

        static void* operator new(std::size_t bytes) { return Detail::AllocateFrame(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { Detail::FreeFrame(frame, bytes); }

        Routine get_return_object() { return Routine(HandleType::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(HandleType h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (handle) handle.destroy();
    }

    // Awaiting a routine runs it nested in the awaiting one.
    struct NestedAwaiter
    {
        HandleType child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(HandleType parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() && noexcept { return {handle}; }

  private:
    friend class RoutineScheduler;
    explicit Routine(HandleType h) : handle(h) {}
    HandleType release() { return std::exchange(handle, {}); }
    HandleType handle;
};

// Names one started routine. Reads as not running once it has ended or stopped.
class RoutineHandle
{
  public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    uint64_t Id() const { return id; }

  private:
    friend class RoutineScheduler;
    RoutineHandle(Runtime* runtime, uint64_t id) : runtime(runtime), id(id) {}
    Runtime* runtime = nullptr;
    uint64_t id = 0;
};

namespace Detail
{
enum class WaitKind
{
    None,
    NextFrame,
    EndOfFrame,
    ScaledSeconds,
    RealSeconds,
    PhysicsStep,
    Condition,
};

struct WaitSpec
{
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> condition;
    bool resumeWhen = true; // resume when condition() equals this
};

// Records the wait on the routine's record; false when the routine is not run
// by a scheduler (it then does not suspend).
bool SuspendRoutine(Routine::HandleType h, WaitSpec wait);

template <WaitKind Kind> struct SimpleWait
{
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::HandleType h) const { return SuspendRoutine(h, {Kind, 0, {}, true}); }
    void await_resume() const noexcept {}
};
} // namespace Detail

using NextFrame = Detail::SimpleWait<Detail::WaitKind::NextFrame>;
using EndOfFrame = Detail::SimpleWait<Detail::WaitKind::EndOfFrame>;
using NextPhysicsStep = Detail::SimpleWait<Detail::WaitKind::PhysicsStep>;

struct WaitSeconds
{
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::HandleType h) const
    {
        return Detail::SuspendRoutine(h, {Detail::WaitKind::ScaledSeconds, seconds, {}, true});
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds
{
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::HandleType h) const
    {
        return Detail::SuspendRoutine(h, {Detail::WaitKind::RealSeconds, seconds, {}, true});
    }
    void await_resume() const noexcept {}
};

struct WaitUntil
{
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::HandleType h)
    {
        return Detail::SuspendRoutine(h, {Detail::WaitKind::Condition, 0, std::move(condition), true});
    }
    void await_resume() const noexcept {}
};

struct WaitWhile
{
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::HandleType h)
    {
        return Detail::SuspendRoutine(h, {Detail::WaitKind::Condition, 0, std::move(condition), false});
    }
    void await_resume() const noexcept {}
};

// The runtime's list of running routines. Used by Component and the frame driver.
class RoutineScheduler
{
  public:
    explicit RoutineScheduler(Runtime& runtime);
    ~RoutineScheduler();
    RoutineHandle Start(Component* owner, Routine routine);
    // Stops the routine; with an owner, only when it runs on that component.
    void Stop(uint64_t id, const Component* owner = nullptr);
    void StopAll(const Component* owner);
    void StopEverything();
    bool IsRunning(uint64_t id) const;
    size_t RunningCount() const;
    uint64_t CurrentPhase() const { return phase; }

    // The frame driver's passes.
    void ResumePhysicsStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

  private:
    enum class Pass
    {
        Physics,
        Frame,
        EndOfFrame
    };
    void RunPass(Pass pass);
    bool Eligible(Detail::RoutineRecord& r, Pass pass, uint64_t phase);
    void Resume(Detail::RoutineRecord& r);
    void Kill(Detail::RoutineRecord& r);
    void Compact();

    Runtime& runtime;
    Detail::RecordPool<Detail::RoutineRecord> pool;
    uint64_t phase = 0;
    int passDepth = 0;
};

namespace Detail
{
struct RoutineRecord
{
    uint64_t id = 0;
    Handle<Component> owner;
    Routine::HandleType root;
    std::coroutine_handle<> current;
    WaitSpec wait;
    double target = 0;
    int64_t suspendFrame = 0;
    uint64_t suspendPhase = 0;
    RoutineScheduler* scheduler = nullptr;
    Runtime* runtime = nullptr;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    bool dead = false;
};
} // namespace Detail

} // namespace Engine
