/*
 * Checks the player's monster records against the sample bestiary: meeting a monster, claiming its
 * one-time gem reward, and what reaches the saved document. The static functions change the
 * records in memory, and a save follows later, so the tests call Settle before they read the
 * stored text. A reward counts as waiting only for a monster that a chapter lists, that has been
 * met and that is still unpaid.
 */
#include "progress/SampleProgressFixture.h"

#include "config/Monster.h"
#include "config/levels/BestiaryConfiguration.h"
#include "config/levels/StaticConfiguration.h"

namespace
{

using Monsters = Ravik::Progress::Monsters;

// The sample bestiary: one chapter, the dragon (its boss) and the 41 other monsters its waves bring.
constexpr const char* Dragon = "033247f5-19f9-5238-a413-370a6a7277f3";
constexpr const char* Goblin = "4d8250f9-4257-5deb-bd50-a4a6280fe414";
constexpr const char* FrostTower = "4d2f1449-d5ba-558d-98a5-ee726acf2ae7";

struct BestiaryTest : ProgressTest::SampleProgressFixture
{
    static const Ravik::BestiaryConfiguration& Bestiary()
    {
        return *Config()->general.staticConfiguration->bestiary;
    }
    static Kelvo::JSON::JSONNodePtr Stored(const std::string& id)
    {
        // Reads the raw saved text and not the live records, so it shows what the last finished
        // save wrote. The result is empty for an id without an entry.
        return Kelvo::JSON::JSONNode::Parse(Ravik::Progress::GetRaw())["monsters"]["monsters"]->AsObject()
            ->GetIfPresent(id);
    }
};

TEST_F(BestiaryTest, BossesAndMonstersPayTheirGemsOnce)
{
    ASSERT_TRUE(Bestiary().HasMonster(Dragon));
    struct Case
    {
        const char* id;
        int32_t gems;
    };
    for (const Case& c : {Case{Dragon, 50}, Case{Goblin, 20}})
    {
        SCOPED_TRACE(c.id);
        const int32_t before = P().general()._Gems();
        std::vector<ItemPtr> rewards;
        ASSERT_TRUE(Monsters::ClaimRewardForMonster(c.id, rewards));
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_EQ(rewards[0]->Count(), c.gems);
        EXPECT_EQ(P().general()._Gems(), before + c.gems);
        EXPECT_TRUE(Monsters::IsMonsterRewardClaimed(c.id));

        // The second claim gets the filled list of the first one: it must empty the list, log the
        // refusal and leave the gems alone.
        EXPECT_FALSE(Monsters::ClaimRewardForMonster(c.id, rewards));
        EXPECT_TRUE(rewards.empty());
        EXPECT_TRUE(log.Contains(Engine::Format(Monsters::AlreadyClaimedText, c.id)));
        EXPECT_EQ(P().general()._Gems(), before + c.gems);
    }
    Settle();
    // Claiming does not depend on having met the monster, and does not mark it as met either.
    EXPECT_EQ(Stored(Dragon)->ToString(), R"({"discovered":false,"rewardClaimed":true})");

    // No definition of that id: nothing paid, the flag stays clear.
    std::vector<ItemPtr> rewards;
    EXPECT_FALSE(Monsters::ClaimRewardForMonster("no-such-monster", rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Monsters::NotFoundText, "no-such-monster")));
    EXPECT_FALSE(Monsters::IsMonsterRewardClaimed("no-such-monster"));
}

TEST_F(BestiaryTest, OnlyListedMonstersMetAndUnpaidAwaitAReward)
{
    EXPECT_FALSE(Monsters::HasUnclaimedRewards());
    // A tower unit is met in battles too, but no chapter lists it.
    Monsters::SetMonsterDiscovered(FrostTower);
    EXPECT_TRUE(Monsters::IsMonsterDiscovered(FrostTower));
    EXPECT_FALSE(Monsters::HasUnclaimedRewards());

    Monsters::SetMonsterDiscovered(Goblin);
    EXPECT_TRUE(Monsters::HasUnclaimedRewards());
    std::vector<ItemPtr> rewards;
    ASSERT_TRUE(Monsters::ClaimRewardForMonster(Goblin, rewards));
    EXPECT_FALSE(Monsters::HasUnclaimedRewards());

    // Clears the claimed flags but not the discovered ones, so the goblin, already met, has a
    // reward waiting again.
    P().monsters().resetRewardsClaimed();
    EXPECT_TRUE(Monsters::HasUnclaimedRewards());
}

TEST_F(BestiaryTest, QueriesCreateEntriesTheNextSaveStores)
{
    EXPECT_FALSE(Monsters::IsMonsterDiscovered(Goblin));
    EXPECT_FALSE(Monsters::IsMonsterRewardClaimed(Dragon));
    Settle();
    EXPECT_FALSE(Stored(Goblin)) << "a query does not save";

    // This real change triggers a save, and a save writes the whole set of records. The goblin
    // entry that the query above created in memory is therefore stored along with the dragon's.
    Monsters::SetMonsterDiscovered(Dragon);
    Settle();
    ASSERT_TRUE(Stored(Goblin));
    EXPECT_EQ(Stored(Goblin)->ToString(), R"({"discovered":false,"rewardClaimed":false})");
    EXPECT_EQ(Stored(Dragon)->ToString(), R"({"discovered":true,"rewardClaimed":false})");

    // Discovering it again saves nothing (the entry asked about since stays out).
    EXPECT_FALSE(Monsters::IsMonsterDiscovered(FrostTower));
    Monsters::SetMonsterDiscovered(Dragon);
    Settle();
    EXPECT_FALSE(Stored(FrostTower));
}

TEST_F(BestiaryTest, UnlockAllWalksTheChaptersBossFirst)
{
    Monsters::UnlockAllMonsters();
    std::vector<std::string> order;
    for (const auto& [id, info] : P().monsters().Entries())
    {
        EXPECT_TRUE(info.discovered) << id;
        order.push_back(id);
    }
    std::vector<std::string> expected;
    for (const auto& chapter : Bestiary().chapters)
    {
        expected.push_back(chapter.boss.Get()->id);
        for (const auto& monster : chapter.monsters) expected.push_back(monster.Get()->id);
    }
    // Comparing whole lists checks the order and also rules out missing, extra or repeated
    // entries. It relies on Entries() giving the records in the order they were created.
    EXPECT_EQ(order, expected);
    ASSERT_EQ(expected.size(), 42u);
    EXPECT_EQ(expected.front(), Dragon);
    Settle();
    EXPECT_EQ(Stored(Goblin)->ToString(), R"({"discovered":true,"rewardClaimed":false})");
}

} // namespace
