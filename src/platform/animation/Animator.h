#pragma once
// Animation state machines, headless: a controller (content data) of integer
// and bool parameters and triggers, states with a clip length, transitions on
// parameter values, triggers or the clip's end, behaviours called on state
// entry and exit, and events at given times of a clip. No pose is computed;
// the state, its clip time and the events are what the game reads.
//
// Each frame an enabled animator first takes the transitions that hold (a few
// in a row, so a behaviour's parameter change on exit settles in the same
// frame), then advances the clip by frame time x speed and raises the events
// it passed. Update(seconds) does the same at once (evaluation by a given
// time; see SetUnscaledTime). Events go to every component on the animator's object that is an
// AnimationEventReceiver, in component order.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine
{

class Animator;

struct AnimationEvent
{
    float time = 0;
    bool fresh = false; // entered, its time-0 events still due
    bool dirty = true;  // something changed since the transitions were last found idle
    // The receiving method's name.
    std::string function;
    int32_t intParameter = 0;
    std::string stringParameter;
};

// A component that takes animation events (the model's script).
class AnimationEventReceiver
{
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

struct AnimatorStateInfo
{
    std::string name;
    int32_t nameHash = 0;
    float length = 0;
    // Clip time over length (beyond 1 for a clip that ran out; loops wrap).
    float normalizedTime = 0;
};

// Called by the animator when the state it is attached to is entered or left.
// Each animator holds its own copies (Clone), so a behaviour may keep state.
class StateMachineBehaviour
{
  public:
    virtual ~StateMachineBehaviour() = default;
    virtual std::unique_ptr<StateMachineBehaviour> Clone() const = 0;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state)
    {
        (void)animator;
        (void)state;
    }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state)
    {
        (void)animator;
        (void)state;
    }
};

struct AnimatorCondition
{
    // A trigger that must be set (consumed by the transition), or else an
    // integer parameter that must equal `equals` (a bool parameter reads 1 when
    // true, 0 when false).
    std::string trigger;
    std::string parameter;
    int32_t equals = 0;
};

struct AnimatorTransition
{
    // Empty: from any state (never into the state it is in).
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // Also waits for the clip's end (clips that do not loop).
    bool exitTime = false;
};

struct AnimatorStateData
{
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationEvent> events;
    std::vector<std::shared_ptr<const StateMachineBehaviour>> behaviours;
};

struct AnimatorController
{
    std::vector<std::string> integers;
    std::vector<std::string> triggers;
    std::vector<std::string> bools;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransition> transitions;
    // Empty: the first state.
    std::string defaultState;
};

class Animator : public Component
{
  public:
    static constexpr int MaxTransitionsPerUpdate = 4;
    static constexpr const char* NoParameterText = "Animator: parameter [{0}] does not exist";

    Animator() = default;
    Animator(const Animator& other);

    // The same hash for the same name, on every run.
    static int32_t StringToHash(std::string_view name);

    const std::shared_ptr<const AnimatorController>& Controller() const { return controller; }
    // Starts over: parameters 0 (bools false), triggers reset, no state until
    // the next update.
    void SetController(std::shared_ptr<const AnimatorController> value);

    // Unknown names log NoParameterText (once per name) and read 0.
    int32_t GetInteger(int32_t hash) const;
    void SetInteger(int32_t hash, int32_t value);
    void SetTrigger(int32_t hash);
    void ResetTrigger(int32_t hash);
    bool IsTriggerSet(int32_t hash) const;
    // Bool parameters only: another kind of parameter of that name is missing
    // for these (logged as above) and reads false.
    bool GetBool(int32_t hash) const;
    void SetBool(int32_t hash, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    int32_t GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetInteger(std::string_view name, int32_t value) { SetInteger(StringToHash(name), value); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

    float Speed() const { return speed; }
    void SetSpeed(float value)
    {
        speed = value;
        ++speedWrites;
    }
    // Counts writes of the speed, so callers can show they write only changes.
    int32_t SpeedWrites() const { return speedWrites; }
    // Advances each frame by real (unscaled) frame time instead of scaled
    // time, so it plays while the game is paused (popups, menus).
    bool UnscaledTime() const { return unscaledTime; }
    void SetUnscaledTime(bool value) { unscaledTime = value; }

    // Takes the transitions that hold, then advances by seconds x speed.
    void Update(float seconds);
    // The current state; an empty name before the first update.
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    const std::string& CurrentStateName() const;

    void OnFrame() override;

  private:
    // A transition with its states and parameters resolved to indexes.
    struct Compiled
    {
        int from = -1; // -1: any state
        int to = -1;
        bool exitTime = false;
        struct Test
        {
            int parameter = -1; // -1: a parameter that does not exist (never holds)
            bool trigger = false;
            int32_t equals = 0;
        };
        std::vector<Test> tests;
    };
    enum class Kind : uint8_t
    {
        Integer,
        Trigger,
        Bool,
    };
    struct Parameter
    {
        int32_t hash = 0;
        Kind kind = Kind::Integer;
        int32_t value = 0;
    };
    Parameter* Find(int32_t hash);
    const Parameter* Find(int32_t hash) const;
    void Missing(int32_t hash) const;
    int FindState(std::string_view name) const;
    bool Holds(const Compiled& t) const;
    void Compile();
    int ParameterIndex(const std::string& name) const;
    void Enter(int state);
    void Exit();
    void Advance(float seconds);
    void Raise(const AnimationEvent& event);
    void CloneBehaviours();

    std::shared_ptr<const AnimatorController> controller;
    std::vector<Parameter> parameters;
    std::vector<Compiled> compiled;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;
    int current = -1;
    float time = 0;
    bool fresh = false; // entered, its time-0 events still due
    bool dirty = true;  // something changed since the transitions were last found idle
    float speed = 1;
    bool unscaledTime = false;
    int32_t speedWrites = 0;
    mutable std::vector<int32_t> reportedMissing;
};

} // namespace Engine
