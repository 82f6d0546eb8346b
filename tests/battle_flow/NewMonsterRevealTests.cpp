// The new-monster strip of the battle scene: the first sighting of a kind in a
// quest battle recorded in the bestiary with one analytics event and one
// button (none for a kind already met or one without an info page), a tap
// opening the viewer with the claim hidden, and no buttons in the first
// tutorial level or in solo play.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Assets.h"
#include "battle/flow/level/NewMonsterController.h"
#include "battle_flow/support/WaveFixture.h"
#include "foundation/ui/UIPool.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/RectTransform.h"
#include "progress/Progress.h"

namespace
{

using namespace BattleCore;
using Ravik::Battle::NewMonsterController;

constexpr const char* OrcId = "212f0301-e4fa-5507-b5fa-df9bafc084f6";
constexpr const char* OgreId = "7fe13205-4a83-5143-ab10-f751ab77668a";

struct NewMonsterReveal : FlowTest::WaveFixture
{
    // The HUD's rows for the strip: a pool of one sample row.
    Kelvo::UI::UIPool* GiveRows(NewMonsterController& strip)
    {
        Engine::Object* holder = runtime->CreateObject("Rows");
        Engine::Object* sample = runtime->CreateObject("Row");
        sample->SetParent(holder, false);
        auto* pool = holder->AddComponent<Kelvo::UI::UIPool>();
        pool->sample = sample->AddComponent<Engine::RectTransform>();
        strip.pool = pool;
        return pool;
    }
    std::vector<std::string> Shown(const Kelvo::UI::UIPool& pool) const
    {
        std::vector<std::string> ids;
        for (int32_t i = 0; i < pool.Count(); ++i)
            ids.push_back(shell->rowMonsters[pool[i]->GetObject()]);
        return ids;
    }
    int Events(const std::string& name) const
    {
        int count = 0;
        for (const std::string& event : analytics->EventNames())
            count += event == name;
        return count;
    }
};

TEST_F(NewMonsterReveal, EachNewKindIsRecordedOnceAndGetsOneButtonWhichATapRemoves)
{
    Ravik::Progress::Monsters::SetMonsterDiscovered(FlowTest::WolfId);
    for (const char* id : {FlowTest::GoblinId, OrcId, OgreId, FlowTest::SkeletonArcherId})
        ASSERT_FALSE(Ravik::Progress::Monsters::IsMonsterDiscovered(id)) << id;
    auto level = Level({0}, {{Set(FlowTest::GoblinId, 5, 0, 0.1f, Lane::Lane_I),
                              Set(FlowTest::WolfId, 2, 0.3f, 0.1f, Lane::Lane_II), Set(OrcId, 1, 1, 0, Lane::Lane_III),
                              Set(FlowTest::SkeletonArcherId, 1, 1.5f, 0, Lane::Lane_IV),
                              Set(OgreId, 1, 2, 0, Lane::Lane_IV)}});
    auto* waves = Play(level);
    ASSERT_NE(waves, nullptr);
    SilenceTowers();
    ASSERT_TRUE(waves->DisplayMonsterInfoButtons());
    NewMonsterController* strip = NewMonsterController::Current();
    ASSERT_NE(strip, nullptr) << "the battle scene holds the strip";
    Kelvo::UI::UIPool* rows = GiveRows(*strip);
    analytics->events.clear();
    RunTo(3);
    ASSERT_EQ(spawns.size(), 10u);

    EXPECT_EQ(Events(Ravik::Analytics::MonsterDiscoveredEvent), 4) << "goblin, orc, skeleton archer, ogre; not the wolf";
    for (const char* id : {FlowTest::GoblinId, OrcId, OgreId, FlowTest::SkeletonArcherId})
        EXPECT_TRUE(Ravik::Progress::Monsters::IsMonsterDiscovered(id)) << id;
    const std::vector<std::string> three = {FlowTest::GoblinId, OrcId, OgreId};
    EXPECT_EQ(strip->CurrentMonsters(), three) << "no button for a kind without an info page";
    EXPECT_EQ(Shown(*rows), three);

    shell->calls.clear();
    strip->OnItemSelected(*(*rows)[1]->GetObject());
    EXPECT_EQ(analytics->EventNames().back(), Ravik::Analytics::MonsterViewedEvent);
    EXPECT_EQ(shell->Names(), std::vector<std::string>{"MonsterInfoShow(" + std::string(OrcId) + ", claim hidden)"});
    const std::vector<std::string> left = {FlowTest::GoblinId, OgreId};
    EXPECT_EQ(strip->CurrentMonsters(), left);
    EXPECT_EQ(Shown(*rows), left);

    // Saved once the battle lets saving go.
    Quit();
    EXPECT_FALSE(Ravik::Progress::BlockSaving());
    EXPECT_TRUE(Ravik::Progress::Monsters::IsMonsterDiscovered(OgreId));
}

TEST_F(NewMonsterReveal, TheFirstTutorialLevelAndSoloPlayShowNoButtons)
{
    auto* battle = Enter("C01D01L01");
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(battle->Waves()->DisplayMonsterInfoButtons());
    FrameUntil([&] { return !spawns.empty(); }, 2000);
    ASSERT_FALSE(spawns.empty());
    EXPECT_EQ(Events(Ravik::Analytics::MonsterDiscoveredEvent), 0);
    EXPECT_TRUE(NewMonsterController::Current()->CurrentMonsters().empty());
    Quit();

    // Solo play: the scene without the main scene's level entry.
    Engine::Destroy(play->GetObject());
    Frame();
    Kelvo::AssetSystem::Assets::LoadSceneAsync("Maelon/Scenes/Battle", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(FrameUntil([] { return Battle() && Battle()->started; }, 2000));
    EXPECT_FALSE(Battle()->Waves()->DisplayMonsterInfoButtons());
}

} // namespace
