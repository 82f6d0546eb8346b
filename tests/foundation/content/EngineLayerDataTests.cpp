/*
 * Builds engine components from JSON text and then drives them through the runtime, to show that
 * the data has its effect in play and not only on loading. Each object goes through the fixture's
 * Build, which registers a template, requires a silent log and hands back an instance. The tests
 * then change parameters, activation or positions, and call Step where the runtime has to react
 * before the result is read.
 */
#include <gtest/gtest.h>

#include "foundation/content/EngineComponents.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/ui/EventSystem.h"

// Engine pieces that templates and scenes set from data, built from text the
// way the content build packs them and then driven as the game drives them.

using namespace Engine;
using namespace Kelvo::Content;

namespace
{

// A flight that stops on walls only.
struct Flight : Component
{
    // Names in the order of contact, so the test can check the sequence as well as the set.
    std::vector<std::string> met;
    bool stopped = false;
    void OnTriggerEnter(Collider& other) override
    {
        met.push_back(other.GetObject()->Name());
        // Only raises a flag; the loop that moves the object has to read it and stop.
        if (other.GetObject()->CompareTag("LevelBounderies")) stopped = true;
    }
};

struct EngineData : ::testing::Test
{
    Runtime runtime;
    void SetUp() override { RegisterEngineComponents(); }

    // A template registered under `name` (its root takes the name) and a copy of it.
    Object* Build(const std::string& text, const std::string& name = "t")
    {
        // The capture covers only this registration. The failure message reads entry 0, which is
        // there because the message is built only when the log is not empty.
        LogCapture log;
        Object* t = ObjectTreeData::RegisterTemplate(runtime, name, text, name + ".json");
        EXPECT_TRUE(log.Entries().empty()) << log.Texts()[0];
        // Tests get a copy and not the template, so they also prove that the data survives
        // instantiation. A refused text gives null, which callers check.
        return t ? runtime.Instantiate(*t) : nullptr;
    }
};

} // namespace

TEST_F(EngineData, AnimatorBoolParametersDriveTransitionsBothWays)
{
    // The conditions of a bool compare with 1 for true and 0 for false. Two opposite transitions
    // are needed, since one alone could not bring the animator back to Hidden.
    Object* indicator = Build(R"({"components":[{"type":"Animator","fields":{"controller":{
        "integers":["count"],"bools":["show"],"defaultState":"Hidden",
        "states":[{"name":"Hidden","loop":true},{"name":"Shown","loop":true}],
        "transitions":[{"from":"Hidden","to":"Shown","conditions":[{"parameter":"show","equals":1}]},
                       {"from":"Shown","to":"Hidden","conditions":[{"parameter":"show","equals":0}]}]}}}]})");
    ASSERT_TRUE(indicator);
    Animator* animator = indicator->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    runtime.Step(0.1);
    EXPECT_FALSE(animator->GetBool("show")) << "false until set";
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    animator->SetBool("show", true);
    // The state name is read only after a Step, which is what carries out the transition.
    runtime.Step(0.1);
    EXPECT_TRUE(animator->GetBool("show"));
    EXPECT_EQ(animator->CurrentStateName(), "Shown");
    animator->SetBool("show", false);
    runtime.Step(0.1);
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");

    // Another kind under the name, or no parameter at all: missing, logged once.
    LogCapture log;
    animator->SetInteger("count", 2);
    EXPECT_FALSE(animator->GetBool("count"));
    animator->SetBool("count", true);
    EXPECT_EQ(animator->GetInteger("count"), 2) << "a bool write leaves the integer alone";
    animator->SetBool("nothing", true);
    EXPECT_FALSE(animator->GetBool("nothing"));
    // The integer count is missed twice through the bool calls and nothing is missed twice, yet
    // each parameter gives one line. The message carries the hash of the name, not the name.
    EXPECT_EQ(
        log.Texts(LogLevel::Warning),
        (std::vector<std::string>{Format(Animator::NoParameterText, Animator::StringToHash("count")),
                                  Format(Animator::NoParameterText, Animator::StringToHash("nothing"))}));
}

TEST_F(EngineData, ASceneEventSystemStaysOffUntilSwitchedOn)
{
    Object* system = Build(R"({"name":"EventSystem","active":false,"components":[{"type":"EventSystem"}]})");
    ASSERT_TRUE(system);
    EXPECT_FALSE(EventSystem::DeliversInput()) << "the scene has one, switched off";
    system->SetActive(true);
    EXPECT_EQ(EventSystem::Current(), system->GetComponent<EventSystem>());
    EXPECT_TRUE(EventSystem::DeliversInput());
}

TEST_F(EngineData, ObjectTagsComeFromDataAndAreComparedOnContact)
{
    // Centre 4 with a half depth of 0.5 puts the near face of the wall at z 3.5.
    Object* wall = Build(R"({"tag":"LevelBounderies","position":{"x":0,"y":0,"z":4},
        "components":[{"type":"Collider","fields":{"localBounds":{"center":{"x":0,"y":0,"z":0},
                                                                   "extents":{"x":5,"y":1,"z":0.5}}}}]})",
                         "Wall");
    Object* crate = Build(R"({"position":{"x":0,"y":0,"z":2},"components":[{"type":"Collider"}]})", "Crate");
    ASSERT_TRUE(wall && crate);
    EXPECT_EQ(wall->Tag(), "LevelBounderies") << "the copy of the template keeps its tag";
    EXPECT_EQ(crate->Tag(), Object::Untagged);

    Object* arrow = runtime.CreateObject("Arrow");
    // Contacts reach Flight through OnTriggerEnter, so the arrow's collider is made a trigger.
    arrow->AddComponent<SphereCollider>()->SetTrigger(true);
    Flight* flight = arrow->AddComponent<Flight>();
    // Moves half a unit per step. The flag is tested before the next move, so the arrow stays
    // where it met the wall; the limit of 4 ends the loop after nine steps if it never does.
    for (float z = 0; z <= 4 && !flight->stopped; z += 0.5f)
    {
        arrow->SetPosition(Vector3(0, 0, z));
        runtime.Step(0.02);
    }
    EXPECT_TRUE(flight->stopped);
    EXPECT_EQ(flight->met, (std::vector<std::string>{"Crate", "Wall"})) << "the crate was passed through";
    EXPECT_LT(arrow->Position().z, 4);

    LogCapture log;
    ObjectTreeData::RegisterTemplate(runtime, "bad", R"({"tag":3})", "bad.json");
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << "a tag that is no text is reported";
}
