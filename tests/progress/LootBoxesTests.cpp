/*
 * Drives chests through their slots: placed in the first free one, unlocked by time, ads or gems,
 * then claimed for rewards. The fixture fixes the duration, full gem price and ad reduction, and
 * the tests move the synchronized clock relative to a remembered start, so times and prices can be
 * worked out by hand. Slots refer to chests by inventory id, which is why some tests remove or
 * alter the inventory record and check how the slot reacts. The last tests write the progress to
 * JSON, edit it and load it back to exercise the refresh done by Set.
 */
#include "progress/SampleProgressFixture.h"

#include "config/DropEntity.h"
#include "config/LootboxConfiguration.h"
#include "foundation/json/Deserializer.h"
#include "foundation/json/JSON.h"

namespace
{

using LootBoxes = Ravik::Progress::LootBoxes;
using State = Ravik::ProgressRecords::LootBoxSlotState;

Kelvo::JSON::JSONNodePtr JSONNodeOf(const std::string& text)
{
    return Kelvo::JSON::JSONNode::Parse(text);
}

struct LootBoxesTest : ProgressTest::SampleProgressFixture
{
    Engine::DateTime start;

    void SetUp() override
    {
        // The base set-up must come first, since Box() needs the loaded configuration. The start
        // is read before a test moves the clock, and the three box values are the basis of the
        // numbers expected below.
        SampleProgressFixture::SetUp();
        start = Kelvo::NetworkDateTime::UtcNow();
        auto& box = Box();
        box.unlockDuration = 3600;
        box.costGemsFullUnlock = 10;
        box.adDurationReduction = 1500;
    }
    static Ravik::LootboxConfiguration& Loot() { return *Config()->general.lootboxConfiguration; }
    static Ravik::LootboxConfiguration::BoxInfo& Box()
    {
        // The lookup returns a pointer to const, while the tests need to change the box. It is
        // dereferenced unchecked, so the loaded content must have a TypeA box.
        return const_cast<Ravik::LootboxConfiguration::BoxInfo&>(*Loot().GetLootBoxInfo(Ravik::LootBoxType::TypeA));
    }
    void At(double seconds)
    {
        // A tick is 100 nanoseconds, hence 1e7 per second. The offset counts from start, not from
        // the last call, so calls do not add up and a negative value goes back before the start.
        Kelvo::NetworkDateTime::SetSynchronizedUtc(start.AddTicks(int64_t(seconds * 1e7)));
    }
    // A TypeA chest in the inventory and the first free slot.
    ItemPtr PlaceChest()
    {
        auto chest = Give(Loaded(Data::ItemType::LootBoxA), 1);
        EXPECT_TRUE(chest && LootBoxes::SetInFirstFreeSlot(chest->Id()));
        return chest;
    }
    // With an empty key the event name alone is enough. Otherwise the search continues past events
    // of the same name whose parameter differs. The value is read as a string only after its key
    // matches, because std::get throws when the variant holds another type.
    bool Heard(const std::string& name, const std::string& key = "", const std::string& value = "") const
    {
        for (const auto& event : analytics->events)
            if (event.name == name)
            {
                if (key.empty()) return true;
                for (const auto& parameter : event.parameters)
                    if (parameter.key == key && std::get<std::string>(parameter.value) == value) return true;
            }
        return false;
    }
};

TEST_F(LootBoxesTest, TheTimeLeftAndTheOpenNowPriceFollowTheClock)
{
    PlaceChest();
    EXPECT_EQ(LootBoxes::GetState(0), State::Opening);
    struct Case
    {
        double elapsed;
        int timeLeft;
        int price;
        State state;
    };
    // The price is the full 10 gems scaled by the time left and rounded up. After 1800.4 seconds
    // 1799.6 remain, shown as 1800 and priced 5; with one second left 10 / 3600 still costs 1. At
    // 3600 the chest is ready and the price is 0.
    for (const Case& c : {Case{1800.4, 1800, 5, State::Opening}, Case{3599, 1, 1, State::Opening},
                          Case{3600, 0, 0, State::Opened}, Case{9000, 0, 0, State::Opened}})
    {
        At(c.elapsed);
        EXPECT_EQ(LootBoxes::GetTimeLeft(0), c.timeLeft) << c.elapsed;
        EXPECT_EQ(LootBoxes::OpenNowPrice(0), c.price) << c.elapsed;
        EXPECT_EQ(LootBoxes::GetState(0), c.state) << c.elapsed;
    }
    // A ready chest opened for gems costs nothing.
    const int gems = Ravik::Progress::General::Gems();
    auto rewards = LootBoxes::ClaimChestRewards(0, true);
    ASSERT_TRUE(rewards);
    // The rewards may contain gems themselves, so they are summed and allowed for; any further
    // difference in the balance would be a price charged.
    int gained = 0;
    for (const auto& item : *rewards)
        if (Ravik::Progress::Items::Source(*item)->type == Data::ItemType::Gems) gained += item->Count();
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems + gained);
}

TEST_F(LootBoxesTest, AdReductionsShortenTheWaitDownToOpened)
{
    PlaceChest();
    EXPECT_TRUE(LootBoxes::ReduceTimeWithAd(0));
    EXPECT_EQ(LootBoxes::GetTimeLeft(0), 2100);
    EXPECT_TRUE(Heard(Ravik::Analytics::AdsLootBoxBoostEvent, Ravik::Analytics::TypeParam, "TypeA"));
    // The first ad left 3600 - 1500 = 2100 seconds and the second leaves 600. The third takes off
    // more than remains, and the time left stops at 0 instead of going negative.
    EXPECT_TRUE(LootBoxes::ReduceTimeWithAd(0));
    EXPECT_TRUE(LootBoxes::ReduceTimeWithAd(0));
    EXPECT_EQ(LootBoxes::GetTimeLeft(0), 0);
    EXPECT_EQ(LootBoxes::GetState(0), State::Opened);
    EXPECT_FALSE(LootBoxes::ReduceTimeWithAd(3));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Slot NOT found for index[3]!"));
}

TEST_F(LootBoxesTest, ChestsTakeTheLowestFreeSlotAndAFullRowRollsNothing)
{
    for (int i = 0; i < 3; ++i) PlaceChest();
    // The clock has not moved since placement, so this chest is not ready and the claim has to be
    // paid in gems.
    ASSERT_TRUE(LootBoxes::ClaimChestRewards(1, true));
    EXPECT_EQ(LootBoxes::GetState(1), State::Empty);
    // Three placed and one claimed leaves two taken; with two free the row has four slots. The
    // next chest must go to the gap at index 1 before index 3.
    EXPECT_EQ(LootBoxes::FreeSlotsCount(), 2);
    auto chest = PlaceChest();
    EXPECT_EQ(LootBoxes::GetItem(1), chest);
    PlaceChest();
    EXPECT_EQ(LootBoxes::FreeSlotsCount(), 0);

    const size_t entries = P().items().entries().size();
    // The unchanged entry count afterwards shows that a full row stops the roll before a chest
    // reaches the inventory.
    EXPECT_FALSE(LootBoxes::TryGenerateTimedChest(nullptr, 1));
    EXPECT_TRUE(Heard(Ravik::Analytics::LootBoxSlotsFullEvent));
    EXPECT_EQ(P().items().entries().size(), entries);
    auto extra = Give(Loaded(Data::ItemType::LootBoxA), 1);
    EXPECT_FALSE(LootBoxes::SetInFirstFreeSlot(extra->Id()));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             Engine::Format(LootBoxes::NoFreeSlotText, extra->Id())));
}

TEST_F(LootBoxesTest, AClaimNeedsAReadyChestOrTheGemsAndGrantsBeforeItTakes)
{
    auto chest = PlaceChest();
    std::vector<Ravik::PlayerTaskType> counted;
    auto token = Ravik::Progress::OnTaskProgressCounted().Add(
        [&](Ravik::PlayerTaskType type, int32_t) { counted.push_back(type); });
    // Half the wait is over, so opening now costs 5 gems. That is why 4 gems are refused below and
    // one more is just enough.
    At(1800);
    EXPECT_FALSE(LootBoxes::ClaimChestRewards(0, false));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "TimedChest_ConsumeChestInSlot(0) NOT ready!"));
    EXPECT_EQ(LootBoxes::GetState(0), State::Opening);

    // Too few gems: nothing happens.
    P().general()._AddGems(-Ravik::Progress::General::Gems());
    P().general()._AddGems(4);
    EXPECT_FALSE(LootBoxes::ClaimChestRewards(0, true));
    EXPECT_TRUE(LootBoxes::GetItem(0));

    P().general()._AddGems(1);
    const size_t before = P().items().entries().size();
    auto rewards = LootBoxes::ClaimChestRewards(0, true);
    ASSERT_TRUE(rewards);
    EXPECT_FALSE(rewards->empty());
    EXPECT_EQ(LootBoxes::GetState(0), State::Empty);
    EXPECT_FALSE(P().items().findItemByID(chest->Id()));
    int gained = 0;
    for (const auto& item : *rewards)
        if (Ravik::Progress::Items::Source(*item)->type == Data::ItemType::Gems) gained += item->Count();
    // The 5 gems held were all spent, so what remains can only be gems from the rewards.
    EXPECT_EQ(Ravik::Progress::General::Gems(), gained);
    EXPECT_NE(std::find(counted.begin(), counted.end(), Ravik::PlayerTaskType::OpenLootBox), counted.end());
    // This is an upper bound because rewards may join stacks already held, and the chest's own
    // entry is gone.
    EXPECT_LE(P().items().entries().size(), before + rewards->size());
    // The handler writes to a local vector by reference, so it must be removed before that vector
    // goes out of scope.
    Ravik::Progress::OnTaskProgressCounted().Remove(token);
}

TEST_F(LootBoxesTest, EmptySlotsAndSlotsWhoseChestIsGoneAreRefused)
{
    // An empty slot is priced -1, which keeps it apart from a ready chest at 0.
    EXPECT_EQ(LootBoxes::OpenNowPrice(0), -1);
    const int gems = Ravik::Progress::General::Gems();
    EXPECT_FALSE(LootBoxes::ClaimChestRewards(0, true));
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems);

    auto chest = PlaceChest();
    // Removing the chest directly from the inventory leaves the slot holding an id that no longer
    // leads to an item.
    ASSERT_TRUE(P().items().removeItem(chest->Id(), 1));
    log.Clear();
    EXPECT_EQ(LootBoxes::GetState(0), State::Empty);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, Engine::Format(LootBoxes::ChestGoneText, 0, chest->Id())));
    EXPECT_FALSE(LootBoxes::ClaimChestRewards(0, true));
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems);

    // Only loot boxes go into slots.
    auto gold = Give(Loaded(Data::ItemType::EquipmentMaterial), 3);
    EXPECT_FALSE(LootBoxes::SetInFirstFreeSlot(gold->Id()));
    EXPECT_FALSE(LootBoxes::SetInFirstFreeSlot("no-such-item"));
}

// A clock that reads earlier than the timer's start counts no time: the wait
// never grows beyond the chest's duration.
TEST_F(LootBoxesTest, AClockBeforeTheStartCountsNoTime)
{
    PlaceChest();
    // Uncapped, the wait would be 4200.5 seconds and the price 12 gems; both must stay at the full
    // 3600 and 10.
    At(-600.5);
    EXPECT_EQ(LootBoxes::GetTimeLeft(0), 3600);
    EXPECT_EQ(LootBoxes::OpenNowPrice(0), 10);
}

// A slot whose chest record left the content reads Empty and would hold its
// place for good: the refresh frees it, naming the item.
TEST_F(LootBoxesTest, ASlotWhoseChestIsGoneFromTheContentIsFreedAtRefresh)
{
    auto chest = PlaceChest();
    auto other = PlaceChest();
    const int free = LootBoxes::FreeSlotsCount();
    auto document = P().ToJSON();
    auto entry = document->GetIfPresent("items")->AsObject()->GetIfPresent("items")->AsObject()->GetIfPresent(chest->Id());
    // Only the content id in the stored item is changed. The slot still points at the same
    // inventory id, but the item no longer matches any content once loaded.
    entry->AsObject()->Set("itemID", std::make_shared<Kelvo::JSON::JSONData>(std::string("retired-chest")));
    Ravik::Progress::Set(Ravik::Progress::FromText(document->ToString()), false);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, Engine::Format(LootBoxes::ChestFreedText, 0, chest->Id(),
                                                                       "retired-chest")));
    EXPECT_EQ(LootBoxes::FreeSlotsCount(), free + 1);
    EXPECT_EQ(LootBoxes::GetState(0), State::Empty);
    EXPECT_EQ(LootBoxes::GetState(1), State::Opening) << "the other chest stays";
    EXPECT_EQ(LootBoxes::GetItem(1)->Id(), other->Id());
    Settle();
    // The saved text is checked as well as the live slots, so the freed slot must not come back on
    // the next load.
    EXPECT_EQ(JSONNodeOf(Ravik::Progress::GetRaw())["lootBoxes"]["slots"]->Count(), 1);
}

TEST_F(LootBoxesTest, GeneratedChestsArriveWithTheirEventAndStoredTimersStartOnRefresh)
{
    ASSERT_TRUE(LootBoxes::TryGenerateTimedChest(nullptr, 1));
    auto chest = LootBoxes::GetItem(0);
    ASSERT_TRUE(chest);
    EXPECT_TRUE(Heard(Ravik::Analytics::LootBoxReceivedEvent, Ravik::Analytics::BoxIdParam, chest->ItemID()));

    // A stored slot whose timer has not started: the refresh starts it.
    auto document = P().ToJSON();
    const std::string stored = document->GetIfPresent("lootBoxes")->ToString();
    // The first 30 characters end at the opening quote of the chest id, which pins the stored key
    // names and their order but not the id, which varies.
    EXPECT_EQ(stored.substr(0, 30), R"({"slots":{"0":{"chestItemID":")");
    auto slot = document->GetIfPresent("lootBoxes")->AsObject()->GetIfPresent("slots")->AsObject()->GetIfPresent("0");
    // A start time of 0 marks a timer that has not started.
    slot->AsObject()->Set("unlockStartTime", std::make_shared<Kelvo::JSON::JSONData>(int32_t(0)));
    auto loaded = Ravik::Progress::FromText(document->ToString());
    ASSERT_TRUE(loaded);
    Ravik::Progress::Set(loaded, false);
    EXPECT_EQ(LootBoxes::GetState(0), State::Opening);
    // Starting is refused on a running timer, which confirms that the refresh in Set already
    // started it.
    EXPECT_FALSE(LootBoxes::StartChestOpen(0)) << "already started";
}

} // namespace
