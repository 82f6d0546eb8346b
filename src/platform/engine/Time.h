#pragma once
// The engine's clock, advanced only by the frame driver (Runtime::Step). Nothing
// here reads the device clock: "real time" is the sum of the unscaled frame times
// the driver was given, so it ignores the time scale and device-clock changes and
// every test is deterministic.
//
// Time reads the current Runtime; with none alive every value is 0 and setters
// do nothing.

#include <cstdint>

namespace Engine
{

// One runtime's clock values. Runtime owns one; the static Time reads it.
struct TimeState
{
    double deltaTime = 0;         // scaled time of the current frame
    double unscaledDeltaTime = 0; // the frame time given to Step
    double timeScale = 1;
    double fixedDeltaTime = 0.02; // 0 turns physics steps off
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;
    double realtime = 0;  // unscaled seconds since start
    double fixedTime = 0; // scaled time of the last physics step
    double fixedAccumulator = 0;
    // The steps a frame may run beyond those its own scaled time holds (see
    // Runtime.h); what the accumulator holds past them is dropped.
    int32_t physicsCatchUpSteps = 1;
    int64_t frameCount = 0;
    int64_t physicsStepCount = 0;
    bool inPhysicsStep = false;

    // The physics steps go on as in a new clock: nothing gathered toward the
    // next one, the last one at this frame's time. Emptying the accumulator
    // alone would leave step times behind frame times by what it held, so a
    // timer started in a physics step and read in a frame (an impact's
    // particles, a delayed call) would run longer by an amount that depends on
    // every frame before.
    void RestartPhysicsSteps()
    {
        fixedAccumulator = 0;
        fixedTime = time;
    }
};

class Time
{
  public:
    // Scaled time of this frame; inside OnPhysicsStep it is the fixed step.
    static double DeltaTime();
    static double UnscaledDeltaTime();
    // Scaled seconds since start; inside OnPhysicsStep the time of that step.
    static double TimeSinceStart();
    static double UnscaledTime();
    // Seconds of unscaled frame time since start; not affected by the time scale.
    static double RealtimeSinceStartup();
    static double FixedTime();
    static double FixedDeltaTime();
    // A negative or non-finite step is refused (logged); 0 turns physics steps off.
    static void SetFixedDeltaTime(double seconds);
    static double TimeScale();
    // 0 freezes scaled time; a negative or non-finite scale is refused (logged).
    static void SetTimeScale(double scale);
    // Frames stepped so far; the first stepped frame is 1.
    static int64_t FrameCount();
    static int64_t PhysicsStepCount();
    static bool InPhysicsStep();
};

} // namespace Engine
