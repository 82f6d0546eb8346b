/*
 * Runs pooled skins in a live engine runtime and checks how requests, frames and pool reuse move
 * them between animation states. Most cases share a fixture that installs the skin templates,
 * starts the runtime and hands out skins initialised with a stub whose speeds a test can change. A
 * request sets the skin's state at once, while clip ends, clip events and animator speed need
 * frames to be stepped. The remaining cases cover taps, the two material handlers, the mapping of
 * clip names and the random mirroring of a skin.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/skin/AnimationTypeHelper.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/skin/BattleUnitSkin3DMaterialsHandlerV2.h"
#include "battle/skin/BattleUnitSkin3DModel.h"
#include "battle/support/SkinTemplates.h"
#include "foundation/content/EngineComponents.h"
#include "battle/support/TemplateLoader.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerInput.h"

namespace
{

using namespace BattleCore;
using MaterialType = BattleUnitSkin3DMaterialsHandler::MaterialType;

// The skin keeps reading its unit through this interface, so a test can change a speed in
// mid-animation and see it on the next frame. The defaults differ from 1 and from each other, so
// the speed found on the animator tells which of them was used.
struct StubInfo : ISkin3DInfo
{
    float Radius() const override { return 0.5f; }
    float MoveSpeedFactor() const override { return moveFactor; }
    float AttackSpeed() const override { return attackSpeed; }
    float moveFactor = 1.5f;
    float attackSpeed = 2;
};

// Holds one runtime per test, along with the process-wide services that skins need: component
// registration, template loader and random source.
struct Skins : ::testing::Test
{
    void SetUp() override
    {
        Engine::Random::InitState(11);
        Kelvo::Content::RegisterEngineComponents();
        // Templates have to be installed before the first Take, since the pool builds its skins
        // from them by name. The boss differs from the orc by the flag that gives it a spawn
        // animation.
        BattleTest::TemplateLoader::Install({{"Maelon/Templates/MonsterSkins/orc", BattleTest::SkinTemplate()},
                                             {"Maelon/Templates/MonsterSkins/boss", BattleTest::SkinTemplate(true)}});
        runtime.Start();
    }
    // Loader, pointer input and random source outlive the fixture, so they are put back by hand
    // for the next test.
    void TearDown() override
    {
        Kelvo::ContentLoader::Install(nullptr);
        Engine::PointerInput::Reset();
        Engine::Random::ResetSource();
    }
    // Takes a skin from the pool and initialises it with the shared stub. Listeners a test adds
    // afterwards miss the state change raised by Init; a test that needs it has to pool the skin
    // itself.
    BattleUnitSkin3D* Take(const std::string& name = "orc")
    {
        BattleUnitSkin3D* skin = ObjectPoolMonsterSkin::Instance()->Pool(name);
        EXPECT_NE(skin, nullptr);
        skin->Init(&info);
        return skin;
    }
    void Frames(int n, double dt = 0.1)
    {
        for (int i = 0; i < n; ++i)
            runtime.Step(dt);
    }

    Engine::Runtime runtime;
    StubInfo info;
};

TEST_F(Skins, InitStartsInIdleOrSpawnAtScaledModelSize)
{
    BattleUnitSkin3D* skin = Take();
    EXPECT_TRUE(skin->Initialized());
    EXPECT_EQ(skin->State(), AnimationType::Idle);
    EXPECT_EQ(skin->anim()->CurrentStateName(), "Idle") << "evaluated at once";
    EXPECT_EQ(skin->ColliderRadius(), 0.5f);
    EXPECT_EQ(skin->capsuleCollider()->Radius(), 0.5f);
    EXPECT_EQ(skin->ColliderHeight(), skin->capsuleCollider()->Height());
    EXPECT_EQ(skin->Spown()->Name(), "spown");
    EXPECT_EQ(skin->anim()->GetObject()->LocalScale().x, 0.5f);

    BattleUnitSkin3D* boss = Take("boss");
    EXPECT_EQ(boss->anim()->CurrentStateName(), "Spawn");
    // Seven frames of 0.1 s are enough for the spawn clip to run out.
    Frames(7);
    EXPECT_EQ(boss->anim()->CurrentStateName(), "Idle") << "the spawn falls back to idle";

    int disposed = 0;
    skin->OnDispozed.Add([&] { ++disposed; });
    skin->Dispose();
    // The second Dispose must do nothing, so the listener counts one call and not two.
    skin->Dispose();
    EXPECT_EQ(disposed, 1);
    EXPECT_FALSE(skin->Enabled());
    EXPECT_EQ(skin->ColliderRadius(), 0);
}

TEST_F(Skins, IdleAndWalkRequestsWaitWhileCustomUnlessForced)
{
    BattleUnitSkin3D* skin = Take();
    std::vector<AnimationType> changes;
    skin->OnStateChanged.Add([&](AnimationType t) { changes.push_back(t); });
    // From Custom, the plain Idle and Walk requests are dropped, both by index and by name. The
    // third argument forces Walk through, and Idle() leaves Custom without any flag. The dropped
    // requests raise no change, which is why the list below has four entries.
    skin->Play(AnimationType::Custom, std::string("roar"));
    skin->Play(AnimationType::Idle, 0);
    skin->Play(AnimationType::Walk, std::string());
    EXPECT_EQ(skin->State(), AnimationType::Custom);
    skin->Play(AnimationType::Walk, 0, true);
    EXPECT_EQ(skin->State(), AnimationType::Walk);
    skin->Play(AnimationType::Custom, 0);
    skin->Idle();
    EXPECT_EQ(skin->State(), AnimationType::Idle);
    EXPECT_EQ(changes, (std::vector<AnimationType>{AnimationType::Custom, AnimationType::Walk, AnimationType::Custom,
                                                   AnimationType::Idle}));

    Engine::LogCapture log;
    // An unknown clip name is logged and must leave the state as it was, here Idle.
    skin->Play(AnimationType::Attack, std::string("kick"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "BattleUnitSkin3D.Player animation NOT found: type[Attack], animName[kick]."));
    EXPECT_EQ(skin->State(), AnimationType::Idle);
    skin->Play(AnimationType::Cast, -1);
    EXPECT_EQ(skin->State(), AnimationType::Cast) << "a negative index sets the state only";
}

TEST_F(Skins, ASkinReusedAfterADeathIsResetBeforeItsFirstRequest)
{
    BattleUnitSkin3D* skin = Take();
    int deathEnded = 0;
    skin->OnDeathAnimEnded.Add([&] { ++deathEnded; });
    skin->Play(AnimationType::Death, 0);
    Frames(10);
    EXPECT_EQ(skin->anim()->CurrentStateName(), "Death");
    EXPECT_EQ(deathEnded, 1) << "the death clip's end event";
    skin->Dispose();
    // The pool hands the same object out again, so whatever the death left in the animator would
    // show up in its next use.
    ObjectPoolMonsterSkin::Instance()->Push("orc", skin);

    BattleUnitSkin3D* again = ObjectPoolMonsterSkin::Instance()->Pool("orc");
    ASSERT_EQ(again, skin);
    bool resetBeforeRequest = false;
    // The listener goes on before Init because Init makes the first request. It looks at the reset
    // trigger at that moment: the trigger must be set by then, and the evaluation that follows
    // uses it up, so it reads as unset after Init.
    again->OnStateChanged.Add([&](AnimationType)
                              { resetBeforeRequest = again->anim()->IsTriggerSet(BattleUnitSkin3D::animReset()); });
    again->Init(&info);
    EXPECT_TRUE(resetBeforeRequest);
    EXPECT_EQ(again->anim()->CurrentStateName(), "Idle");
    EXPECT_FALSE(again->anim()->IsTriggerSet(BattleUnitSkin3D::animReset()));
    Frames(10);
    EXPECT_EQ(deathEnded, 1) << "dispose dropped the death listeners";
}

TEST_F(Skins, AnimationSpeedFollowsTheStateAndIsWrittenOnlyOnChange)
{
    BattleUnitSkin3D* skin = Take();
    Engine::Animator* anim = skin->anim();
    // Taken as a baseline, because Init may already have written the speed.
    const int writes = anim->SpeedWrites();
    Frames(3);
    EXPECT_EQ(anim->SpeedWrites(), writes) << "idle runs at 1 already";
    skin->Play(AnimationType::Walk, 0);
    Frames(3);
    EXPECT_EQ(anim->Speed(), 1.5f);
    // Three walking frames cost one write, since the speed stays at 1.5 after the first.
    EXPECT_EQ(anim->SpeedWrites(), writes + 1);
    skin->Play(AnimationType::Attack, 0);
    Frames(1);
    EXPECT_EQ(anim->Speed(), 2.0f);
    info.attackSpeed = 3;
    Frames(1);
    EXPECT_EQ(anim->Speed(), 3.0f);
    // The three writes are 1.5 for the walk, 2 for the attack and 3 once the stub's attack speed
    // changes during the attack.
    EXPECT_EQ(anim->SpeedWrites(), writes + 3);
}

TEST_F(Skins, ARequestedStateFallsBackAndEndsUnlessANewRequestCame)
{
    BattleUnitSkin3D* skin = Take();
    std::vector<AnimationType> ended;
    std::vector<AnimationEventType> events;
    std::vector<double> eventTimes;
    skin->OnStateEnd.Add([&](AnimationType t) { ended.push_back(t); });
    skin->OnEventTriggered.Add(
        [&](AnimationEventType e)
        {
            events.push_back(e);
            eventTimes.push_back(Engine::Time::TimeSinceStart());
        });
    skin->Play(AnimationType::Attack, 0);
    Frames(8, 0.1);
    EXPECT_EQ(ended, std::vector<AnimationType>{AnimationType::Attack});
    EXPECT_EQ(skin->State(), AnimationType::Idle);
    EXPECT_EQ(skin->anim()->CurrentStateName(), "Idle");

    // A cast: OnCast at 0.3 s and OnCastLast at 0.6 s into its clip (attack speed 2).
    events.clear();
    eventTimes.clear();
    info.attackSpeed = 1;
    const double start = Engine::Time::TimeSinceStart();
    skin->Play(AnimationType::Cast, std::string("cast_01"));
    // Twelve frames of 0.05 s make 0.6 s, just enough to reach the second event.
    Frames(12, 0.05);
    EXPECT_EQ(events, (std::vector<AnimationEventType>{AnimationEventType::OnCast, AnimationEventType::OnCastLast}));
    ASSERT_EQ(eventTimes.size(), 2u);
    // An event shows up at a frame boundary, so it may be off by one frame of 0.05 s; the extra
    // 0.001 takes up rounding.
    EXPECT_NEAR(eventTimes[0] - start, 0.3, 0.051);
    EXPECT_NEAR(eventTimes[1] - start, 0.6, 0.051);

    // A new request during the attack: the attack's exit leaves the new state alone.
    ended.clear();
    // Lets the cast finish, then clears the list again so that its end is not counted below.
    Frames(20);
    ended.clear();
    skin->Play(AnimationType::Attack, 0);
    Frames(2);
    skin->Play(AnimationType::GetHit, std::string("get_hit_01"));
    Frames(1);
    EXPECT_EQ(skin->anim()->CurrentStateName(), "GetHit_0");
    // The attack was left for GetHit, so its exit reports no end; the list later holds GetHit
    // alone.
    EXPECT_TRUE(ended.empty());
    Frames(6);
    EXPECT_EQ(ended, std::vector<AnimationType>{AnimationType::GetHit});

    // A cast interrupted falls back at once.
    ended.clear();
    skin->Play(AnimationType::Cast, 0);
    Frames(1);
    skin->InterruptCast();
    Frames(1);
    EXPECT_EQ(skin->anim()->CurrentStateName(), "Idle");
    EXPECT_EQ(ended, std::vector<AnimationType>{AnimationType::Cast});
}

TEST_F(Skins, ATapThroughTheBattleCameraReachesTheSkin)
{
    BattleUnitSkin3D* skin = Take();
    Engine::Object* cameraObject = runtime.CreateObject("BattleCamera");
    // Set ten units back on z from the origin so that the ray of the first tap meets the skin's
    // collider. The raycaster sits on the camera's object and turns taps into hits.
    cameraObject->SetPosition(Engine::Vector3(0, 0, -10));
    cameraObject->AddComponent<Engine::Camera>();
    cameraObject->AddComponent<Engine::PhysicsRaycaster>();
    int taps = 0;
    skin->OnTapped.Add([&] { ++taps; });
    Engine::PointerInput::Tap({960, 540});
    EXPECT_EQ(taps, 1);
    Engine::PointerInput::Tap({40, 40});
    EXPECT_EQ(taps, 1) << "a tap beside it misses";
}

TEST_F(Skins, MaterialsSwitchWholeListsAndReportWhatIsMissing)
{
    BattleUnitSkin3D* skin = Take();
    BattleUnitSkin3DMaterialsHandler* handler = skin->materialHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->SelectedType(), MaterialType::Default) << "activation selects Default";
    Engine::Renderer* body = handler->Renderers().at(0);
    // Two materials, to match the length of the GetHit list; with another count the switch would
    // skip this renderer.
    body->SetSharedMaterials({std::make_shared<Engine::Material>(Engine::Material{"a"}),
                              std::make_shared<Engine::Material>(Engine::Material{"b"})});
    // The block is filled before the switch, which then passes it on to the renderer together with
    // the materials.
    handler->GetBlock(MaterialType::GetHit)->SetFloat(7, 0.5f);
    handler->SetMaterialType(MaterialType::GetHit);
    EXPECT_EQ(body->SharedMaterials().at(0)->name, "hit");
    EXPECT_EQ(body->PropertyBlock().GetFloat(7), 0.5f);

    Engine::LogCapture log;
    body->SetSharedMaterials({std::make_shared<Engine::Material>(Engine::Material{"only"})});
    // One material against a longer list: the renderer is skipped with an error, yet the selected
    // type still moves on to Dissolve.
    handler->SetMaterialType(MaterialType::Dissolve);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Renderer and material item have a different number of materials!"));
    EXPECT_EQ(body->SharedMaterials().at(0)->name, "only") << "that renderer keeps its materials";
    EXPECT_EQ(handler->SelectedType(), MaterialType::Dissolve);

    // Removes the GetHit entry, so that looking it up gives null and an error.
    handler->materials.pop_back();
    EXPECT_EQ(handler->GetBlock(MaterialType::GetHit), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "FindItemByType(3) NOT found!"));
}

TEST(AnimationTypes, ClipNamesMapByTheFirstListedPart)
{
    struct Case
    {
        const char* name;
        AnimationType type;
    };
    // Both "idle_cast" and "cast_idle" give Idle, so the order of the tests decides and not the
    // position in the name. Matching is case-sensitive: "Idle" matches nothing and falls to
    // Custom, as "roar" does.
    for (Case c : {Case{"idle_cast", AnimationType::Idle}, Case{"cast_idle", AnimationType::Idle},
                   Case{"walk_fast", AnimationType::Walk}, Case{"attack_01", AnimationType::Attack},
                   Case{"get_hit", AnimationType::GetHit}, Case{"death_02", AnimationType::Death},
                   Case{"cast_02", AnimationType::Cast}, Case{"roar", AnimationType::Custom},
                   Case{"Idle", AnimationType::Custom}})
        EXPECT_EQ(AnimationTypeHelper::StringToAnimationType(c.name), c.type) << c.name;
    EXPECT_TRUE(AnimationTypeHelper::NeedIdleAfter(AnimationType::Custom));
    EXPECT_FALSE(AnimationTypeHelper::NeedIdleAfter(AnimationType::Walk));
}

// Gives the same word on each draw, so the test picks the parity the flipper sees, however many
// draws come before it.
struct FixedWords final : Engine::RandomSource
{
    explicit FixedWords(uint32_t w) : word(w) {}
    uint32_t NextUInt32() override { return word; }
    uint32_t word;
};

TEST(SkinFlipper, MirrorsTheSkinForAnOddDraw)
{
    Kelvo::Content::RegisterEngineComponents();
    BattleTest::TemplateLoader::Install({{"Maelon/Templates/MonsterSkins/wolf", BattleTest::SkinTemplate(false, true)}});
    // 7 is odd and must give an x scale of -1, while 8 is even and leaves it at 1. Each word gets
    // its own runtime, so the second skin does not start out mirrored by the first pass.
    for (uint32_t word : {7u, 8u})
    {
        Engine::Runtime runtime;
        runtime.Start();
        // The source has to be in place before the skin is pooled and stepped, or the draw would
        // not be the fixed word.
        Engine::Random::SetSource(std::make_shared<FixedWords>(word));
        BattleUnitSkin3D* skin = ObjectPoolMonsterSkin::Instance()->Pool("wolf");
        runtime.Step(0.1);
        EXPECT_EQ(skin->GetObject()->LocalScale().x, 1.0f) << "not before its second frame";
        runtime.Step(0.1);
        runtime.Step(0.1);
        EXPECT_EQ(skin->GetObject()->LocalScale().x, word % 2 ? -1.0f : 1.0f) << word;
    }
    Engine::Random::ResetSource();
    Kelvo::ContentLoader::Install(nullptr);
}

} // namespace

namespace
{

// Renderers are matched to their lists by object name, and each is checked on its own: one that
// does not fit keeps its materials while the others switch.
TEST(SkinMaterialsV2, EachRendererTakesItsOwnListAndRefreshSkipsTheCountTest)
{
    using BattleCore::BattleUnitSkin3DMaterialsHandlerV2;
    Engine::Runtime runtime;
    runtime.Start();
    Engine::Object* skin = runtime.CreateObject("skin");
    auto* body = runtime.CreateObject("Body", skin)->AddComponent<Engine::Renderer>();
    auto* cape = runtime.CreateObject("Cape", skin)->AddComponent<Engine::Renderer>();
    body->SetMaterialNames({"body", "eyes"});
    cape->SetMaterialNames({"cape"});
    auto* handler = skin->AddComponent<BattleUnitSkin3DMaterialsHandlerV2>();
    using Type = BattleUnitSkin3DMaterialsHandlerV2::MaterialType;
    BattleUnitSkin3DMaterialsHandlerV2::VisualEntity hit;
    hit.type = Type::GetHit;
    // Both lists hold two names. Body has two materials and takes them; Cape has one and is
    // refused, which gives the single logged error.
    hit.rendererEntities = {{"Body", {"hit", "hit"}}, {"Cape", {"hit", "hit"}}};
    handler->visualEntities.push_back(hit);
    Engine::LogCapture log;
    handler->GetBlock(Type::GetHit)->SetFloat(3, 1);
    handler->SetMaterialType(Type::GetHit);
    EXPECT_EQ(body->MaterialNames(), (std::vector<std::string>{"hit", "hit"}));
    EXPECT_EQ(cape->MaterialNames(), std::vector<std::string>{"cape"}) << "its count differs";
    EXPECT_EQ(log.Count("Renderer and material item have a different number of materials!"), 1u);
    // A new value, 0.25 in place of 1, shows that the block on Cape comes from Refresh, which
    // applies it although Cape's materials were never switched.
    handler->GetBlock(Type::GetHit)->SetFloat(3, 0.25f);
    handler->Refresh();
    EXPECT_EQ(cape->PropertyBlock().GetFloat(3), 0.25f);
    EXPECT_EQ(handler->SelectedType(), Type::GetHit);
    EXPECT_EQ(handler->GetBlock(Type::Dissolve), nullptr);
}

} // namespace
