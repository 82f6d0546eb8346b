// The raid on the sample content, with a raid player and fixed waves from a
// fake of the battle's raid services.

#include <gtest/gtest.h>

#include <map>

#include "config/DropEntity.h"
#include "config/Monster.h"
#include "config/levels/Chapter.h"
#include "config/levels/Level.h"
#include "platform/Random.h"
#include "progress/ProgressUtils.h"
#include "progress/RaidServices.h"
#include "progress/SampleProgressFixture.h"

// The raid player as this test program knows it (it links no battle library).
namespace BattleCore
{
class BattleMonster
{
  public:
    float magicFind = 0;
    float goldDrop = 0;
    bool disposed = false;
};
} // namespace BattleCore

using namespace ProgressTest;
using Ravik::Progress;
using Ravik::RaidServices;

namespace
{

// Stands in for the battle side of a raid: the bonuses and waves are set by the test, and the
// number of builds and the last player built can be read back.
class FixedRaid : public RaidServices
{
  public:
    float magicFind = 0.5f;
    float goldDrop = 1.0f;
    int builds = 0;
    std::vector<WaveInfo> waves;
    // Shares ownership of the player, so a test can still look at its disposed flag after the raid
    // has let go of it.
    std::shared_ptr<BattleMonster> last;

    std::shared_ptr<BattleMonster> BuildRaidPlayer() override
    {
        ++builds;
        last = std::make_shared<BattleMonster>();
        // The bonuses are copied when the player is built. Changing the fields afterwards affects
        // only a player built later.
        last->magicFind = magicFind;
        last->goldDrop = goldDrop;
        return last;
    }
    float MagicFind(const BattleMonster& player) override { return player.magicFind; }
    float GoldDrop(const BattleMonster& player) override { return player.goldDrop; }
    void DisposeRaidPlayer(BattleMonster& player) override { player.disposed = true; }
    // Ignores the level and returns the waves set by the test, so the monster counts do not depend
    // on chance.
    bool GenerateWaveInfo(const Data::Level&, std::vector<WaveInfo>& out, float& length) override
    {
        out = waves;
        length = 60;
        return true;
    }
};

// Runs raids on one sample level and works out separately which drops a given seed must produce.
struct RaidTest : SampleProgressFixture
{
    static constexpr const char* LevelId = "c01_nightmare_01";
    std::shared_ptr<FixedRaid> raid = std::make_shared<FixedRaid>();

    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        // The services are installed before any raid starts. Each wave below holds a template
        // index and then one count per monster set: {1, {3, 2}} is the second template with 3 and
        // 2 monsters.
        RaidServices::SetInstance(raid);
        // Two waves of the second template (two sets), one of the first.
        raid->waves = {{1, {3, 2}}, {0, {4}}, {1, {1, 5}}};
    }
    void TearDown() override
    {
        // A raid outlives the test's document, so it is ended here. This comes before the services
        // are removed, because ending it disposes the player through them.
        if (Progress::IsRaidStarted()) Progress::RaidEnd();
        RaidServices::SetInstance(nullptr);
        SampleProgressFixture::TearDown();
    }
    static std::shared_ptr<Data::Level> TheLevel()
    {
        int32_t chapter = 0;
        Ravik::ProgressDifficulty difficulty{};
        const auto* quest = Config()->quests.FindLevelByID(LevelId, chapter, difficulty);
        // Gives null when the level is not in the sample content.
        return quest ? quest->level.Get() : nullptr;
    }
    // The drops the raid must roll, in its order, from the same seed.
    std::vector<ItemPtr> Expected(uint32_t seed) const
    {
        // Rolling uses up the generator's state, so a test must set the same seed again before it
        // starts the real raid.
        Engine::Random::InitState(seed);
        const auto level = TheLevel();
        std::vector<ItemPtr> list;
        for (const auto& wave : raid->waves)
        {
            const auto& sets = level->waveTemplates.at(size_t(wave.templateIndex)).monsters;
            for (size_t i = 0; i < sets.size(); ++i)
            {
                // Skipped before any roll. Rolling and throwing the result away would move the
                // generator on and change each later drop.
                if (!sets[i].used) continue;
                // One roll per monster: with all sets used, the waves give 3 + 2 + 4 + 1 + 5 = 15
                // rolls. A roll may yield nothing, and then adds no entry.
                for (int32_t n = 0; n < wave.monstersCountPerSet.at(i); ++n)
                    if (auto item = sets[i].monster->dropEntity->Evaluate(*Config(), raid->magicFind,
                                                                          raid->goldDrop, 1))
                        list.push_back(item);
            }
        }
        // Stacking comes after all rolls, so equal items from different waves are merged too.
        Ravik::ProgressUtils::Stack(list);
        return list;
    }
    static int32_t Stamina() { return Progress::General::Stamina(); }
    static int32_t Cost() { return Config()->Balance()->raidStaminaCost; }
};

} // namespace

TEST_F(RaidTest, TheRaidPlayerIsBuiltOnceKeptAcrossDocumentsAndDisposedAtTheEnd)
{
    EXPECT_FALSE(Progress::IsRaidStarted());
    // Starts with one entry to show that a refused raid empties the caller's list instead of
    // leaving old content in it.
    std::vector<ItemPtr> rewards{nullptr};
    EXPECT_FALSE(Progress::Raid(LevelId, rewards));
    EXPECT_TRUE(rewards.empty());
    Progress::RaidEnd();
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{Engine::Format(Progress::RaidNotStartedText, LevelId),
                                        Progress::RaidEndNotStartedText}));

    Progress::RaidStart();
    ASSERT_TRUE(Progress::IsRaidStarted());
    const auto player = raid->last;
    // Would reach only a newly built player. The second start is refused with an error, so the
    // value is never picked up.
    raid->magicFind = 9;
    log.Clear();
    Progress::RaidStart();
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), std::vector<std::string>{Progress::RaidAlreadyStartedText});
    EXPECT_EQ(raid->builds, 1) << "the first player and its bonuses stay";
    // Replaces the document in the middle of a raid; the raid must go on, so its state cannot
    // belong to the document.
    Progress::Set(Progress::FromText(Progress::GetRaw()), false);
    EXPECT_TRUE(Progress::IsRaidStarted());

    Progress::RaidEnd();
    EXPECT_TRUE(player->disposed);
    EXPECT_FALSE(Progress::IsRaidStarted());
}

TEST_F(RaidTest, ARaidRollsEveryCountedMonsterWithThePlayersBonusesAndGrantsTheStackedDrops)
{
    // The second template's second set is not used: it must roll nothing.
    TheLevel()->waveTemplates.at(1).monsters.at(1).used = false;
    // Worked out after the set was switched off, so its 2 and 5 monsters are left out here as well
    // and 8 rolls remain.
    const auto expected = Expected(77);
    // An empty list would make the raid fail for lack of drops, and the comparison below would
    // prove nothing.
    ASSERT_FALSE(expected.empty());
    Progress::RaidStart();
    const int32_t stamina = Stamina();
    const int32_t gold = P().general()._Gold();
    ClearTasks();

    // The same seed as for the expected list, set right before the raid so that nothing else draws
    // from the generator in between.
    Engine::Random::InitState(77);
    std::vector<ItemPtr> rewards;
    ASSERT_TRUE(Progress::Raid(LevelId, rewards));
    ASSERT_EQ(rewards.size(), expected.size());
    int32_t goldDropped = 0;
    for (size_t i = 0; i < rewards.size(); ++i)
    {
        EXPECT_EQ(rewards[i]->ItemID(), expected[i]->ItemID()) << i;
        EXPECT_EQ(rewards[i]->Count(), expected[i]->Count()) << i;
        // Gold among the drops goes to the player's balance, so it is added up here and checked
        // against the gold afterwards.
        if (Progress::Items::Source(*rewards[i])->type == Data::ItemType::Gold)
            goldDropped += rewards[i]->Count();
    }
    EXPECT_EQ(Stamina(), stamina - Cost());
    EXPECT_EQ(Counted(Ravik::PlayerTaskType::RAIDPlay), 1);
    EXPECT_EQ(P().general()._Gold(), gold + goldDropped);
    Settle();
    EXPECT_NE(Progress::GetRaw().find(rewards.back()->ItemID()), std::string::npos)
        << "the document was saved";
}

TEST_F(RaidTest, TooLittleStaminaOrNothingDroppedSpendsAndCountsNothing)
{
    Progress::RaidStart();
    const size_t entries = P().items().entries().size();

    // Brings stamina to exactly one below the cost, whatever it was: with a cost of 5 and 20
    // stamina it adds -16, leaving 4.
    P().general()._AddStamina(Cost() - 1 - Stamina());
    ASSERT_EQ(Stamina(), Cost() - 1);
    ClearTasks();
    std::vector<ItemPtr> rewards;
    EXPECT_FALSE(Progress::Raid(LevelId, rewards));
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(Stamina(), Cost() - 1);
    EXPECT_TRUE(NoTasksCounted());
    EXPECT_EQ(P().items().entries().size(), entries);

    // Stamina is now the cost plus 9, so the next refusal can only come from the missing drops.
    P().general()._AddStamina(10);
    const int32_t stamina = Stamina();
    // The templates are valid but every count is zero, so no monster is rolled and the reward list
    // stays empty.
    raid->waves = {{1, {0, 0}}, {0, {0}}};
    EXPECT_FALSE(Progress::Raid(LevelId, rewards));
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(Stamina(), stamina) << "no stamina for a raid that drops nothing";
    EXPECT_TRUE(NoTasksCounted());
    EXPECT_EQ(P().items().entries().size(), entries);
}
