#include <gtest/gtest.h>

#include "foundation/content/EngineComponents.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/EventSystem.h"

// Engine pieces that templates and scenes set from data, built from text the
// way the content build packs them and then driven as the game drives them.

using namespace Engine;
using namespace Kelvo::Content;

namespace
{

struct EngineData : ::testing::Test
{
    Runtime runtime;
    void SetUp() override { RegisterEngineComponents(); }

    Object* Build(const std::string& text)
    {
        LogCapture log;
        Object* t = ObjectTreeData::RegisterTemplate(runtime, "t", text, "t.json");
        EXPECT_TRUE(log.Entries().empty()) << log.Texts()[0];
        return t ? runtime.Instantiate(*t) : nullptr;
    }
};

} // namespace

TEST_F(EngineData, AnimatorBoolParametersDriveTransitionsBothWays)
{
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
    EXPECT_EQ(log.Texts(LogLevel::Warning),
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
