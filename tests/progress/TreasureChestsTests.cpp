/*
 * These tests open treasure chests in the Free, Gems, Ad and Key modes and check what each takes,
 * grants and reports. Cooldowns run on the network clock, which the fixture moves relative to the
 * time noted in SetUp. To get predictable drops, tests edit the shop settings in the loaded
 * configuration and then call Open, which fills the fixture's reward list. A refused opening is
 * recognised by its false result and its log text.
 */
#include "progress/SampleProgressFixture.h"

#include "config/DropEntity.h"
#include "config/ShopConfiguration.h"
#include "foundation/json/Deserializer.h"

namespace
{

using Ravik::TreasureChestAvailabilityMode;
using Ravik::TreasureChestType;
using Chests = Ravik::Progress::TreasureChests;

struct TreasureChestsTest : ProgressTest::SampleProgressFixture
{
    // Network time noted once the sample player is ready. At counts from here, so calls to it
    // don't add up: At(86400) after At(86399) is one second later, not two days.
    Engine::DateTime start;

    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        start = Kelvo::NetworkDateTime::UtcNow();
    }
    // A tick is 100 nanoseconds, so one second is 1e7 ticks and At(86400) adds 864000000000.
    void At(double seconds) { Kelvo::NetworkDateTime::SetSynchronizedUtc(start.AddTicks(int64_t(seconds * 1e7))); }
    // Returns the live settings, so an edit applies to the next opening. A missing chest throws,
    // which fails the test.
    static Ravik::ShopConfiguration::TreasureChestInfo& Info(TreasureChestType type)
    {
        for (auto& info : Config()->general.shopConfiguration->treasureChests)
            if (info.type == type) return info;
        throw std::runtime_error("no chest");
    }
    // A table that always drops five gold.
    static Data::RecordRef<Data::DropEntity> GoldTable()
    {
        // A drop chance of 1 and equal minimum and maximum amounts take the randomness out, so two
        // of these tables give exactly 10 gold.
        return Kelvo::JSON::Deserializer::Deserialize<Data::DropEntity>(std::string_view(
            R"({"id":"gold5","items":[{"mode":0,"itemType":20,"dropChance":1,"dropAmmountMin":5,"dropAmmountMax":5}]})"));
    }
    bool Heard(const std::string& name, const std::string& value) const
    {
        // The key is compared before the value is read as text, so parameters that hold other
        // types are skipped without throwing.
        for (const auto& event : analytics->events)
            if (event.name == name)
                for (const auto& parameter : event.parameters)
                    if (parameter.key == Ravik::Analytics::TypeParam && std::get<std::string>(parameter.value) == value)
                        return true;
        return false;
    }
    // Filled by Open. A successful opening replaces the earlier content: the Ad opening below
    // leaves one entry where the Gems opening had left two.
    std::vector<ItemPtr> rewards;
};

TEST_F(TreasureChestsTest, ANewPlayersRefreshStartsTheCooldownsOfTheFirstTwoChestsOnly)
{
    const auto& seeded = P().treasureChests().LastFreeOpened();
    EXPECT_TRUE(seeded.contains(TreasureChestType::TypeA));
    EXPECT_TRUE(seeded.contains(TreasureChestType::TypeB));
    EXPECT_FALSE(seeded.contains(TreasureChestType::TypeC));
    // The refresh in the set-up has already written both start times, so a second one has nothing
    // to change.
    EXPECT_FALSE(P().treasureChests().refresh());
    EXPECT_EQ(Chests::GetTimeLeftForFreeChest(TreasureChestType::TypeA), 86400);
    // Without a start time there is no wait, so this chest is free at once.
    EXPECT_EQ(Chests::GetTimeLeftForFreeChest(TreasureChestType::TypeC), 0);
    EXPECT_TRUE(Chests::HasFreeChest());
    EXPECT_TRUE(Chests::Open(TreasureChestType::TypeC, TreasureChestAvailabilityMode::Free, rewards));
    // TypeA is cooling down, TypeB can't be opened free, and TypeC has just begun its own
    // cooldown.
    EXPECT_FALSE(Chests::HasFreeChest());
}

TEST_F(TreasureChestsTest, TheFreeOpeningWaitsForItsCooldownAndANeverFreeChestIsNeverFree)
{
    // -1 means never free and differs from 0, which means ready now. TypeB gets it although the
    // refresh recorded a start time for it.
    EXPECT_EQ(Chests::GetTimeLeftForFreeChest(TreasureChestType::TypeB), -1);
    EXPECT_FALSE(Chests::Open(TreasureChestType::TypeB, TreasureChestAvailabilityMode::Free, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "OpenChest(TypeB) NOT ready!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "OpenTreasureChest(TypeB, Free) can't open free!"));

    // One second short of the 86400 second cooldown is still refused; the exact second is
    // accepted.
    At(86399);
    EXPECT_FALSE(Chests::Open(TreasureChestType::TypeA, TreasureChestAvailabilityMode::Free, rewards));
    At(86400);
    EXPECT_TRUE(Chests::Open(TreasureChestType::TypeA, TreasureChestAvailabilityMode::Free, rewards));
    EXPECT_FALSE(rewards.empty());
    // The free opening restarts the full cooldown from the current time.
    EXPECT_EQ(Chests::GetTimeLeftForFreeChest(TreasureChestType::TypeA), 86400);
}

TEST_F(TreasureChestsTest, GemsOpeningsKeepTheDropsAsTheyFellTheOthersStackThem)
{
    Info(TreasureChestType::TypeB).dropEntities = {GoldTable(), GoldTable()};
    Info(TreasureChestType::TypeB).costGems = 20;
    P().general()._AddGems(100);
    const int gems = Ravik::Progress::General::Gems();
    const int gold = Ravik::Progress::General::Gold();
    ASSERT_TRUE(Chests::Open(TreasureChestType::TypeB, TreasureChestAvailabilityMode::Gems, rewards));
    // Both tables drop 5 gold. A Gems opening lists them as two rewards of 5, while the Ad opening
    // below merges them into one reward of 10. The player gains 10 gold either way.
    EXPECT_EQ(rewards.size(), 2u);
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems - 20);
    EXPECT_EQ(Ravik::Progress::General::Gold(), gold + 10);
    EXPECT_TRUE(Heard(Ravik::Analytics::OpenTreasureChestForGemsEvent, "typeb"));

    ASSERT_TRUE(Chests::Open(TreasureChestType::TypeB, TreasureChestAvailabilityMode::Ad, rewards));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]->Count(), 10);
    EXPECT_TRUE(Heard(Ravik::Analytics::AdsOpenTreasureChestEvent, "typeb"));

    // Adding the negated balance plus 19 leaves exactly 19 gems, one below the price of 20.
    P().general()._AddGems(-Ravik::Progress::General::Gems() + 19);
    EXPECT_FALSE(Chests::Open(TreasureChestType::TypeB, TreasureChestAvailabilityMode::Gems, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "OpenTreasureChest(TypeB, Gems) not enough gems!"));
    EXPECT_EQ(Ravik::Progress::General::Gems(), 19);
}

TEST_F(TreasureChestsTest, AKeyOpeningTakesTheKeyOnlyWhenItGrants)
{
    EXPECT_FALSE(Chests::Open(TreasureChestType::TypeA, TreasureChestAvailabilityMode::Key, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "OpenTreasureChest(TypeA, Key) does NOT have a key!"));

    Info(TreasureChestType::TypeA).dropEntities = {GoldTable()};
    auto key = Give(Loaded(Data::ItemType::TreasureKeyA), 1);
    std::vector<Ravik::PlayerTaskType> counted;
    // The handler writes to a local vector by reference, so it has to be removed before that
    // vector goes out of scope.
    auto token = Ravik::Progress::OnTaskProgressCounted().Add(
        [&](Ravik::PlayerTaskType type, int32_t) { counted.push_back(type); });
    ASSERT_TRUE(Chests::Open(TreasureChestType::TypeA, TreasureChestAvailabilityMode::Key, rewards));
    // The only key was used, so the item is gone rather than kept with a count of zero.
    EXPECT_FALSE(Ravik::Progress::Items::FindItemByItemType(Data::ItemType::TreasureKeyA));
    EXPECT_EQ(std::count(counted.begin(), counted.end(), Ravik::PlayerTaskType::OpenLootChest), 1);
    Ravik::Progress::OnTaskProgressCounted().Remove(token);

    // An opening that drops nothing keeps the key.
    Give(Loaded(Data::ItemType::TreasureKeyA), 1);
    // With no drop tables there is nothing to grant. The key must survive that, so it may be taken
    // only once the drops are known.
    Info(TreasureChestType::TypeA).dropEntities = {};
    EXPECT_FALSE(Chests::Open(TreasureChestType::TypeA, TreasureChestAvailabilityMode::Key, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "OpenTreasureChest(TypeA, Key) nothing dropped!"));
    auto held = Ravik::Progress::Items::FindItemByItemType(Data::ItemType::TreasureKeyA);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Count(), 1);
    (void)key;
}

TEST_F(TreasureChestsTest, AChestWithoutSettingsAndAnUnknownModeAreRefused)
{
    auto& list = Config()->general.shopConfiguration->treasureChests;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto& info) { return info.type == TreasureChestType::TypeC; }),
               list.end());
    EXPECT_FALSE(Chests::Open(TreasureChestType::TypeC, TreasureChestAvailabilityMode::Ad, rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "OpenTreasureChest(TypeC) the shop has no settings for this chest!"));
    // A chest missing from the shop reads like one that is never free, so it can't appear ready.
    EXPECT_EQ(Chests::GetTimeLeftForFreeChest(TreasureChestType::TypeC), -1);
    // 9 matches none of the modes; the call is refused and the number goes to the log.
    EXPECT_FALSE(Chests::Open(TreasureChestType::TypeA, TreasureChestAvailabilityMode(9), rewards));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "OpenTreasureChest. Availability[9] Unimplemented!"));
}

} // namespace
