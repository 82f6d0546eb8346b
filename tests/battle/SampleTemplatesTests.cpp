// The sample unit template, skins and battle scene as the battle builds them
// from the content folder: every monster and tower definition's skin exists
// and plays its clips with the cast events, the unit template carries its
// navigation and numbers, and the battle scene has walkable lane ground.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleComponents.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/numbers/BattleUnitNumbersUI.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/support/SkinTemplates.h"
#include "battle/support/UnitFixture.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/services/FolderContentLoader.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/content/ContentSource.h"
#include "platform/engine/Runtime.h"
#include "platform/navigation/NavSurface.h"
#include "support/TestSupport.h"

namespace
{

using namespace BattleCore;

// Fixed figures handed to each skin's Init. One instance, declared outside the loop over the
// names, outlives the frames in which the skins play.
struct Info final : ISkin3DInfo
{
    float Radius() const override { return 0.5f; }
    float MoveSpeedFactor() const override { return 1; }
    float AttackSpeed() const override { return 1; }
};

struct SampleTemplates : ::testing::Test
{
    // Component types and the content loader are in place before the runtime starts, and the fixed
    // seed makes each run draw the same random numbers.
    void SetUp() override
    {
        Engine::Random::InitState(5);
        Kelvo::Content::RegisterEngineComponents();
        BattleCore::RegisterComponents();
        Kelvo::ContentLoader::Install(std::make_shared<Kelvo::FolderContentLoader>(
            std::make_shared<Engine::FolderContentSource>(RavikTest::SourceDir() / "content")));
        runtime.Start();
    }
    // The loader is global, so it is cleared for the next test. The runtime is a member and is
    // destroyed after this, when no loader is installed.
    void TearDown() override { Kelvo::ContentLoader::Install(nullptr); }
    Engine::Runtime runtime;
};

TEST_F(SampleTemplates, EverySkinPlaysItsClipsWithTheCastEvents)
{
    // The capture begins after SetUp, so the checks at the end judge what this test's own body
    // logs.
    Engine::LogCapture log;
    Info info;
    for (const char* name : {"orc", "goblin", "wolf", "ogre", "skeleton_archer", "dragon", "tower_archer", "tower_fire",
                             "tower_frost", "tower_stone"})
    {
        SCOPED_TRACE(name);
        BattleUnitSkin3D* skin = ObjectPoolMonsterSkin::Instance()->Pool(name);
        // An ASSERT leaves the whole test, so the names after a failing one are not tried. The
        // trace tells which name it was.
        ASSERT_NE(skin, nullptr);
        ASSERT_NE(skin->anim(), nullptr);
        ASSERT_NE(skin->materialHandler(), nullptr);
        // The spawn point has to be an object of its own; the skin's root object does not count as
        // one.
        EXPECT_NE(skin->Spown(), skin->GetObject()) << "a spawn bone";
        EXPECT_GT(skin->Height(), 0);
        for (auto type : {BattleUnitSkin3DMaterialsHandler::MaterialType::Default,
                          BattleUnitSkin3DMaterialsHandler::MaterialType::Dissolve,
                          BattleUnitSkin3DMaterialsHandler::MaterialType::TargetHighlight,
                          BattleUnitSkin3DMaterialsHandler::MaterialType::GetHit})
            EXPECT_NE(skin->materialHandler()->GetBlock(type), nullptr);
        skin->Init(&info);
        // The dragon is the one skin here that enters through a Spawn clip; the others start in
        // Idle.
        const bool boss = std::string(name) == "dragon";
        EXPECT_EQ(skin->anim()->CurrentStateName(), boss ? "Spawn" : "Idle");
        // Forty steps of 0.1 make 4 s, enough for the dragon's Spawn clip to run out. The other
        // skins must still be in Idle after it.
        for (int i = 0; i < 40; ++i)
            runtime.Step(0.1);
        EXPECT_EQ(skin->anim()->CurrentStateName(), "Idle");

        std::vector<AnimationEventType> events;
        std::vector<AnimationType> ended;
        // Both listeners are added after the 4 s wait, so the end of the Spawn clip is not in the
        // lists.
        skin->OnEventTriggered.Add([&](AnimationEventType e) { events.push_back(e); });
        skin->OnStateEnd.Add([&](AnimationType t) { ended.push_back(t); });
        for (AnimationType type : {AnimationType::Attack, AnimationType::Cast})
        {
            // Each clip gets 30 steps, 3 s, to finish before the next one starts; otherwise the
            // two clips' events could not be told apart by order.
            skin->Play(type, std::string());
            for (int i = 0; i < 30; ++i)
                runtime.Step(0.1);
        }
        EXPECT_EQ(events, (std::vector<AnimationEventType>{AnimationEventType::OnCast, AnimationEventType::OnCastLast,
                                                           AnimationEventType::OnCast, AnimationEventType::OnCastLast}));
        // One entry for each played clip, in playing order. A clip that ended twice or was cut off
        // would change the list.
        EXPECT_EQ(ended, (std::vector<AnimationType>{AnimationType::Attack, AnimationType::Cast}));
        int deathEnded = 0;
        skin->OnDeathAnimEnded.Add([&] { ++deathEnded; });
        skin->Play(AnimationType::Death, 0);
        for (int i = 0; i < 30; ++i)
            runtime.Step(0.1);
        // Exactly one: a death end that is missed and one that is reported again both fail.
        EXPECT_EQ(deathEnded, 1);
    }
    // Every template field and component is one the game takes.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty()) << log.Texts(Engine::LogLevel::Warning)[0];
    // No configuration is loaded here (the scale amplifier then stays 1).
    for (const std::string& line : log.Texts(Engine::LogLevel::Error))
        if (line.rfind("RootSettings:", 0) != 0) ADD_FAILURE() << line;
}

TEST_F(SampleTemplates, TheUnitTemplateWalksAndShowsNumbers)
{
    Engine::LogCapture log;
    BattleUnit* unit = ObjectPoolBattleUnit::Pool();
    ASSERT_NE(unit, nullptr);
    // Counted after one unit has been taken out, so the 15 are those still waiting in the pool.
    EXPECT_EQ(ObjectPoolBattleUnit::Instance()->StoredCount(), 15);
    EXPECT_NE(unit->GetComponent<BattleUnitNavigation>(), nullptr);
    EXPECT_NE(unit->GetComponent<Engine::NavAgent>(), nullptr);
    // Paths run from the unit's own object down through the children, with a slash between names.
    // A missing child is printed by its path.
    for (const char* child : {"Anchors/Head", "Anchors/Chest", "Anchors/Head/HealthBar/Inner/Fill", "EffectsTop",
                              "EffectsBottom", "Shadow", "Ring"})
        EXPECT_NE(unit->GetObject()->Find(child), nullptr) << child;
    // Finding the objects above is not enough: these accessors show that the unit's own references
    // are filled in as well.
    EXPECT_NE(unit->HPBarFill(), nullptr);
    EXPECT_NE(unit->CanvasHPBarInner(), nullptr);
    EXPECT_NE(unit->ShadowSpriteRenderer(), nullptr);
    EXPECT_NE(unit->TargetingSpriteRenderer(), nullptr);
    EXPECT_NE(unit->TransformEffectsTop(), nullptr);
    EXPECT_NE(unit->TransformCameraOriented(), nullptr);
    auto* numbers = unit->GetObject()->GetComponentInChildren<BattleUnitNumbersUI>();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->modeConfigurations.size(), 5u);
    EXPECT_EQ(numbers->IdleLabelCount(), 1);
    // With one label idle beforehand, a single Show must leave exactly one animation running.
    numbers->Show(12, BattleUnitNumbersUI::Mode::Damage, 0);
    EXPECT_EQ(numbers->AnimationsInProgress(), 1);
    // The message after the check is built only when the check fails, so the first warning is read
    // only from a list that has one.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty()) << log.Texts(Engine::LogLevel::Warning)[0];
}

TEST_F(SampleTemplates, TheBattleSceneHasWalkableLaneGround)
{
    ASSERT_NE(BattleTest::LoadSampleBattleScene(runtime, Engine::LoadSceneMode::Single), nullptr);
    auto* surface = runtime.FindComponentOfType<Engine::NavSurface>();
    ASSERT_NE(surface, nullptr);
    // A surface without rectangles stops the test here, before the first one is read below.
    ASSERT_FALSE(surface->Rects().empty());
    // The first rectangle must have some length along Z; a flat one with equal bounds fails.
    EXPECT_LT(surface->Rects()[0].minZ, surface->Rects()[0].maxZ);
}

} // namespace
