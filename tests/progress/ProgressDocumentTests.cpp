/*
 * Checks the life of the player's progress document on the fixture's small game: creation for a
 * new player, loading, recovery from damaged text, clearing, item grants and reloading on focus.
 * The document is built lazily by the first access after an unload, so a test puts its text into
 * the settings store and then reads some value to start the load. Saves end some frames later,
 * hence Settle before stored text is checked. Text that cannot be loaded is kept under an aside
 * key, and the document then comes from the last-update snapshot or, without a usable one, from
 * the configuration.
 */
#include "progress/ProgressFixture.h"

#include <sqlite3.h>

#include "foundation/json/JSON.h"
#include "platform/storage/SettingsStore.h"
#include "progress/ProgressBehaviour.h"
#include "progress/offers/DiscountPacks.h"
#include "progress/storage/AFKChestRewardsStorage.h"
#include "progress/storage/DailyTasksStorage.h"

using namespace ProgressTest;
using Ravik::Progress;
using General = Ravik::Progress::General;
using Engine::StoredSettings;

namespace
{

// Keys come back in document order, so comparing the result with a list also checks the order in
// which members are written.
std::vector<std::string> KeysOf(const std::string& text)
{
    return Kelvo::JSON::JSONNode::Parse(text)->AsObject()->Keys();
}

struct ProgressDocumentTest : ProgressFixture
{
};

} // namespace

TEST_F(ProgressDocumentTest, AFirstStartBuildsANewPlayerFromTheConfiguration)
{
    int counted = 0;
    // Subscribed before the first access, so that a count raised while the document is being
    // created would be heard.
    auto token = Progress::OnTaskProgressCounted().Add([&](Ravik::PlayerTaskType, int32_t) { ++counted; });
    EXPECT_FALSE(Progress::HasLocalProgress());

    // This read is what creates the document, since the fixture unloaded it and nothing is stored
    // yet.
    EXPECT_EQ(General::Gold(), 500);
    // The initial hidden token rolled 5 gems on top of the start amount.
    EXPECT_EQ(General::Gems(), 55);
    EXPECT_EQ(Progress::PlayerType(), Ravik::PlayerType::Live);
    // The number is the fixture clock's instant, 1 January 2025 UTC, in milliseconds since the
    // start of year 1: 63871286400 seconds times 1000. Moving the fixture's clock changes this
    // name.
    EXPECT_EQ(Progress::Name(), "Wanderer_63871286400000");
    EXPECT_TRUE(Engine::Guid::IsGuidText(Progress::Identification()));
    // Stamina added while its stamp was 0: stored twice the maximum, read as the maximum.
    EXPECT_FLOAT_EQ(P().general()._StoredStamina(), 40);
    EXPECT_EQ(General::Stamina(), 20);
    EXPECT_EQ(General::StaminaMax(), 20);
    // The start amounts and the initial drop are granted without counting as task progress.
    EXPECT_EQ(counted, 0);
    // The handler holds a reference to a local variable, so it must not outlive this test.
    Progress::OnTaskProgressCounted().Remove(token);

    // Creating the document does not store it at once; the frames run here let the first save
    // finish.
    Settle();
    ASSERT_TRUE(Progress::HasLocalProgress());
    const std::string text = Progress::GetRaw();
    // The comparison is sensitive to order: the four build keys follow all the records. Adding or
    // moving a member of the document means changing this list.
    const std::vector<std::string> expected = {
        "identification", "name", "platform", "powerId", "power", "type", "gender", "isCheat", "general", "quests",
        "towers", "items", "skills", "talents", "lootBoxes", "treasureChests", "battlePass", "progressRewards",
        "dailyRewards", "afkChestRewards", "dailyTasks", "achievements", "tutorial", "unlock", "monsters",
        "monthlyCards", "freePacks", "buildVersion", "buildSubversion", "buildRevision", "buildCode"};
    EXPECT_EQ(KeysOf(text), expected);
    auto stored = Kelvo::JSON::JSONNode::Parse(text);
    EXPECT_EQ(stored["powerId"]->AsString(), "default");
    // Stamina is written as the raw 40, not as the 20 that General::Stamina reports, so the limit
    // is applied on reading and not on saving.
    EXPECT_EQ(stored["general"]->ToString(),
              R"({"level":1,"experience":0,"gold":500,"gems":55,"stamina":40,"staminaLastDateTimeTicksUTC":)" +
                  std::to_string(P().general()._StaminaLastDateTimeTicksUTC()) +
                  R"(,"llu":1,"receivedFPR":false})");
}

TEST_F(ProgressDocumentTest, AStoredDocumentLoadsWithoutItsBuildKeysAndMissingRecordsAtTheirDefaults)
{
    // Stored before any access, so the Name call below loads it. Most records are left out on
    // purpose, and the build keys carry values to show that they do not survive into the loaded
    // document.
    StoredSettings::SetString(Progress::KeyPlayerProgress,
                              R"({"identification":"11111111-2222-4333-8444-555555555555","name":"Jürgen",)"
                              R"("avatar":"icon3","powerId":"p","type":2,"general":{"level":4,"gold":12,"gems":3},)"
                              R"("buildVersion":9,"buildSubversion":9,"buildRevision":9,"buildCode":9})");
    EXPECT_EQ(Progress::Name(), "Jürgen");
    EXPECT_EQ(Progress::Icon(), "icon3");
    EXPECT_EQ(General::Level(), 4);
    EXPECT_EQ(General::Gold(), 12);
    const std::string serialised = P().ToJSON()->ToString();
    EXPECT_EQ(serialised.find("buildVersion"), std::string::npos);
    // A record missing from the text is still written, with its empty default, while an absent
    // country is left out altogether.
    EXPECT_NE(serialised.find(R"("monthlyCards":{"cards":{}})"), std::string::npos);
    EXPECT_EQ(serialised.find("country"), std::string::npos);
}

TEST_F(ProgressDocumentTest, AStoredTextThatDoesNotParseIsKeptAsideAndTheSnapshotRecovers)
{
    // The text breaks off inside the general record, as a half-written save would. The snapshot
    // holds a different gold amount from a new player's 500, so 77 can only have come from it.
    StoredSettings::SetString(Progress::KeyPlayerProgress, R"({"name":"Ann","general":{"gold":)");
    Ravik::LastProgressUpdate::SetData(
        Kelvo::JSON::JSONNode::Parse(R"({"name":"Ann","general":{"gold":77}})")->AsObject());
    EXPECT_EQ(General::Gold(), 77);
    EXPECT_EQ(StoredSettings::GetString(Progress::KeyCorruptProgress), R"({"name":"Ann","general":{"gold":)");
    bool logged = false;
    for (const auto& line : log.Texts(Engine::LogLevel::Error))
        logged |= line.find("it is kept under [key_player_progress_corrupt]") != std::string::npos;
    EXPECT_TRUE(logged);
    // Recovery happens in memory first; after these frames the main key holds the recovered
    // document in place of the broken text.
    Settle();
    EXPECT_NE(Progress::GetRaw().find(R"("gold":77)"), std::string::npos);

    // No usable snapshot: a new player whose first push is a create; the first aside stays.
    Progress::Unload();
    StoredSettings::SetString(Progress::KeyPlayerProgress, "[}");
    Ravik::LastProgressUpdate::SetData(Kelvo::JSON::JSONNode::Parse("{}")->AsObject(), "{}");
    EXPECT_EQ(General::Gold(), 500);
    // The plain aside key is already taken by the first broken text, so the second goes under the
    // suffix _2 and neither overwrites the other.
    EXPECT_EQ(StoredSettings::GetString(std::string(Progress::KeyCorruptProgress) + "_2"), "[}");
    EXPECT_EQ(StoredSettings::GetString(Progress::KeyCorruptProgress), R"({"name":"Ann","general":{"gold":)");
    EXPECT_FALSE(StoredSettings::HasKey(Ravik::LastProgressUpdate::Key));
}

// Stored documents the mapping refuses: each is kept aside whole under its own
// key with one error line naming what is wrong, the document is recovered
// from the snapshot, and nothing else stored changes.
TEST_F(ProgressDocumentTest, ADamagedStoredDocumentIsKeptAsideWithOneErrorAndNothingElseIsLost)
{
    // The reason is matched as a part of the error line, so it names the path of the refused
    // member without fixing the whole wording.
    struct Case
    {
        const char* name;
        std::string stored;
        const char* reason; // part of the error line
    };
    // These texts parse as JSON or nearly so, but the mapping refuses a wrong kind of node or a
    // negative amount. The last case needs an ordinary literal, as a raw one would keep \xff as
    // four characters. Its offset counts from 0: {"name":"An takes bytes 0 to 10, so the first bad
    // byte is 11.
    const Case cases[] = {
        {"a record as a text", R"({"name":"Ann","general":"x"})", "general: Deserializer: an object expected"},
        {"a record as a list", R"({"name":"Ann","general":[{"gold":4321,"gems":9}]})",
         "general: Deserializer: an object expected for General, found an array"},
        {"a list as a text", R"({"name":"Ann","items":{"items":"oops"}})", "items.items: Deserializer:"},
        {"a negative currency", R"({"name":"Ann","general":{"gold":-5}})", "general.gold: Deserializer.ReadValue(-5"},
        {"a currency that is no number", R"({"name":"Ann","general":{"gold":true}})",
         "general.gold: Deserializer.ReadValue(true"},
        {"a negative count", R"({"name":"Ann","items":{"items":{"k":{"itemID":"gold","count":-3}}}})",
         "items.items.k.count:"},
        {"text that is not UTF-8", "{\"name\":\"An\xff\xfen\",\"general\":{\"gold\":1}}", "not UTF-8 from byte 11 on"},
    };
    const std::string snapshot = R"({"name":"Ann","general":{"gold":77}})";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Progress::Unload();
        // The aside key has to be free for every case; if it were still taken, the text would be
        // kept under a suffixed key and the check below would read the previous case's text.
        for (const std::string& key : {std::string(Progress::KeyCorruptProgress), std::string("tower_packs_last_shown")})
            StoredSettings::DeleteKey(key);
        // This setting and the reward file below are bystanders: they must come through the
        // recovery with their contents unchanged.
        StoredSettings::SetString("tower_packs_last_shown", "kept");
        StoredSettings::SetString(Progress::KeyPlayerProgress, c.stored);
        Ravik::LastProgressUpdate::SetData(Kelvo::JSON::JSONNode::Parse(snapshot)->AsObject());
        ASSERT_TRUE(Engine::AppStorage::Data().WriteText(Ravik::AFKChestRewardsStorage::FileName, "chest"));
        // Cleared just before the access that loads, so the count of one error covers the recovery
        // alone.
        log.Clear();

        EXPECT_EQ(General::Gold(), 77) << "recovered from the snapshot";
        EXPECT_EQ(StoredSettings::GetString(Progress::KeyCorruptProgress), c.stored);
        const auto errors = log.Texts(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("it is kept under [key_player_progress_corrupt]"), std::string::npos) << errors[0];
        Settle();
        // Checked after the save has run: the snapshot must be unchanged even though the document
        // recovered from it has been stored again.
        EXPECT_EQ(StoredSettings::GetString(Ravik::LastProgressUpdate::Key), snapshot);
        EXPECT_EQ(StoredSettings::GetString("tower_packs_last_shown"), "kept");
        EXPECT_EQ(Engine::AppStorage::Data().ReadText(Ravik::AFKChestRewardsStorage::FileName).value_or(""), "chest");
        EXPECT_NE(Progress::GetRaw().find(R"("gold":77)"), std::string::npos);
    }
}

// The stored text is read as SQLite holds it, whatever type its row names.
TEST_F(ProgressDocumentTest, AStoredTextUnderAnotherRowTypeIsReadAsThatText)
{
    const auto folder = dir.Path() / "store";
    ASSERT_TRUE(StoredSettings::Open(folder));
    // Writing one value and closing leaves a database with its settings table, which the direct
    // insert below needs.
    StoredSettings::SetString("x", "y");
    ASSERT_TRUE(StoredSettings::Close());
    const std::string good = R"({"name":"Ann","general":{"gold":4321}})";
    const std::string cut = R"({"name":"Ann","general":{"gold":)";
    for (const std::string& text : {good, cut})
    {
        Progress::Unload();
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((folder / "settings.sqlite").c_str(), &db), SQLITE_OK);
            sqlite3_stmt* insert = nullptr;
            // The row is written past the settings store, because SetString would choose the type
            // itself. OR REPLACE matters in the second pass, when the key already has a row from
            // the first.
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, 0, ?2)", -1,
                               &insert, nullptr);
            sqlite3_bind_text(insert, 1, Progress::KeyPlayerProgress, -1, SQLITE_STATIC);
            // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so text must
            // stay alive until the statement is finalized. The length is passed explicitly, unlike
            // the key's -1, which reads up to the terminator.
            sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            // The statement goes before the connection: sqlite3_close refuses to close while a
            // statement is still open.
            sqlite3_finalize(insert);
            sqlite3_close(db);
        }
        ASSERT_TRUE(StoredSettings::Open(folder));
        EXPECT_EQ(Progress::GetRaw(), text);
        if (text == good)
            EXPECT_EQ(General::Gold(), 4321);
        else
        {
            // Loads the document, which is what puts the cut text aside; GetRaw above only
            // returned the stored text.
            P();
            EXPECT_EQ(StoredSettings::GetString(Progress::KeyCorruptProgress), cut) << "the bytes, not an empty text";
        }
        Settle();
        StoredSettings::Discard();
    }
}

TEST_F(ProgressDocumentTest, ClearForgetsEverythingAndTheNewDocumentHasNoOldSubscribers)
{
    P();
    Settle();
    // One piece of state in each place that Clear must reach: the snapshot, a reward file and a
    // plain setting, besides the document saved above.
    Ravik::LastProgressUpdate::SetData(P().ToJSON());
    Engine::AppStorage::Data().WriteText(Ravik::DailyTasksStorage::FileName, "x");
    StoredSettings::SetString(Ravik::DiscountPacks::CurrentPackIdKey, "7");
    std::vector<int> heard;
    General::OnGoldChanged().Add([&](int32_t g) { heard.push_back(g); });
    const int flushes = Flushes();

    Progress::Clear(Ravik::ClearPurpose::Full);
    EXPECT_FALSE(Progress::HasLocalProgress());
    EXPECT_FALSE(StoredSettings::HasKey(Ravik::LastProgressUpdate::Key));
    EXPECT_FALSE(StoredSettings::HasKey(Ravik::DiscountPacks::CurrentPackIdKey));
    EXPECT_FALSE(Engine::AppStorage::Data().FileExists(Ravik::DailyTasksStorage::FileName));
    // The comparison fixes both the set of cloud calls and their order.
    EXPECT_EQ(online->calls, (std::vector<std::string>{"ClearCloudGeneration", "UnloadDatabaseClient",
                                                       "UnloadFunctionClient", "ClearPersistentData(false)"}));
    EXPECT_GT(Flushes(), flushes);
    EXPECT_FALSE(StoredSettings::Current().HasUnflushedChanges());

    // The next access creates a new document; until its first save completes nothing is counted.
    P().general()._AddGold(5);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(Progress::AddTaskProgress(Ravik::PlayerTaskType::Login, 1, false));
    int counted = 0;
    Progress::OnTaskProgressCounted().Add([&](Ravik::PlayerTaskType, int32_t) { ++counted; });
    Progress::AddTaskProgress(Ravik::PlayerTaskType::Login, 1, false);
    EXPECT_EQ(counted, 0);
    // Once the first save has completed, the same call that was refused above is counted, and
    // exactly once.
    Settle();
    Progress::AddTaskProgress(Ravik::PlayerTaskType::Login, 1, false);
    EXPECT_EQ(counted, 1);
    Progress::OnTaskProgressCounted().Clear();
}

TEST_F(ProgressDocumentTest, AddItemsGrantsCurrenciesAndRollsHiddenTokens)
{
    // Starts from a saved new player with 55 gems and 20 readable stamina, the amounts that the
    // sums below build on.
    P();
    Settle();
    auto token = std::make_shared<Progress::Items::Item>();
    token->SetItemID("goldToken");
    token->SetCount(1);
    auto stamina = std::make_shared<Progress::Items::Item>();
    stamina->SetItemID("stamina");
    stamina->SetCount(3);
    std::vector<Progress::ItemPtr> created;
    EXPECT_FALSE(P().AddItems(&created, {}));
    EXPECT_TRUE(P().AddItems(&created, {token, stamina}));
    EXPECT_EQ(General::Gems(), 60);
    ASSERT_EQ(created.size(), 2u);
    // The token itself is not reported: its place in the list is taken by what it rolled, 5 gems,
    // giving 55 + 5 = 60 in total.
    EXPECT_EQ(created[0]->ItemID(), "gems");
    EXPECT_EQ(created[0]->Count(), 5);
    EXPECT_EQ(created[1]->ItemID(), "stamina");
    // The grant adds to the readable 20, not to the 40 stored at creation, and may pass the
    // maximum of 20: 20 + 3 = 23.
    EXPECT_FLOAT_EQ(P().general()._StoredStamina(), 23);
}

TEST_F(ProgressDocumentTest, TheRefreshComponentLoadsTheDocumentAndRefreshesItOnRegainedFocus)
{
    Ravik::ProgressBehaviour::Load();
    // Called twice so that what follows also holds for a repeated load.
    Ravik::ProgressBehaviour::Load();
    EXPECT_FALSE(Progress::Current());
    Frame();
    ASSERT_TRUE(Progress::Current());
    // Reads as an implication: if the document is already stored, the services must say so too.
    // Whether the save has ended after one frame is left open.
    EXPECT_TRUE(Data::ProgressServices::Instance().HasLocalProgress() || !Progress::HasLocalProgress());
    Settle();
    EXPECT_TRUE(Data::ProgressServices::Instance().HasLocalProgress());

    Progress::Unload();
    runtime->SetAppFocused(false);
    // Losing focus must not bring the document back; regaining it does so at once, with no frame
    // in between.
    EXPECT_FALSE(Progress::Current());
    runtime->SetAppFocused(true);
    EXPECT_TRUE(Progress::Current());
}
