/*
 * Checks the rewards for completed levels: which entries are open, what a claim grants and
 * records, and how running indexes map onto the configured lists. The tests complete levels,
 * sometimes reshape the loaded configuration, and then call the static reward methods, which read
 * both. Each difficulty has a free and a paid track, and a track's state is one number, the last
 * received index, with -1 for none. A claim therefore names the index to reach and takes
 * everything after the stored one. The last parameter of the reward calls chooses the free track
 * when true.
 */
#include "progress/SampleProgressFixture.h"

#include "config/BattlePassMaster.h"
#include "config/ProgressRewardsConfiguration.h"
#include "config/levels/StaticConfiguration.h"
#include "progress/storage/ProgressRewardsStorage.h"
#include "progress/storage/RewardStorageFile.h"

namespace
{

using Rewards = Ravik::Progress::ProgressRewards;
using Ravik::ProgressDifficulty;
using Configuration = Ravik::ProgressRewardsConfiguration;

struct ProgressRewardsTest : ProgressTest::SampleProgressFixture
{
    // Gives the loaded configuration itself and not a copy, so a change made through it is what
    // the reward methods see.
    static Configuration& Tracks() { return *Config()->general.staticConfiguration->progressRewards; }
    static void Complete(std::initializer_list<const char*> levels)
    {
        for (const char* level : levels) P().quests().levelMarkCompleted(level, true);
    }
    // Indexes in the order the claim events were sent, so a test can check the sequence as well as
    // the set. std::get throws if an index parameter holds anything but an int64_t.
    std::vector<int64_t> ClaimIndexes() const
    {
        std::vector<int64_t> indexes;
        for (const auto& event : analytics->events)
            if (event.name == Ravik::Analytics::ClaimProgressRewardEvent)
                for (const auto& parameter : event.parameters)
                    if (parameter.key == Ravik::Analytics::IndexParam) indexes.push_back(std::get<int64_t>(parameter.value));
        return indexes;
    }
    // Builds a list of free gold entries whose counts run from 1, so a returned count tells which
    // position within the list was hit. The paid side is left at its defaults.
    static Configuration::ProgressRewardsList List(const std::string& id, ProgressDifficulty difficulty, int setIndex,
                                                   int entries)
    {
        Configuration::ProgressRewardsList list;
        list.id = id;
        list.difficulty = difficulty;
        list.setIndex = setIndex;
        for (int e = 0; e < entries; ++e)
        {
            Configuration::ProgressRewards entry;
            entry.itemFree.itemID = Used(Data::ItemType::Gold)->id;
            entry.itemFree.count = e + 1;
            list.items.push_back(entry);
        }
        return list;
    }
};

TEST_F(ProgressRewardsTest, ANewPlayerHasNothingAndOneCompletedLevelGivesExactlyItsEntry)
{
    // A track with nothing received has no member at all; the -1 that ReceivedIndex gives for it
    // is not stored.
    EXPECT_NE(P().ToJSON()->ToString().find(R"("progressRewards":{"progressFree":{},"progressPaid":{}})"),
              std::string::npos);
    EXPECT_FALSE(Rewards::HasRewardsAny());
    Complete({"c01_normal_01"});
    EXPECT_TRUE(Rewards::HasRewardsForDifficulty(ProgressDifficulty::Normal));
    EXPECT_TRUE(Rewards::IsUnlockedAtIndex(ProgressDifficulty::Normal, 0, true));
    // Indexes count from 0, so one completed level opens index 0 and nothing further.
    EXPECT_FALSE(Rewards::IsUnlockedAtIndex(ProgressDifficulty::Normal, 1, true));
    std::vector<ItemPtr> items;
    ASSERT_TRUE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 0, true, items));
    ASSERT_EQ(items.size(), 1u);
    const auto& entry = Tracks().GetFirst(ProgressDifficulty::Normal)->items[0].itemFree;
    EXPECT_EQ(items[0]->ItemID(), entry.itemID);
    EXPECT_EQ(items[0]->Count(), entry.count);
    EXPECT_TRUE(Engine::Guid::IsGuidText(items[0]->Id()));
    EXPECT_TRUE(Rewards::IsReceivedAtIndex(ProgressDifficulty::Normal, 0, true));
    EXPECT_EQ(Rewards::GetLastLevelUnlockedByDifficulty(ProgressDifficulty::Normal), 0);
    // The key is the difficulty as a number, 0 for Normal, and the value is the last received
    // index. Here both are 0, so the member's presence is what marks the first entry as received.
    EXPECT_NE(P().ToJSON()->ToString().find(R"("progressRewards":{"progressFree":{"0":0},"progressPaid":{}})"),
              std::string::npos);
    // The paid track of that level is still to claim.
    EXPECT_TRUE(Rewards::HasRewardsForDifficulty(ProgressDifficulty::Normal));
}

TEST_F(ProgressRewardsTest, AClaimTakesEveryEntryAfterTheReceivedIndexUpToTheCompletedLevels)
{
    // Five levels across two chapters form one running sequence for the difficulty, so they open
    // indexes 0 to 4.
    Complete({"c01_normal_01", "c01_normal_02", "c01_normal_03", "c02_normal_01", "c02_normal_02"});
    std::vector<ItemPtr> items;
    // Naming index 1 takes entries 0 and 1 together and leaves 1 as the received index.
    ASSERT_TRUE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 1, true, items));
    // Drops the events of the first claim, so ClaimIndexes below shows the second one alone.
    analytics->events.clear();
    const int32_t gold = Ravik::Progress::General::Gold();
    ASSERT_TRUE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 4, true, items));
    const auto& entries = Tracks().GetFirst(ProgressDifficulty::Normal)->items;
    // Received index 1 and target 4 leave entries 2, 3 and 4. They reach the player as one merged
    // item, yet each entry still sends its own claim event.
    const int32_t expected = entries[2].itemFree.count + entries[3].itemFree.count + entries[4].itemFree.count;
    ASSERT_EQ(items.size(), 1u) << "the gold entries merge";
    EXPECT_EQ(items[0]->Count(), expected);
    EXPECT_EQ(Ravik::Progress::General::Gold(), gold + expected);
    EXPECT_EQ(ClaimIndexes(), (std::vector<int64_t>{2, 3, 4}));
    EXPECT_EQ(Rewards::GetLastLevelUnlockedByDifficulty(ProgressDifficulty::Normal), 4);

    log.Clear();
    // Index 3 lies below the received index 4, so it counts as consumed although no claim ever
    // named it.
    EXPECT_FALSE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 3, true, items));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(Rewards::AlreadyConsumedText, "Normal", 3, true)));
    // Level 5 is not completed: refused, nothing moves.
    EXPECT_FALSE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 5, true, items));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Rewards::NotReachedText, "Normal", 5, true)));
    // The list still held the gold of the successful claim before these calls; a refused claim
    // empties it, so a caller cannot take old items for new ones.
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(Rewards::GetLastLevelUnlockedByDifficulty(ProgressDifficulty::Normal), 4);
}

TEST_F(ProgressRewardsTest, LevelsBeyondTheConfiguredEntriesRaiseTheFreeTestButCannotBeClaimed)
{
    // Leaves two entries for three completed levels. Position 0 of the configuration has to be the
    // Normal list for this to work.
    Tracks().rewardsPerDifficulty[0].items.resize(2);
    Complete({"c01_normal_01", "c01_normal_02", "c01_normal_03"});
    std::vector<ItemPtr> items;
    ASSERT_TRUE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 1, true, items));
    ASSERT_TRUE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 1, false, items));
    // The free test compares the received index with the completed levels and ignores the number
    // of entries: 1 is below 3 - 1 = 2, so a reward is announced that the claim of index 2 then
    // refuses.
    EXPECT_TRUE(Rewards::HasRewardsForDifficulty(ProgressDifficulty::Normal)) << "free: 1 < 3 - 1";
    Rewards& record = P().progressRewards();
    EXPECT_EQ(record.ReceivedIndex(ProgressDifficulty::Normal, false), 1);
    EXPECT_FALSE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 2, true, items));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Rewards::NotReachedText, "Normal", 2, true)));
    EXPECT_EQ(record.ReceivedIndex(ProgressDifficulty::Normal, true), 1);

    // The paid test is capped by the entries: with the free track at the
    // last completed level (a stored document), nothing is waiting.
    auto document = P().ToJSON();
    // Free is now 2, which is not below 3 - 1 = 2. Paid stays at 1, and with two entries its limit
    // is 2 - 1 = 1, so it has nothing waiting either. No claim could bring free to 2 here, hence
    // the edited document.
    document->Set("progressRewards",
                  Kelvo::JSON::JSONNode::Parse(R"({"progressFree":{"0":2},"progressPaid":{"0":1}})"));
    Ravik::Progress::Set(Ravik::Progress::FromText(document->ToString()), false);
    EXPECT_FALSE(Rewards::HasRewardsForDifficulty(ProgressDifficulty::Normal));
}

TEST_F(ProgressRewardsTest, ARefusedGrantLeavesTheReceivedIndex)
{
    // An id that no item has makes the grant fail after the level check has passed, a different
    // refusal from the two above.
    Tracks().rewardsPerDifficulty[0].items[0].itemPaid.itemID = "no-such-item";
    Complete({"c01_normal_01"});
    std::vector<ItemPtr> items;
    EXPECT_FALSE(Rewards::ConsumeReward(ProgressDifficulty::Normal, 0, false, items));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(Rewards::AddFailedText, "Normal", 0, false)));
    // Neither the index nor an event may record a claim whose items were not added; otherwise the
    // reward would be lost to the player.
    EXPECT_EQ(P().progressRewards().ReceivedIndex(ProgressDifficulty::Normal, false), -1);
    EXPECT_TRUE(ClaimIndexes().empty());
}

TEST_F(ProgressRewardsTest, RunningIndexesCountAcrossTheListsOfADifficulty)
{
    // The Nightmare list stands between the Normal ones to show that a running index passes over
    // lists of other difficulties. Normal then covers indexes 0 to 29 and Nightmare 0 to 9.
    Tracks().rewardsPerDifficulty = {List("n0", ProgressDifficulty::Normal, 0, 10),
                                     List("m0", ProgressDifficulty::Nightmare, 0, 10),
                                     List("n1", ProgressDifficulty::Normal, 1, 10),
                                     List("n2", ProgressDifficulty::Normal, 2, 10)};
    // Three and not four, since m0 shares set 0 with n0.
    EXPECT_EQ(Tracks().SetsCount(), 3);
    // n0 uses up indexes 0 to 9, so 10 is the first entry of n1, which is also why its count below
    // is 1.
    EXPECT_EQ(Tracks().FindListByItemIndex(ProgressDifficulty::Normal, 10)->id, "n1");
    // The result counts from 1, unlike the setIndex of a list: index 10 lies in n1, whose setIndex
    // is 1, and gives 2.
    EXPECT_EQ(Tracks().GetSetIndexByRewardIndex(10), 2);
    EXPECT_EQ(Tracks().GetSetIndexByRewardIndex(29), 3);
    EXPECT_EQ(Tracks().GetProgressRewardItem(ProgressDifficulty::Normal, 10, true)->Count(), 1);
    EXPECT_EQ(Tracks().GetProgressRewardItem(ProgressDifficulty::Nightmare, 9, true)->Count(), 10);
    log.Clear();
    // The first index past the end in both cases: 30 with three sets of ten, 10 with the single
    // Nightmare list. A failed lookup answers -1 or null and logs one error, which the list below
    // checks in order.
    EXPECT_EQ(Tracks().GetSetIndexByRewardIndex(30), -1);
    EXPECT_EQ(Tracks().GetProgressRewardItem(ProgressDifficulty::Nightmare, 10, false), nullptr);
    EXPECT_EQ(Tracks().FindListByItemIndex(ProgressDifficulty::Hell, 0), nullptr);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{Engine::Format(Configuration::SetIndexNotFoundText, 30),
                                        Engine::Format(Configuration::RewardItemText, "Nightmare", 10, false),
                                        Engine::Format(Configuration::FindListByItemIndexText, "Hell", 0)}));
}

TEST_F(ProgressRewardsTest, TheLastReachedListOpensWithTheFirstLevelOfItsSetsFirstChapter)
{
    // Eleven chapter slots: positions 0 and 10 hold chapter 1, position 5 chapter 2.
    auto& questline = Config()->quests.questline;
    // Copied before the clear below, which destroys the elements.
    const auto first = questline[0];
    const auto second = questline[1];
    questline.clear();
    for (int i = 0; i < 11; ++i) questline.push_back(i == 5 ? second : first);
    // With five chapters to a set, sets 0, 1 and 2 begin at positions 0, 5 and 10.
    Tracks().rewardsPerDifficulty = {List("m0", ProgressDifficulty::Nightmare, 0, 3),
                                     List("m1", ProgressDifficulty::Nightmare, 1, 3),
                                     List("m2", ProgressDifficulty::Nightmare, 2, 3)};
    log.Clear();
    // Nightmare has no list that is open from the start, so without a completed level the answer
    // is null and an error is logged.
    EXPECT_EQ(Rewards::GetLastReachedList(ProgressDifficulty::Nightmare), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(Configuration::LastReachedListText, "Nightmare")));
    // Position 5 holds chapter 2, so its first level opens set 1. Sets 0 and 2 begin with chapter
    // 1, which is not completed, and m1 is the answer.
    Complete({"c02_nightmare_01"});
    ASSERT_NE(Rewards::GetLastReachedList(ProgressDifficulty::Nightmare), nullptr);
    EXPECT_EQ(Rewards::GetLastReachedList(ProgressDifficulty::Nightmare)->id, "m1");

    // The set size is the configured one.
    questline = {first, second};
    // With one chapter to a set, set 1 begins at position 1, where chapter 2 now stands, so the
    // same level leads to m1 by another route.
    Tracks().chaptersPerSet = 1;
    Tracks().rewardsPerDifficulty = {List("n0", ProgressDifficulty::Normal, 0, 3),
                                     List("m0", ProgressDifficulty::Nightmare, 0, 3),
                                     List("m1", ProgressDifficulty::Nightmare, 1, 3)};
    // Completions are kept by quest id, which names the chapter's position.
    Complete({"c02_nightmare_01"});
    ASSERT_NE(Rewards::GetLastReachedList(ProgressDifficulty::Nightmare), nullptr);
    EXPECT_EQ(Rewards::GetLastReachedList(ProgressDifficulty::Nightmare)->id, "m1");
    ASSERT_NE(Rewards::GetLastReachedList(ProgressDifficulty::Normal), nullptr);
    EXPECT_EQ(Rewards::GetLastReachedList(ProgressDifficulty::Normal)->id, "n0") << "Normal set 0 is always reached";
}

TEST_F(ProgressRewardsTest, TheUnusedFileCacheKeepsItsStoredForm)
{
    using Ravik::ProgressRewardsStorage;
    // Starts from an empty cache, so the stored text below holds just the one reward added here.
    ProgressRewardsStorage::ClearStorage();
    auto item = std::make_shared<Item>();
    item->SetItemID(Used(Data::ItemType::Gold)->id);
    item->SetCount(7);
    ProgressRewardsStorage::instance().rewards[ProgressDifficulty::Nightmare][3] = item;
    ProgressRewardsStorage::instance().Save();
    // Save does not leave the file on disk at once; this flushes it and waits for the writer
    // before the file is read back.
    ProgressTest::StorageWritten();
    const auto stored = Ravik::RewardStorageFile::Decode(ReadText(Ravik::RewardStorageFile::FullPath(ProgressRewardsStorage::FileName)));
    // Difficulty and index become text keys, "1" for Nightmare and "3", and the item is written
    // with its item id and count, without an instance id.
    EXPECT_EQ(stored, R"({"rewards":{"1":{"3":{"itemID":")" + item->ItemID() + R"(","count":7}}}})");
    // Compares pointers: the cache hands out the very item that was put in.
    EXPECT_EQ(Rewards::GetProgressReward(ProgressDifficulty::Nightmare, 3), item);
    EXPECT_EQ(ProgressRewardsStorage::RewardsCount(ProgressDifficulty::Nightmare), 1);
    // Clears both sides, the file and the cached entries, as the two checks below show.
    ProgressRewardsStorage::ClearStorage();
    EXPECT_FALSE(Engine::AppStorage::Data().FileExists(ProgressRewardsStorage::FileName));
    EXPECT_EQ(Rewards::GetProgressReward(ProgressDifficulty::Nightmare, 3), nullptr);
}

} // namespace

namespace
{

// The sample content (its texts are checked by the content build): every item
// the reward tracks give is a catalogue item, the progress tracks cover the
// sample levels, and the seasons sit around the tests' clock.
TEST_F(ProgressRewardsTest, TheSampleTracksGiveCatalogueItemsAndCoverTheSampleLevels)
{
    // An entry passes when it gives at least one of an item that the catalogue can resolve; an
    // entry left at its defaults would fail on this.
    auto known = [](const Ravik::ProgressItems::ItemU& plain)
    { return plain.count > 0 && Ravik::Progress::Items::Source(Item(plain)) != nullptr; };
    const auto& master = *Config()->general.battlePassMaster;
    ASSERT_EQ(master.battlePasses.size(), 2u);
    const int64_t now = Kelvo::NetworkDateTime::UtcNow().Ticks();
    // These two depend on the clock set for the tests: the first season must lie before that
    // instant and the second around it. Changing the seasons' dates or the clock means checking
    // both.
    EXPECT_TRUE(master.battlePasses[0].HasEndedAt(now));
    EXPECT_TRUE(master.battlePasses[1].IsActiveAt(now));
    for (const auto& season : master.battlePasses)
    {
        EXPECT_EQ(season.rewards.size(), 10u);
        for (const auto& step : season.rewards)
            EXPECT_TRUE(known(step.itemFree) && known(step.itemPaid)) << season.id;
    }
    std::optional<Ravik::BattlePassMaster::Intersections> overlaps;
    EXPECT_FALSE(master.CheckDateTimeIntersections(overlaps));
    for (const auto difficulty : {ProgressDifficulty::Normal, ProgressDifficulty::Nightmare})
    {
        // One entry for each level: fewer would leave completed levels without a reward to claim,
        // more would leave entries that no level opens.
        EXPECT_EQ(Tracks().EntriesCount(difficulty), Rewards::GetDifficultyLevelsCount(difficulty));
    }
    for (const auto& list : Tracks().rewardsPerDifficulty)
        for (const auto& entry : list.items) EXPECT_TRUE(known(entry.itemFree) && known(entry.itemPaid)) << list.id;
    EXPECT_EQ(Tracks().ChaptersPerSet(), 5);
    // Nothing is completed here, so the answer is Normal's first list, which needs no level.
    EXPECT_EQ(Rewards::GetLastReachedList(ProgressDifficulty::Normal), Tracks().GetFirst(ProgressDifficulty::Normal));
}

} // namespace
