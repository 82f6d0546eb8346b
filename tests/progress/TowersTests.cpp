/*
 * These tests check tower ownership, selection, tower pack purchases, the delay of the pack popup
 * and the loading of pack media against the sample configuration. Ownership of a purchaseable
 * tower follows from a token in the player's items, so the tests give or remove tokens and then
 * ask the static Towers queries. Saving is checked by calling Settle first and then reading the
 * flush count or the progress text. The popup's last shown time and the device clock are static
 * state, which the fixture resets so that one test can't decide another's result.
 */
#include "progress/SampleProgressFixture.h"

#include "config/offers/TowerPacksConfiguration.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/DeviceClock.h"

using namespace ProgressTest;
using Towers = Ravik::Progress::Towers;
using Ravik::InappId;
using Ravik::TowerPack;
using Ravik::TowerPacksConfiguration;
using Engine::StoredSettings;

namespace
{

struct TowersTest : SampleProgressFixture
{
    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        // The last shown time is kept in memory as well as in the settings, so a value left by an
        // earlier test in this process would otherwise hide the stored text from this one.
        TowerPacksConfiguration::ForgetLastShown();
    }
    void TearDown() override
    {
        TowerPacksConfiguration::ForgetLastShown();
        // A popup test fixes the device clock in 2025 and moves it by hand. Without this reset,
        // later tests would go on running at that time.
        Engine::DeviceClock::ResetSource();
        SampleProgressFixture::TearDown();
    }

    // The content tower id of the configuration entry with that entry id.
    static std::string Tid(const std::string& entryId)
    {
        for (const auto& entry : Config()->towers.towers)
            if (entry.id == entryId) return entry.TowerAsset()->id;
        // The failure is not fatal: the test continues with an empty id, so later expectations may
        // fail too.
        ADD_FAILURE() << "no tower entry " << entryId;
        return {};
    }
    // Returns a reference into the loaded configuration. A test that edits a pack through it, as
    // the bad price cases do, changes what a purchase reads.
    static TowerPacksConfiguration& Packs() { return *Config()->general.staticConfiguration->towerPacks; }
    static void GiveToken(Data::ItemType token) { Give(Used(token), 1); }
    static size_t Entries() { return P().items().entries().size(); }
    static std::string TextOf(const Ravik::Analytics::Parameter& parameter)
    {
        // Throws if the parameter holds something other than text, which gtest reports as a
        // failure of the running test.
        return std::get<std::string>(parameter.value);
    }
};

} // namespace

TEST_F(TowersTest, AvailableTowersAreOwnedAndPurchaseableOnesWithTheirToken)
{
    // The new player selected the configuration's default tower.
    EXPECT_EQ(Towers::SelectedTowerID(), Config()->general.defaultTower.Get()->id);
    // Two kinds of id meet here: SelectedTowerID gives the content tower id, while SelectedTower
    // gives the configuration entry, whose own id is the readable "tower_archer". Tid converts
    // from the second kind to the first.
    EXPECT_EQ(Towers::SelectedTower()->id, "tower_archer");

    EXPECT_TRUE(Towers::IsTowerOwned(Tid("tower_archer")));
    EXPECT_TRUE(Towers::IsTowerOwned(Tid("tower_fire")));
    EXPECT_FALSE(Towers::IsTowerOwned(Tid("tower_frost")));
    EXPECT_FALSE(Towers::IsTowerOwned(Tid("tower_stone")));

    // Each purchaseable tower is owned exactly while its own token is held.
    GiveToken(Data::ItemType::TokenTower02);
    EXPECT_TRUE(Towers::IsTowerOwned(Tid("tower_frost")));
    EXPECT_FALSE(Towers::IsTowerOwned(Tid("tower_stone")));
    GiveToken(Data::ItemType::TokenTower03);
    EXPECT_TRUE(Towers::IsTowerOwned(Tid("tower_stone")));
    // removeItem wants the id of the held entry, not the configured item id, so the entry is
    // looked up first. Only one token was given, so removing one ends the ownership at once,
    // without a refresh.
    const auto token = P().items().findItemByItemID(Used(Data::ItemType::TokenTower02)->id);
    ASSERT_TRUE(P().items().removeItem(token->Id(), 1));
    EXPECT_FALSE(Towers::IsTowerOwned(Tid("tower_frost")));

    log.Clear();
    EXPECT_FALSE(Towers::IsTowerOwned("nope"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Tower with id[nope] NOT found!"));
}

TEST_F(TowersTest, TheRefreshSelectsTheLastOwnedTowerWhenTheSelectionIsNotOwned)
{
    Towers& towers = P().towers();
    // The result tells whether the selection had to change. The new player's archer tower is
    // owned, so nothing happens.
    EXPECT_FALSE(towers.Refresh(P().items()));

    // The member setter accepts a tower the player does not own, which builds the state that
    // Refresh must repair. Archer and fire are owned at this point, and the later one, fire, is
    // selected.
    towers.SetSelectedTowerId(Tid("tower_stone"));
    EXPECT_TRUE(towers.Refresh(P().items()));
    EXPECT_EQ(Towers::SelectedTower()->id, "tower_fire");

    // The token adds stone as the last owned tower, so the unowned frost selection now falls to
    // stone instead of fire. This time the repair runs through the refresh of the whole progress.
    GiveToken(Data::ItemType::TokenTower03);
    towers.SetSelectedTowerId(Tid("tower_frost"));
    Ravik::Progress::Refresh();
    EXPECT_EQ(Towers::SelectedTowerID(), Tid("tower_stone"));
    EXPECT_EQ(Towers::SelectedTower()->id, "tower_stone");
}

TEST_F(TowersTest, SelectingReportsToAnalyticsAndSavesAndRefusesTheSelectedOrAnUnknownTower)
{
    // Saves still pending from the set-up must land before the flush count is taken, or they would
    // be mistaken for saves of the refused calls.
    Settle();
    const int flushes = StoredSettings::FlushCount();
    Towers::SetSelectedTowerID(Tid("tower_archer"));
    Towers::SetSelectedTowerID("nope");
    Settle();
    EXPECT_EQ(StoredSettings::FlushCount(), flushes);
    // One error is for the tower that is already selected, the other for the unknown id. Neither
    // call saves or sends an event.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 2u);
    EXPECT_TRUE(analytics->events.empty());

    Towers::SetSelectedTowerID(Tid("tower_fire"));
    Settle();
    EXPECT_GT(StoredSettings::FlushCount(), flushes);
    // Parsing the progress text again shows that the new selection is part of the saved form, not
    // only of the live object.
    EXPECT_EQ(Ravik::Progress::FromText(Ravik::Progress::GetRaw())->towers().selectedTowerId(), Tid("tower_fire"));
    ASSERT_EQ(analytics->EventNames(), std::vector<std::string>{"towerSelect"});
    const auto& parameters = analytics->events[0].parameters;
    EXPECT_EQ(parameters[0].key, "towerId");
    EXPECT_EQ(TextOf(parameters[0]), Tid("tower_fire"));
    EXPECT_EQ(parameters[1].key, "towersUnlocked");
    // tower_frost waits for its unlock rule; the other three have none.
    EXPECT_EQ(std::get<int64_t>(parameters[1].value), 3);
    EXPECT_EQ(Towers::TowersUnlocked(), 3);
}

TEST_F(TowersTest, PacksNotOwnedAreThoseOfUnlockedTowersWithoutTheirToken)
{
    // Pack 0 grants tower_frost's token (locked), pack 1 tower_stone's.
    EXPECT_EQ(Towers::GetTowerPacksIndexesNotOwned(), std::vector<int32_t>{1});
    // Completing the third quest of the second questline satisfies tower_frost's unlock rule, so
    // pack 0 joins the list. Holding stone's token then takes pack 1 out, which leaves {0}.
    const auto& nightmare = Config()->quests.questline[0].Get()->questlines[1].quests;
    Ravik::Progress::Quests::MarkLevelCompleted(nightmare[2].id);
    EXPECT_EQ(Towers::GetTowerPacksIndexesNotOwned(), (std::vector<int32_t>{0, 1}));
    GiveToken(Data::ItemType::TokenTower03);
    EXPECT_EQ(Towers::GetTowerPacksIndexesNotOwned(), std::vector<int32_t>{0});
    EXPECT_EQ(Packs().GetPackByToken(Data::ItemType::TokenTower02), Packs().GetPackByIndex(0));
    // No pack grants this token, and the lookup answers with null.
    EXPECT_EQ(Packs().GetPackByToken(Data::ItemType::TokenTower01), nullptr);
}

TEST_F(TowersTest, APurchaseTakesTheGemsAndGrantsTheRewardsTheyShowed)
{
    TowerPack& pack = *Packs().GetPackByIId(InappId::TowerPack01);
    // The rewards are generated once and then kept: a second call returns the same object, not a
    // fresh roll. That is why a purchase can grant exactly what the player was shown, here 500
    // gold and the token of tower_frost.
    const auto& shown = pack.GeneratedRewards();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(&pack.GeneratedRewards(), &shown);
    EXPECT_EQ(pack.GeneratedRewards()[0], shown[0]);

    // Too few gems: nothing changes.
    const int32_t gems = Ravik::Progress::General::Gems();
    // The entry count would reveal a reward granted before the gem check, which the gem balance
    // alone would miss.
    const size_t entries = Entries();
    log.Clear();
    EXPECT_FALSE(Towers::PurchaseTowerForGems(InappId::TowerPack01));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Towers.PurchaseTowerForGems(TowerPack01) NOT enough gems."));
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems);
    EXPECT_EQ(Entries(), entries);

    P().general()._AddGems(5000);
    const int32_t gold = Ravik::Progress::General::Gold();
    EXPECT_TRUE(Towers::PurchaseTowerForGems(InappId::TowerPack01));
    EXPECT_EQ(Ravik::Progress::General::Gems(), gems + 5000 - pack.costGems);
    EXPECT_EQ(Ravik::Progress::General::Gold(), gold + 500);
    EXPECT_TRUE(Towers::IsTowerOwned(Tid("tower_frost")));
    // The exact list also shows that the refused attempt above sent no event.
    ASSERT_EQ(analytics->EventNames(), std::vector<std::string>{"purchaseTowerPackForGems"});
    EXPECT_EQ(analytics->events[0].parameters[0].key, "packId");
    // The event names the pack by its configuration id, not by the InappId used for the purchase.
    EXPECT_EQ(TextOf(analytics->events[0].parameters[0]), "tower_pack_frost");
    Settle();
    EXPECT_TRUE(Ravik::Progress::FromText(Ravik::Progress::GetRaw())->items().holdsItemOfType(Data::ItemType::TokenTower02));
}

TEST_F(TowersTest, PurchasesOfUnknownPacksBadPricesOrPacksWithoutRewardsTakeNothing)
{
    // With this many gems, a refusal can't come from a lack of them.
    P().general()._AddGems(10000);
    const int32_t gems = Ravik::Progress::General::Gems();
    TowerPack& stone = *Packs().GetPackByIId(InappId::TowerPack02);
    // The cases run in order on the same pack and their changes add up. The last one sets the
    // price back to 10, because the 0 left by the case before it would be refused as a bad price
    // before the missing rewards were noticed.
    struct Case
    {
        InappId iid;
        std::function<void()> change;
        const char* error;
    } cases[] = {
        {InappId::TowerPack03, [] {}, "Towers.PurchaseTowerForGems(TowerPack03) pack NOT found!"},
        {InappId::TowerPack02, [&] { stone.costGems = 0; }, "Towers.PurchaseTowerForGems(TowerPack02) bad gems cost[0]"},
        {InappId::TowerPack02, [&] { stone.costGems = 10; stone.rewards.clear(); },
         "Towers.PurchaseTowerForGems(TowerPack02) pack has no rewards."},
    };
    for (const Case& c : cases)
    {
        c.change();
        log.Clear();
        EXPECT_FALSE(Towers::PurchaseTowerForGems(c.iid)) << c.error;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.error)) << c.error;
        EXPECT_EQ(Ravik::Progress::General::Gems(), gems) << c.error;
    }
    EXPECT_FALSE(Towers::IsTowerOwned(Tid("tower_stone")));
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(TowersTest, TheTowerPackPopupIsDueOnTheDeviceClockAndStoredAsTickText)
{
    Engine::DeviceClock::SetFixed(Engine::DateTime(2025, 3, 1, 12, 0, 0, Engine::DateTimeKind::Local));
    EXPECT_FALSE(StoredSettings::HasKey(TowerPacksConfiguration::LastShownKey));
    // A popup that was never shown is due. The same call records the device time as tick text, and
    // the checks below find it already flushed without a Settle.
    EXPECT_TRUE(Packs().ShouldShowPopup(true));
    const auto stored = StoredSettings::GetString(TowerPacksConfiguration::LastShownKey);
    EXPECT_EQ(stored, std::to_string(Engine::DeviceClock::Now().Ticks()));
    EXPECT_FALSE(StoredSettings::Current().HasUnflushedChanges());

    // Within the delay: not due, whatever the network clock says.
    Engine::DeviceClock::Advance(Engine::TimeSpan::FromSeconds(Packs().showDelayInSeconds));
    Kelvo::NetworkDateTime::SetSynchronizedUtc(Engine::DateTime(2030, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc));
    EXPECT_FALSE(Packs().ShouldShowPopup(true));

    // A new run reads the stored time back.
    TowerPacksConfiguration::ForgetLastShown();
    EXPECT_FALSE(Packs().ShouldShowPopup(true));
    Engine::DeviceClock::Advance(Engine::TimeSpan::FromSeconds(1));
    EXPECT_TRUE(Packs().ShouldShowPopup(true));
}

TEST_F(TowersTest, TheStoredLastShownTimeReadsTickTextAndTheOlderCultureFormsElseNeverShown)
{
    using Engine::DateTime;
    const auto local = [](int y, int mo, int d, int h, int mi, int s)
    { return DateTime(y, mo, d, h, mi, s, Engine::DateTimeKind::Local); };
    // Slashed dates are read month first, so 31/12/2025 fails for want of a month 31, while dotted
    // dates are read day first. 12:00:00 AM is midnight, hour 0. The twenty nines are digits only
    // but exceed what a 64-bit tick count can hold, so they are refused rather than wrapped.
    struct Case
    {
        const char* text;
        std::optional<DateTime> expected;
    } cases[] = {
        {"638761248000000000", DateTime(638761248000000000, Engine::DateTimeKind::Local)},
        {"3/1/2025 1:05:09 PM", local(2025, 3, 1, 13, 5, 9)},
        {"3/1/2025 12:00:00 AM", local(2025, 3, 1, 0, 0, 0)},
        {"03/01/2025 13:05:09", local(2025, 3, 1, 13, 5, 9)},
        {"01.03.2025 13:05:09", local(2025, 3, 1, 13, 5, 9)},
        {"2025-03-01 13:05:09", local(2025, 3, 1, 13, 5, 9)},
        {"2025/3/1 13:05:09", std::nullopt},
        {"31/12/2025 10:00:00", std::nullopt},
        {"1.3.2025 13:05", std::nullopt},
        {"le 1 mars", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
    {
        const auto read = TowerPacksConfiguration::ParseLastShown(c.text);
        EXPECT_EQ(read.has_value(), c.expected.has_value()) << c.text;
        if (read && c.expected)
        {
            EXPECT_EQ(read->Ticks(), c.expected->Ticks()) << c.text;
        }
    }

    // Unreadable text counts as never shown.
    StoredSettings::SetString(TowerPacksConfiguration::LastShownKey, "1er mars 2025");
    // Zero ticks stand for "never shown". The text is read here because SetUp cleared the value
    // kept in memory.
    EXPECT_EQ(TowerPacksConfiguration::LastShown().Ticks(), 0);
    EXPECT_TRUE(Packs().ShouldShowPopup(false));
}

TEST_F(TowersTest, PackMediaLoadTheSpriteThenTheVideoAndCallBackOnce)
{
    TowerPack& pack = *Packs().GetPackByIndex(0);
    int called = 0;
    bool videoLoadedFirst = false;
    // The flag is set inside the callback, so it tells whether both the sprite and the video were
    // already loaded when the callback ran.
    pack.LoadAssets([&] { ++called; videoLoadedFirst = pack.spriteBG.IsLoaded() && pack.video.IsLoaded(); });
    EXPECT_EQ(pack.State(), TowerPack::LoadState::Loading);
    // A request made during loading neither starts a second load nor queues its callback. Adding
    // 100 makes a wrong call plain: the count would be 101 instead of 1.
    pack.LoadAssets([&] { called += 100; });
    Settle();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(videoLoadedFirst);
    EXPECT_EQ(pack.State(), TowerPack::LoadState::Loaded);
    // Once the pack is loaded, a further request does not call back either.
    pack.LoadAssets([&] { called += 100; });
    Settle();
    EXPECT_EQ(called, 1);

    pack.UnloadAssets();
    EXPECT_EQ(pack.State(), TowerPack::LoadState::Initial);
    EXPECT_FALSE(pack.spriteBG.IsLoaded());
    EXPECT_FALSE(pack.video.IsLoaded());
    // Unloading a pack that is already unloaded leaves it in the initial state.
    pack.UnloadAssets();
    EXPECT_EQ(pack.State(), TowerPack::LoadState::Initial);
}
