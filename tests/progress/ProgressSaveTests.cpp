/*
 * Checks how the player document is written to the local store and pushed to the server, with a
 * fake online service giving the answers. A test changes gold, asks for saves or pushes, and calls
 * Settle to run the deferred work; after that it compares the stored text, the flush count, the
 * push results and the requests the fake received. A push is measured against the last pushed
 * snapshot kept under LastProgressUpdate::Key: without one it creates the item, with one it sends
 * an update. Document, snapshot and block flag are reached through static calls, so each step
 * builds on the state the previous one left.
 */
#include "progress/ProgressFixture.h"

#include "foundation/json/JSON.h"
#include "foundation/services/R.h"
#include "platform/storage/SettingsStore.h"

#include <stdexcept>

using namespace ProgressTest;
using Ravik::Progress;
using Ravik::ServerSyncResult;
using Engine::StoredSettings;
using General = Ravik::Progress::General;
using Kelvo::JSON::JSONClassPtr;
using Kelvo::JSON::JSONNode;

namespace
{

// Adds to the progress fixture a settled document, a reader for the stored gold and a recorder for
// push results.
struct ProgressSaveTest : ProgressFixture
{
    void SetUp() override
    {
        // The base fixture comes first. Touching the document and settling lets start-up work
        // finish, so flush counts and log lines seen by a test come from its own steps.
        ProgressFixture::SetUp();
        P();
        Settle();
        log.Clear();
    }
    // Gold in the stored text.
    static int StoredGold()
    {
        // Reads the stored text and not the live document, so a difference from General::Gold()
        // shows a change that is not saved yet.
        return Kelvo::JSON::JSONNode::Parse(Progress::GetRaw())["general"]["gold"]->AsInt();
    }
    // Push results in the order they arrive, which need not be the order of the calls.
    std::vector<ServerSyncResult> results;
    Progress::SyncCallback Record()
    {
        // Captures the fixture, so one vector gathers the answers of overlapping pushes. A push
        // that never answers shows up as a missing entry.
        return [this](ServerSyncResult r) { results.push_back(r); };
    }
};

} // namespace

TEST_F(ProgressSaveTest, SavesInOneFrameFoldIntoOneFollowUpAndEveryCallbackGetsItsObject)
{
    // Two sizes show that the number of flushes does not grow with the number of requests: 10 and
    // 1000 both have to end in two.
    for (int requests : {10, 1000})
    {
        const int flushes = Flushes();
        std::vector<JSONClassPtr> delivered;
        for (int i = 0; i < requests; ++i)
        {
            P().general()._AddGold(1);
            // The lambda writes to a vector local to this pass, so Settle must run the callbacks
            // before the pass ends.
            P().Save(false, [&](const JSONClassPtr& saved) { delivered.push_back(saved); });
        }
        // Save only queues work: not one of the requests may have flushed inside the call.
        EXPECT_EQ(Flushes(), flushes);
        Settle();
        // One conversion, then one follow-up holding every later change.
        EXPECT_EQ(Flushes() - flushes, 2) << requests;
        ASSERT_EQ(static_cast<int>(delivered.size()), requests);
        // Compares the objects handed over with each other: callers folded together share one
        // result instead of getting a conversion each.
        for (const auto& saved : delivered) EXPECT_EQ(saved, delivered.front());
        // Even the first caller, who asked after a single coin, gets the final amount. Starting
        // from g, the first pass ends at g + 10 and the second at g + 1010, in the delivered
        // object and in the stored text alike.
        EXPECT_EQ(delivered.front()["general"]["gold"]->AsInt(), General::Gold());
        EXPECT_EQ(StoredGold(), General::Gold());
    }
}

// The flush of a completed save runs on a worker after the callbacks that
// waited for it, the follow-up's included: a crash right after it still finds
// the document and the pushed snapshot on disk.
TEST_F(ProgressSaveTest, ACompletedSaveAndItsPushedSnapshotSurviveACrashAfterTheFlush)
{
    // A store in a real folder is needed here, because the test has to read back what reached the
    // disk.
    const auto folder = dir.Path() / "store";
    ASSERT_TRUE(StoredSettings::Open(folder));
    P().general()._AddGold(7);
    P().Save();
    // This change comes after the first request and before the push, so the text on disk must hold
    // both additions, 7 + 1 = 8 more than at the start.
    P().general()._AddGold(1);
    P().Save();
    Progress::SaveToServer(Record());
    Settle();
    ASSERT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Success});
    const std::string raw = Progress::GetRaw();
    // Ties the text to the live gold first; without this the later comparisons could agree on an
    // outdated document.
    EXPECT_NE(raw.find(R"("gold":)" + std::to_string(General::Gold())), std::string::npos);
    EXPECT_FALSE(StoredSettings::Current().HasUnflushedChanges());
    // Plays the crash: the store is dropped and opened again from the folder, so what it returns
    // next can only come from the files.
    StoredSettings::Discard();
    ASSERT_TRUE(StoredSettings::Open(folder));
    EXPECT_EQ(StoredSettings::GetString(Progress::KeyPlayerProgress), raw);
    // The snapshot equals the document text exactly, so after a restart a push can tell that the
    // server already has this state.
    EXPECT_EQ(StoredSettings::GetString(Ravik::LastProgressUpdate::Key), raw);

    // A waiting callback that throws leaves the document flushed all the same.
    P().general()._AddGold(2);
    // The exception must be caught and logged by the save itself; if it escaped, the flush that
    // follows the callbacks would be lost.
    P().Save(false, [](const JSONClassPtr&) { throw std::runtime_error("a caller failed"); });
    Settle();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Exception, "a caller failed"));
    EXPECT_FALSE(StoredSettings::Current().HasUnflushedChanges());
    const std::string after = Progress::GetRaw();
    // Guards the check after the reopening: if the text had not changed by the 2 gold, the earlier
    // file content would pass as well.
    EXPECT_NE(after, raw);
    StoredSettings::Discard();
    ASSERT_TRUE(StoredSettings::Open(folder));
    EXPECT_EQ(StoredSettings::GetString(Progress::KeyPlayerProgress), after);
    StoredSettings::Discard();
}

TEST_F(ProgressSaveTest, BlockingHoldsUnforcedSavesAndUnblockingRunsThem)
{
    // The stored gold is compared with this starting value through the whole test: +10 after the
    // first unblock, +12 after the forced save.
    const int gold = General::Gold();
    Progress::SetBlockSaving(true);
    P().general()._AddGold(10);
    P().Save();
    Settle();
    // The request is held, not dropped; the same request is what writes the 10 gold once the block
    // is lifted.
    EXPECT_EQ(StoredGold(), gold);
    Progress::SetBlockSaving(false);
    Settle();
    EXPECT_EQ(StoredGold(), gold + 10);
    // Unblocking again with no request held must not cause a write, so the flush count stays where
    // it was.
    const int flushes = Flushes();
    Progress::SetBlockSaving(false);
    Settle();
    EXPECT_EQ(Flushes(), flushes);

    // A forced save writes while blocked; an unforced request meanwhile makes its follow-up forced.
    Progress::SetBlockSaving(true);
    P().general()._AddGold(1);
    P().Save(true);
    P().general()._AddGold(1);
    P().Save();
    Settle();
    // 10 + 1 + 1: the last coin was added after the forced request, yet it is stored although the
    // block is still on.
    EXPECT_EQ(StoredGold(), gold + 12);
    // The block is set through a static call and does not end with this scope, so the test lifts
    // it itself.
    Progress::SetBlockSaving(false);
}

TEST_F(ProgressSaveTest, APushDuringAnUnforcedSaveThenBlockedWaitsForTheUnblock)
{
    P().general()._AddGold(3);
    P().Save();
    Progress::SaveToServer(Record());
    // The block arrives while save and push are both still pending, before Settle has let either
    // of them run.
    Progress::SetBlockSaving(true);
    Settle();
    // A waiting push gives no answer at all, not even an error, and sends nothing. Its callback
    // fires once the unblocked save lets it go on.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(online->creates.empty());
    Progress::SetBlockSaving(false);
    Settle();
    EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Success});
    ASSERT_EQ(online->creates.size(), 1u);
}

TEST_F(ProgressSaveTest, TheFirstPushCreatesThenOnlyDifferencesAreSent)
{
    Progress::SaveToServer(Record());
    // Overlaps the first push on purpose. This one is refused, and its refusal is recorded before
    // the success of the first, so the results stand in reverse order of the calls.
    Progress::SaveToServer(Record());
    // The refusal of the overlapping push comes on a later turn, not inside the call.
    EXPECT_TRUE(results.empty());
    Settle();
    EXPECT_EQ(results, (std::vector<ServerSyncResult>{ServerSyncResult::ErrorAlreadySyncing, ServerSyncResult::Success}));
    ASSERT_EQ(online->creates.size(), 1u);
    // The build keys are appended to the document's own members, so the last key of the created
    // item is one of them.
    EXPECT_EQ(online->creates[0]->Keys().back(), "buildCode");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, "Progress.SaveToServer.Succesful[True]"));
    // The snapshot is the pushed object with its build keys, and the saved text itself.
    EXPECT_EQ(StoredSettings::GetString(Ravik::LastProgressUpdate::Key), Progress::GetRaw());

    results.clear();
    // Nothing changed since the snapshot was taken, so the push ends with SuccessUpToDate and no
    // request goes out.
    Progress::SaveToServer(Record());
    Settle();
    EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::SuccessUpToDate});
    EXPECT_TRUE(online->updates.empty());

    results.clear();
    P().general()._AddGold(5);
    // With server writes off the push still reports Success, though it sends nothing.
    Ravik::R::SetServerSyncWrite(false);
    Progress::SaveToServer(Record());
    Settle();
    EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Success});
    EXPECT_TRUE(online->updates.empty());
    // The snapshot must not take in the new gold. Had it moved on, the next push would find no
    // difference and the change would never be sent.
    EXPECT_EQ(StoredSettings::GetString(Ravik::LastProgressUpdate::Key).find(R"("gold":505)"), std::string::npos);

    results.clear();
    Ravik::R::SetServerSyncWrite(true);
    // The 5 gold from the previous step are still unsent, so this push has a difference to send
    // without another change to the document.
    online->updateAnswer = Ravik::ProgressPushGenerationResult::Error;
    Progress::SaveToServer(Record());
    Settle();
    EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Error});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, "Progress.SaveToServer.Succesful[False]"));
    ASSERT_EQ(online->updates.size(), 1u);
    ASSERT_EQ(online->updates[0].size(), 1u);
    // Only gold changed, but the difference is addressed by the top-level member that holds it,
    // giving one operation with the path "general".
    EXPECT_EQ(online->updates[0][0].paths, std::vector<std::string>{"general"});
}

TEST_F(ProgressSaveTest, ARefusedUpdatePutsThisDocumentBehind)
{
    // A snapshot in place turns the next push into an update. ToJSON carries no build keys while a
    // pushed object does, so there is a difference to send even before gold changes.
    Ravik::LastProgressUpdate::SetData(P().ToJSON());
    int failed = 0;
    auto token = Progress::OnProgressUpdateFailed().Add([&] { ++failed; });
    online->updateAnswer = Ravik::ProgressPushGenerationResult::ConditionFailed;
    Progress::SaveToServer(Record());
    Settle();
    // The document is already behind. This push has a fresh change but must be turned away
    // locally: a second ErrorBehind, with the request count, the event count and the log line all
    // staying at one.
    P().general()._AddGold(1);
    Progress::SaveToServer(Record());
    Settle();
    EXPECT_EQ(results, (std::vector<ServerSyncResult>{ServerSyncResult::ErrorBehind, ServerSyncResult::ErrorBehind}));
    EXPECT_EQ(online->updates.size(), 1u);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(log.Count("Progress.saveToServer() push condition failed! Needs to pull progress fresh"), 1u);
    // The handler refers to a local counter, so it has to be removed before the test returns.
    Progress::OnProgressUpdateFailed().Remove(token);

    // A create over an existing item is an error.
    online->createAnswer = Ravik::CreatePlayerResult::ConditionFailed;
    // Installing with true leaves no snapshot to compare with and ends the behind state, so the
    // next push tries a create; with false the installed document would become the snapshot.
    Progress::Set(Progress::FromText(Progress::GetRaw()), true);
    results.clear();
    Progress::SaveToServer(Record());
    Settle();
    EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Error});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Player progress already exists on server! Run from Bootstrap with server sync on."));
}

TEST_F(ProgressSaveTest, SetTakesTheInstalledDocumentAsTheSnapshotWithoutBuildKeys)
{
    auto pulled = Progress::FromText(R"({"identification":"11111111-2222-4333-8444-555555555555","name":"Ann",)"
                                     R"("general":{"gold":9}})");
    Progress::Set(pulled, false);
    // Read without Settle: the snapshot is in the store by the time Set returns.
    const std::string snapshot = StoredSettings::GetString(Ravik::LastProgressUpdate::Key);
    EXPECT_NE(snapshot.find(R"("name":"Ann")"), std::string::npos);
    EXPECT_EQ(snapshot.find("buildVersion"), std::string::npos);
    EXPECT_EQ(General::Gold(), 9);
}

TEST_F(ProgressSaveTest, FailuresEndThePushWithOneErrorAndClearTheFlag)
{
    // One way for a push to fail: how the fake is set up, which snapshot the push starts from and
    // how many update requests may reach the service.
    struct Case
    {
        const char* name;
        std::function<void(FakeOnline&)> arrange;
        std::string snapshot;
        size_t updates;
    };
    const Case cases[] = {
        {"diff raises", [](FakeOnline& o) { o.diffRaises = true; }, R"({"name":"x"})", 0},
        {"update raises", [](FakeOnline& o) { o.updateRaises = true; }, R"({"name":"x"})", 0},
        // A snapshot that does not parse: the whole document as an update, never a create.
        {"corrupt snapshot", [](FakeOnline& o) { o.updateAnswer = Ravik::ProgressPushGenerationResult::Error; },
         R"({"name":)", 1},
        // An expression the database would refuse as too long: the members whole.
        {"long expression",
         [](FakeOnline& o) {
             o.updateFits = false;
             o.updateAnswer = Ravik::ProgressPushGenerationResult::Error;
         },
         R"({"name":"x"})", 1},
        // An item the database cannot store is never sent.
        {"item too large", [](FakeOnline& o) { o.itemOverLimit = 409601; }, R"({"name":"x"})", 0},
    };
    for (const Case& c : cases)
    {
        *online = FakeOnline();
        c.arrange(*online);
        // Plants the snapshot both in the store and through its own setter, so the push starts
        // from this text and not from what the previous case left.
        StoredSettings::SetString(Ravik::LastProgressUpdate::Key, c.snapshot);
        Ravik::LastProgressUpdate::SetDataAsString(c.snapshot);
        results.clear();
        Progress::SaveToServer(Record());
        Settle();
        EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Error}) << c.name;
        // The cases share one document. A flag left set would make the next case end with
        // ErrorAlreadySyncing instead of its own failure.
        EXPECT_FALSE(P().IsServerSyncing()) << c.name;
        if (online->itemOverLimit)
        {
            // The message is built in two steps: the size goes into the item text, and that text
            // goes into the general push failure.
            EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                                     Engine::Format(Progress::PushFailedText,
                                                    Engine::Format(Progress::ItemTooLargeText, *online->itemOverLimit))))
                << c.name;
        }
        // Any snapshot text, even one that does not parse, means the item was pushed before, so a
        // create would be wrong.
        EXPECT_TRUE(online->creates.empty()) << c.name;
        ASSERT_EQ(online->updates.size(), c.updates) << c.name;
        if (c.updates)
        {
            // When the difference cannot be used, each member is sent whole. The pushed object has
            // four members more than ToJSON, so a document of 20 members would give 24 operations.
            EXPECT_EQ(static_cast<int>(online->updates[0].size()), P().ToJSON()->Count() + 4) << c.name;
        }
    }
}

TEST_F(ProgressSaveTest, ASaveOfADroppedDocumentNeverWritesAndItsPushFails)
{
    Progress& old = P();
    old.general()._AddGold(1000);
    // Starts the push on the instance itself, so save and push belong to the document that Clear
    // drops before either has run.
    old._SaveToServer(Record());
    Progress::Clear(Ravik::ClearPurpose::Full);
    Settle();
    // The pending save must notice that its document is gone; writing would bring the cleared
    // progress back. The push still answers its caller once, with an error.
    EXPECT_FALSE(Progress::HasLocalProgress());
    EXPECT_EQ(results, std::vector<ServerSyncResult>{ServerSyncResult::Error});
    EXPECT_TRUE(online->creates.empty());
}

TEST_F(ProgressSaveTest, APushAnsweredAfterClearOrSetLeavesTheNewDocumentAlone)
{
    enum class Reset
    {
        Clear,
        Set
    };
    // Combines the request that is in flight with the way its document is replaced before the
    // answer comes.
    struct Case
    {
        const char* name;
        Reset reset;
        bool update; // the old push is an update (refused), else a create (accepted)
    };
    const Case cases[] = {
        {"create, then Clear", Reset::Clear, false},
        {"create, then Set", Reset::Set, false},
        {"refused update, then Clear", Reset::Clear, true},
        {"refused update, then Set", Reset::Set, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        *online = FakeOnline();
        if (c.update) Ravik::LastProgressUpdate::SetData(P().ToJSON());
        online->updateAnswer = Ravik::ProgressPushGenerationResult::ConditionFailed;
        int failed = 0;
        auto token = Progress::OnProgressUpdateFailed().Add([&] { ++failed; });
        // Gives the push something to send, so that a request really is out when the document is
        // replaced.
        P().general()._AddGold(7);
        // The fake keeps its answer back until ReleaseAnswers, which opens the gap in which Clear
        // or Set can run.
        online->holdAnswers = true;
        results.clear();
        Progress::SaveToServer(Record());
        Settle();
        ASSERT_EQ(online->heldAnswers.size(), 1u) << "the request is out, its answer not yet in";

        std::string installed;
        if (c.reset == Reset::Clear)
            Progress::Clear(Ravik::ClearPurpose::Full);
        else
        {
            Progress::Set(Progress::FromText(R"({"name":"Installed","general":{"gold":1507}})"), false);
            // Kept to show later that the late answer did not overwrite the snapshot written by
            // Set.
            installed = StoredSettings::GetString(Ravik::LastProgressUpdate::Key);
        }
        online->ReleaseAnswers();
        Settle();
        // The caller of the old push is still answered, exactly once, although its document no
        // longer exists.
        EXPECT_EQ(results.size(), 1u);
        EXPECT_EQ(failed, 0) << "the new document is not out of date";
        // A refused update marks its own document as behind; carried over to the new one, the mark
        // would block its pushes.
        EXPECT_FALSE(P().IsBehind());
        if (c.reset == Reset::Clear)
            EXPECT_FALSE(StoredSettings::HasKey(Ravik::LastProgressUpdate::Key));
        else
            EXPECT_EQ(StoredSettings::GetString(Ravik::LastProgressUpdate::Key), installed);

        // The new document's own push goes on from its own state.
        online->updateAnswer = Ravik::ProgressPushGenerationResult::Success;
        results.clear();
        Progress::SaveToServer(Record());
        Settle();
        ASSERT_EQ(results.size(), 1u);
        // The fake counts creates for the whole case: the new document's create makes one, and an
        // old push that was itself a create makes it two. After Set the snapshot must hold the
        // installed 1507 gold.
        if (c.reset == Reset::Clear)
            EXPECT_EQ(online->creates.size(), c.update ? 1u : 2u) << "a cleared device creates";
        else
            EXPECT_EQ(JSONNode::Parse(StoredSettings::GetString(Ravik::LastProgressUpdate::Key))["general"]["gold"]
                          ->AsInt(),
                      1507);
        // The handler refers to this pass's counter; left registered, it would write to a dead
        // variable in the next pass.
        Progress::OnProgressUpdateFailed().Remove(token);
    }
}
