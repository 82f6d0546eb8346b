/*
 * Exercises small UI components that pass a value or a state on to something else: animation
 * events to callbacks, a rect's place in its canvas to a listener, one rect's width to another,
 * and control of the event system from one controller to the next. Each test builds its objects in
 * code or from JSON, connects the listeners or targets, then runs frames or calls the component
 * directly. Listeners are connected before the step that raises them, because what was raised
 * earlier would be lost.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/cameras/ScreenPlayArea.h"
#include "battle/flow/hud/UiRelays.h"
#include "battle_flow/support/HudFixture.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/json/JSON.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventSystem.h"

namespace
{

using Ravik::Battle::AnimatorEventProxy;
using Ravik::Battle::RectTransformRectInCanvas;

struct UiRelays : FlowTest::HudFixture
{
};

// A trigger matches on its value, and strings compare with case. The integer 3 gives the general
// event, then a and c, and passes over b, which wants 4. The string hit reaches s but not t, which
// wants Hit.
TEST_F(UiRelays, AnimationEventsRaiseTheGeneralEventThenEachMatchingTriggerInOrder)
{
    // As a template declares them: the animator's clip calls the proxy by name.
    const char* text = R"({"name":"relay","components":[
        {"type":"Animator","fields":{"controller":{"defaultState":"Play","states":[{"name":"Play","length":1,"loop":false,
            "events":[{"time":0.1,"function":"IntegerEvent","intParameter":3},
                      {"time":0.2,"function":"StringEvent","stringParameter":"hit"}]}]}}},
        {"type":"AnimatorEventProxy","fields":{
            "intEventTriggers":[{"id":"a","value":3},{"id":"b","value":4},{"id":"c","value":3}],
            "stringEventTriggers":[{"id":"s","value":"hit"},{"id":"t","value":"Hit"}]}}]})";
    Engine::Object* relay = Kelvo::Content::ObjectTreeData::Build(*runtime, Kelvo::JSON::JSONNode::Parse(text), nullptr, "test");
    ASSERT_NE(relay, nullptr);
    auto* proxy = relay->GetComponent<AnimatorEventProxy>();
    ASSERT_NE(proxy, nullptr);
    std::vector<std::string> calls;
    proxy->onIntegerEvent.Add([&](int32_t i) { calls.push_back("int " + std::to_string(i)); });
    proxy->onStringEvent.Add([&](const std::string& s) { calls.push_back("string " + s); });
    // The loop takes each trigger by reference, because the callback has to land on the proxy's
    // own trigger and not on a copy. The id is captured by value, so the callback keeps its own
    // string.
    for (auto& trigger : proxy->intEventTriggers)
        trigger.callback.Add([&, id = trigger.id] { calls.push_back(id); });
    for (auto& trigger : proxy->stringEventTriggers)
        trigger.callback.Add([&, id = trigger.id] { calls.push_back(id); });
    // 20 frames are about 0.33 s, past both events at 0.1 and 0.2 s and well inside the 1 s clip.
    Frame(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"int 3", "a", "c", "string hit", "s"}));
}

TEST_F(UiRelays, TheRectInCanvasGivesSizeAndCentreOffsetAsCanvasFractions)
{
    Engine::RectTransform* canvas = Engine::RectTransform::Create("Canvas");
    canvas->SetSize(Engine::Vector2(1080, 1920));
    struct Case
    {
        Engine::Vector2 anchorMin, anchorMax;
        float size, offset;
    };
    // Anchors from 0.5 to 1 cover half the canvas on each axis, 540 by 960. Their centre is at
    // 0.75, which is 0.25 from the canvas centre at 0.5. A full stretch gives size 1 and offset 0.
    for (const Case& c : {Case{{0, 0}, {1, 1}, 1, 0}, Case{{0.5f, 0.5f}, {1, 1}, 0.5f, 0.25f}})
    {
        Engine::RectTransform* rect = Engine::RectTransform::Create("Measured", canvas);
        rect->SetAnchors(c.anchorMin, c.anchorMax);
        // With a zero size delta the anchors alone set the size, so the expected fractions follow
        // from them.
        rect->SetSizeDelta(Engine::Vector2());
        auto* measure = rect->GetObject()->AddComponent<RectTransformRectInCanvas>();
        Engine::Rect reported;
        // The x and y of this rect carry the offset of the centre, not a corner.
        measure->onRefresh.Add([&](Engine::Rect r) { reported = r; });
        measure->Refresh();
        EXPECT_NEAR(reported.width, c.size, 1e-5);
        EXPECT_NEAR(reported.height, c.size, 1e-5);
        EXPECT_NEAR(reported.x, c.offset, 1e-5);
        EXPECT_NEAR(reported.y, c.offset, 1e-5);
    }
}

TEST_F(UiRelays, TheFirstEnabledControllerSwitchesItsSystemOnAndHandsOverWhenItGoes)
{
    // The controller is added to an inactive root, so it does not take part until the test
    // activates that root. This lets the test choose which of the two comes first. The event
    // system starts switched off, so a change to on must come from the controller.
    auto scene = [&](const char* name)
    {
        Engine::Object* root = runtime->CreateObject(name);
        Engine::Object* system = runtime->CreateObject("EventSystem", root);
        system->SetActive(false);
        system->AddComponent<Engine::EventSystem>();
        root->SetActive(false);
        auto* controller = root->AddComponent<EventSystemController>();
        return std::make_pair(controller, system);
    };
    auto [first, firstSystem] = scene("Main");
    auto [second, secondSystem] = scene("Battle");
    first->GetObject()->SetActive(true);
    second->GetObject()->SetActive(true);
    EXPECT_EQ(EventSystemController::Active(), first);
    EXPECT_TRUE(firstSystem->ActiveSelf());
    EXPECT_FALSE(secondSystem->ActiveSelf());

    // The second controller was enabled and waiting, so it takes over within this call, before a
    // frame runs.
    first->SetEnabled(false);
    EXPECT_EQ(EventSystemController::Active(), second);
    EXPECT_TRUE(secondSystem->ActiveSelf());
    EXPECT_TRUE(firstSystem->ActiveSelf()) << "the leaving one's system is left as it is";
    Engine::Destroy(first->GetObject());
    Engine::Destroy(second->GetObject());
    // With both controllers destroyed and a frame run, the static Active must read null and not
    // keep a pointer to a destroyed one.
    Frame();
    EXPECT_EQ(EventSystemController::Active(), nullptr);
}

TEST_F(UiRelays, RectsFollowTheirSourceAndAnAnimatedValue)
{
    Engine::RectTransform* source = Engine::RectTransform::Create("Source");
    source->SetSize(Engine::Vector2(300, 80));
    Engine::RectTransform* target = Engine::RectTransform::Create("Target");
    target->SetSize(Engine::Vector2(10, 10));
    // Its flags as the scene writes them.
    Engine::Object* synced = Kelvo::Content::ObjectTreeData::Build(
        *runtime, Kelvo::JSON::JSONNode::Parse(R"({"components":[{"type":"SyncRectTransform","fields":{"syncSizeDeltaWidth":true}}]})"),
        source->GetObject(), "test");
    // The scene's key syncSizeDeltaWidth fills syncWidth, and the height flag, left out of the
    // JSON, stays false. This object only proves the reading of the fields. It is destroyed so
    // that the component added below is the one driving the target.
    auto* sync = synced->GetComponent<Ravik::Battle::SyncRectTransform>();
    ASSERT_TRUE(sync && sync->syncWidth && !sync->syncHeight);
    Engine::Destroy(synced);
    sync = source->GetObject()->AddComponent<Ravik::Battle::SyncRectTransform>();
    sync->syncWidth = true;
    // The target starts at 10 by 10. With only the width synced it becomes 300 by 10, then 500
    // wide after the source grows.
    sync->targets.emplace_back(target);
    auto* resized = source->GetObject()->AddComponent<Ravik::Battle::RectTransformDimensionsChange>();
    int changes = 0;
    resized->onDimensionsChange.Add([&] { ++changes; });
    Frame();
    EXPECT_FLOAT_EQ(target->Width(), 300);
    EXPECT_FLOAT_EQ(target->Height(), 10);
    source->SetSize(Engine::Vector2(500, 80));
    Frame();
    EXPECT_FLOAT_EQ(target->Width(), 500);
    // A lower bound, so the test does not fix how many times one resize is reported.
    EXPECT_GE(changes, 1);

    // Progress blends between the two positions: 0.5 gives x 50 out of 100. Progress 2 counts as
    // 1, so y ends at 50 and not at 100.
    auto* slide = target->GetObject()->AddComponent<Ravik::Battle::AnimatorRectTransformAnchorPosition>();
    slide->position1 = Engine::Vector2(0, 0);
    slide->position2 = Engine::Vector2(100, 50);
    slide->progress = 0.5f;
    Frame();
    EXPECT_FLOAT_EQ(target->AnchoredPosition().x, 50);
    slide->progress = 2;
    Frame();
    EXPECT_FLOAT_EQ(target->AnchoredPosition().y, 50) << "progress is clamped";
}

} // namespace
