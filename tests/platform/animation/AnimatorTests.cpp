/*
 * Drives one animator by hand through a three-state controller and checks its state, events and
 * triggers as time passes. The controller helper builds the states and transitions, a recorder on
 * the same object notes the events the animator sends, and a behaviour on Run reports its entries
 * through an integer parameter. The steps build on each other: the expected values depend on the
 * time and parameters left by earlier updates, so they cannot be reordered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Runtime.h"

namespace
{

using namespace Engine;

struct Recorder final : Component, AnimationEventReceiver
{
    Recorder() = default;
    // Copies only the base part, so a copied recorder starts with an empty call list.
    Recorder(const Recorder& other) : Component(other) {}
    void OnAnimationEvent(const AnimationEvent& e) override { calls.push_back(e.function + ":" + std::to_string(e.intParameter)); }
    std::vector<std::string> calls;
};

// Counts its own entries: each animator must hold its own copy.
struct CountEntries final : StateMachineBehaviour
{
    // The copy takes the current count along, so a clone starts at zero only if it is made from an
    // instance that has not been entered.
    std::unique_ptr<StateMachineBehaviour> Clone() const override { return std::make_unique<CountEntries>(*this); }
    void OnStateEnter(Animator& animator, const AnimatorStateInfo&) override
    {
        animator.SetInteger("entries", ++entries);
    }
    int entries = 0;
};

std::shared_ptr<AnimatorController> Controller()
{
    auto c = std::make_shared<AnimatorController>();
    c->integers = {"go", "entries"};
    c->triggers = {"jump"};
    auto event = [](float time, const char* function, int32_t value)
    {
        AnimationEvent e;
        e.time = time;
        e.function = function;
        e.intParameter = value;
        return e;
    };
    AnimatorStateData idle;
    idle.name = "Idle";
    idle.loop = true;
    // Idle keeps the default length. The test's two updates of 0.6 s reach 1.2 s, which must lie
    // past one round but before the 0.5 s event of the next.
    idle.events = {event(0, "Tick", 0), event(0.5f, "Tick", 1)};
    AnimatorStateData run;
    run.name = "Run";
    run.length = 0.4f;
    // Placed exactly at the clip's length, so an event on the last moment must still fire.
    run.events = {event(0.4f, "End", 0)};
    run.behaviours = {std::make_shared<CountEntries>()};
    AnimatorStateData jump;
    jump.name = "Jump";
    jump.length = 0.2f;
    c->states = {idle, run, jump};
    auto transition = [](const char* from, const char* to, bool exitTime, const char* trigger, const char* parameter)
    {
        AnimatorTransition t;
        t.from = from;
        t.to = to;
        t.exitTime = exitTime;
        // Without a trigger or parameter the transition gets no condition and depends on exit time
        // alone. For "go" the condition reads go == 1.
        if (trigger || parameter)
        {
            AnimatorCondition c;
            if (trigger) c.trigger = trigger;
            if (parameter) c.parameter = parameter;
            c.equals = 1;
            t.conditions.push_back(c);
        }
        return t;
    };
    c->transitions = {transition("", "Jump", false, "jump", nullptr), transition("", "Run", false, nullptr, "go"),
                      transition("Run", "Idle", true, nullptr, nullptr), transition("Jump", "Idle", true, nullptr, nullptr)};
    return c;
}

TEST(Animator, StatesTransitionsEventsAndTriggers)
{
    Runtime runtime;
    runtime.Start();
    Object* o = runtime.CreateObject("model");
    auto* recorder = o->AddComponent<Recorder>();
    auto* anim = o->AddComponent<Animator>();
    anim->SetController(Controller());
    anim->Update(0.6f);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    anim->Update(0.6f); // wraps: the next round's time-0 event fires again
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Tick:0", "Tick:1", "Tick:0"}));

    recorder->calls.clear();
    anim->SetInteger("go", 1);
    anim->Update(0.5f);
    EXPECT_EQ(anim->CurrentStateName(), "Run");
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"End:0"});
    EXPECT_EQ(anim->GetInteger("entries"), 1);
    // Cleared before the clip's exit is taken, since the condition for Run would otherwise still
    // hold back in Idle.
    anim->SetInteger("go", 0);
    anim->Update(0.1f);
    EXPECT_EQ(anim->CurrentStateName(), "Idle") << "the clip ran out";

    anim->SetTrigger("jump");
    anim->Update(0.05f);
    EXPECT_EQ(anim->CurrentStateName(), "Jump");
    EXPECT_FALSE(anim->IsTriggerSet(Animator::StringToHash("jump"))) << "consumed";
    anim->SetSpeed(0.5f);
    anim->Update(0.2f);
    EXPECT_EQ(anim->CurrentStateName(), "Jump") << "half speed: 0.15 of 0.2 s";
    // Another 0.1 s of clip time gives 0.25 s, past the 0.2 s length. The zero-length update lets
    // the exit be taken without adding time.
    anim->Update(0.2f);
    anim->Update(0.0f);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");

    // A copy runs on its own parameters and behaviours.
    Object* copy = runtime.Instantiate(*o);
    auto* anim2 = copy->GetComponent<Animator>();
    anim2->SetInteger("go", 1);
    anim2->Update(0.01f);
    EXPECT_EQ(anim2->GetInteger("entries"), 1) << "the copy's behaviours start fresh";
    anim->SetInteger("go", 1);
    anim->Update(0.01f);
    // The original counts on from 1, untouched by the copy's entry.
    EXPECT_EQ(anim->GetInteger("entries"), 2);
    anim2->SetInteger("go", 0);
    EXPECT_EQ(anim->GetInteger("go"), 1);
}

} // namespace
