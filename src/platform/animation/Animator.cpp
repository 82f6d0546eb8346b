/*
 * Runs a state machine over shared controller data. SetController lays out the parameters,
 * resolves transitions to indexes and clones the behaviours. Update then enters the start state if
 * there is none, takes transitions that hold through Exit and Enter, and lets Advance move the
 * clip time and raise events. The indexes in current, compiled and behaviours refer to the present
 * controller, so they must be rebuilt together when it changes. The dirty flag lets idle updates
 * skip testing transitions.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Engine
{

// 32-bit FNV-1a: each byte is xored in before the multiply, which wraps modulo 2^32. Reading bytes
// as unsigned keeps characters above 127 from being sign-extended and changing the hash.
int32_t Animator::StringToHash(std::string_view name)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
    {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

// The copy shares the controller and takes over parameter values, but not the playback: it has no
// current state and enters the start state on its own first update. The compiled indexes stay
// valid because the controller is the same.
Animator::Animator(const Animator& other)
    : Component(other), controller(other.controller), parameters(other.parameters), compiled(other.compiled),
      speed(other.speed), unscaledTime(other.unscaledTime)
{
    CloneBehaviours();
}

// The old state is dropped without OnStateExit being called. Parameters must be filled before
// Compile, which looks up their indexes.
void Animator::SetController(std::shared_ptr<const AnimatorController> value)
{
    controller = std::move(value);
    parameters.clear();
    current = -1;
    time = 0;
    if (controller)
    {
        for (const auto& n : controller->integers)
            parameters.push_back({StringToHash(n), Kind::Integer, 0});
        for (const auto& n : controller->triggers)
            parameters.push_back({StringToHash(n), Kind::Trigger, 0});
        for (const auto& n : controller->bools)
            parameters.push_back({StringToHash(n), Kind::Bool, 0});
    }
    Compile();
    CloneBehaviours();
}

int Animator::ParameterIndex(const std::string& name) const
{
    const int32_t hash = StringToHash(name);
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

void Animator::Compile()
{
    compiled.clear();
    if (!controller) return;
    for (const auto& t : controller->transitions)
    {
        Compiled c;
        // Both an empty and an unknown source name end up as -1, so the check below looks at the
        // name again to tell "any state" from "no such state".
        c.from = t.from.empty() ? -1 : FindState(t.from);
        c.to = FindState(t.to);
        c.exitTime = t.exitTime;
        // A transition from or into a state that does not exist never holds.
        if ((!t.from.empty() && c.from < 0) || c.to < 0) continue;
        for (const auto& condition : t.conditions)
        {
            Compiled::Test test;
            test.trigger = !condition.trigger.empty();
            // An unknown parameter leaves -1 here; the transition is kept, but Holds rejects it.
            test.parameter = ParameterIndex(test.trigger ? condition.trigger : condition.parameter);
            test.equals = condition.equals;
            c.tests.push_back(test);
        }
        compiled.push_back(std::move(c));
    }
}

void Animator::CloneBehaviours()
{
    behaviours.clear();
    if (!controller) return;
    // One list per state, even if empty, so Enter and Exit can index by state without a check.
    behaviours.resize(controller->states.size());
    for (size_t s = 0; s < controller->states.size(); ++s)
        for (const auto& b : controller->states[s].behaviours)
            if (b) behaviours[s].push_back(b->Clone());
}

Animator::Parameter* Animator::Find(int32_t hash)
{
    for (auto& p : parameters)
        if (p.hash == hash) return &p;
    Missing(hash);
    return nullptr;
}

const Animator::Parameter* Animator::Find(int32_t hash) const
{
    for (const auto& p : parameters)
        if (p.hash == hash) return &p;
    Missing(hash);
    return nullptr;
}

// Remembers reported hashes per animator, so a lookup repeated each frame logs once. The list is
// mutable because const getters report too.
void Animator::Missing(int32_t hash) const
{
    if (std::find(reportedMissing.begin(), reportedMissing.end(), hash) != reportedMissing.end()) return;
    reportedMissing.push_back(hash);
    Log::Warning(Format(NoParameterText, hash));
}

int32_t Animator::GetInteger(int32_t hash) const
{
    const Parameter* p = Find(hash);
    return p ? p->value : 0;
}

// Only a real change marks the transitions for testing. Triggers come through here as values 1 and
// 0, so setting one that is already set does nothing.
void Animator::SetInteger(int32_t hash, int32_t value)
{
    Parameter* p = Find(hash);
    if (!p || p->value == value) return;
    p->value = value;
    dirty = true;
}

void Animator::SetTrigger(int32_t hash) { SetInteger(hash, 1); }

void Animator::ResetTrigger(int32_t hash) { SetInteger(hash, 0); }

bool Animator::IsTriggerSet(int32_t hash) const
{
    const Parameter* p = Find(hash);
    return p && p->kind == Kind::Trigger && p->value != 0;
}

bool Animator::GetBool(int32_t hash) const
{
    for (const auto& p : parameters)
        if (p.hash == hash && p.kind == Kind::Bool) return p.value != 0;
    Missing(hash);
    return false;
}

void Animator::SetBool(int32_t hash, bool value)
{
    for (auto& p : parameters)
        if (p.hash == hash && p.kind == Kind::Bool)
        {
            if (p.value != static_cast<int32_t>(value)) dirty = true;
            p.value = value ? 1 : 0;
            return;
        }
    Missing(hash);
}

// Needs a controller; callers check for it first. With duplicate names the first state wins.
int Animator::FindState(std::string_view name) const
{
    for (size_t i = 0; i < controller->states.size(); ++i)
        if (controller->states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::Holds(const Compiled& t) const
{
    if (t.from < 0)
    {
        if (t.to == current) return false;
    }
    else if (t.from != current)
        return false;
    // For a clip of length 1, time 0.9 still waits and 1.2 passes. Looping clips wrap below their
    // length, so they do not get past this test.
    if (t.exitTime && time < controller->states[static_cast<size_t>(current)].length) return false;
    for (const auto& test : t.tests)
    {
        if (test.parameter < 0) return false;
        const Parameter& p = parameters[static_cast<size_t>(test.parameter)];
        // A trigger needs any non-zero value, other tests an exact match. All tests must pass; a
        // transition without tests holds at once.
        if (test.trigger ? p.value == 0 : p.value != test.equals) return false;
    }
    return true;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const
{
    AnimatorStateInfo info;
    if (!controller || current < 0) return info;
    const AnimatorStateData& s = controller->states[static_cast<size_t>(current)];
    info.name = s.name;
    info.nameHash = StringToHash(s.name);
    info.length = s.length;
    // 3 seconds into a clip of length 2 gives 1.5; a clip without length counts as finished.
    info.normalizedTime = s.length > 0 ? time / s.length : 1;
    return info;
}

const std::string& Animator::CurrentStateName() const
{
    static const std::string none;
    if (!controller || current < 0) return none;
    return controller->states[static_cast<size_t>(current)].name;
}

// The new state is in place before the behaviours are called, so they see it as current. Setting
// dirty makes Update test the transitions leaving it.
void Animator::Enter(int state)
{
    current = state;
    time = 0;
    fresh = true;
    dirty = true;
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    // Entry events at time 0 fire on the first advance.
    for (auto& b : behaviours[static_cast<size_t>(state)])
        b->OnStateEnter(*this, info);
}

void Animator::Exit()
{
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    for (auto& b : behaviours[static_cast<size_t>(current)])
        b->OnStateExit(*this, info);
}

void Animator::Raise(const AnimationEvent& event)
{
    for (int i = 0; i < GetObject()->ComponentCount(); ++i)
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(GetObject()->ComponentAt(i)))
            receiver->OnAnimationEvent(event);
}

void Animator::Advance(float seconds)
{
    const AnimatorStateData& state = controller->states[static_cast<size_t>(current)];
    const int entered = current;
    // (from, to]: events at time 0 fire when the state has just been entered.
    float from = fresh ? -1.0f : time;
    fresh = false;
    float to = time + seconds;
    // Bounds the work when a step is huge against a very short loop; after 64 rounds the rest of
    // the step is dropped.
    for (int rounds = 0; rounds < 64; ++rounds)
    {
        const float end = state.loop && state.length > 0 ? std::min(to, state.length) : to;
        for (const auto& e : state.events)
        {
            if (e.time > from && e.time <= end)
            {
                Raise(e);
                // A receiver's request may have moved the machine on.
                if (current != entered) return;
            }
        }
        // A clip that does not loop keeps counting past its length, which is how Update sees that
        // it ran out.
        if (!(state.loop && state.length > 0 && to >= state.length))
        {
            time = state.loop ? to : std::max(0.0f, to);
            return;
        }
        to -= state.length;
        from = -1.0f; // the next round starts at its time 0
        time = 0;
        if (to <= 0) return;
    }
    time = 0;
}

void Animator::Update(float seconds)
{
    if (!controller || controller->states.empty()) return;
    if (current < 0)
    {
        // An unknown default state falls back to the first one.
        int start = controller->defaultState.empty() ? 0 : FindState(controller->defaultState);
        Enter(start < 0 ? 0 : start);
    }
    // Transitions can only start to hold when a parameter changed, a state was
    // entered or a clip ran out.
    const bool ranOut = time >= controller->states[static_cast<size_t>(current)].length;
    // Transitions are tried in controller order and the first that holds wins. If the limit is
    // reached, dirty is still set by the last Enter, so testing goes on in the next update.
    for (int n = 0; (dirty || ranOut) && n < MaxTransitionsPerUpdate; ++n)
    {
        const Compiled* taken = nullptr;
        for (const auto& t : compiled)
            if (Holds(t))
            {
                taken = &t;
                break;
            }
        if (!taken)
        {
            dirty = false;
            break;
        }
        // Triggers are consumed before Exit and Enter, so one set by a behaviour during those
        // calls survives for the next transition.
        for (const auto& test : taken->tests)
            if (test.trigger) parameters[static_cast<size_t>(test.parameter)].value = 0;
        Exit();
        Enter(taken->to);
    }
    // A negative speed holds the clip still instead of running it backwards. Even a step of 0
    // raises the time-0 events of a state just entered.
    Advance(std::max(0.0f, seconds * speed));
}

void Animator::OnFrame() { Update(static_cast<float>(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime())); }

} // namespace Engine
