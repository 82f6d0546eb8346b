/*
 * Drives the bundle manager through requests, frames and unloads, and checks the records, loaders,
 * callbacks and log text that result. A synchronous request hands back the open record itself,
 * while an asynchronous one hands back a loader and delivers the record to a callback once frames
 * are advanced with Step. The progress and priority tests skip the manifest and assemble loaders
 * and requests by hand from stages with a chosen state. The manager is reached through static
 * calls, so open records, loaders and markers are shared state, and the order of loads, unloads
 * and steps within a test matters.
 */
#include <algorithm>
#include <fstream>

#include "BundleFixture.h"
#include "assets/LocalLoader.h"
#include "assets/Utils.h"
#include "platform/Guid.h"

using namespace AssetsTest;
using Engine::LogLevel;

namespace
{

using ManagerTest = BundleFixture;

// A stage whose progress the test sets.
struct FakeStage : Assets::ILoad
{
    explicit FakeStage(float progress) : progress(progress) {}
    std::string Name() const override { return "fake"; }
    float Progress() const override { return progress; }
    // Callbacks are only stored: nothing in these tests fires the event, so a loader built on this
    // stage sees its progress but is never told of completion.
    Engine::ListenerId AddOnCompleted(Completion callback) override
    {
        return completed.Add(std::move(callback));
    }
    bool RemoveOnCompleted(Engine::ListenerId id) override { return completed.Remove(id); }
    float progress;
    Engine::Event<std::shared_ptr<Engine::BundleFile>> completed;
};

} // namespace

TEST_F(ManagerTest, ASynchronousRequestForAnOpenBundleReturnsItsRecordAndDoesNothingElse)
{
    AddSimple("b");
    auto a = AddSimple("a", {"b"});
    auto first = Manager::LoadBundle("a");
    ASSERT_TRUE(first);
    // The synchronous path records the requested bundle before its dependency. The asynchronous
    // tests further down expect the opposite order.
    EXPECT_EQ(Manager::GetLoadedABNames(), (std::vector<std::string>{"a", "b"}));

    // Close the dependency and make the bundle persistent in the manifest: a second
    // request finds the open record and touches neither.
    ASSERT_TRUE(Manager::RemoveLoaded("b"));
    a->persistent = true;
    EXPECT_EQ(Manager::LoadBundle("a"), first);
    EXPECT_EQ(Manager::GetLoadedABNames(), std::vector<std::string>{"a"});
    // The record holds its own persistent flag, so changing the manifest entry after the open does
    // not reach it.
    EXPECT_FALSE(first->IsPersistent());
}

TEST_F(ManagerTest, ADependencyCycleOpensEachBundleOnce)
{
    AddSimple("a", {"b"});
    AddSimple("b", {"a"});
    ASSERT_TRUE(Manager::LoadBundle("a"));
    EXPECT_EQ(Manager::GetLoadedABNames(), (std::vector<std::string>{"a", "b"}));

    // Passing true first closes persistent bundles too, so the asynchronous half starts with no
    // open records.
    Manager::UnloadAll(true, true);
    std::vector<std::string> called;
    auto loader = Manager::LoadBundleAsync("b", [&](Manager::BundlePtr r)
                                           { called.push_back(r ? r->Name() : "null"); });
    ASSERT_TRUE(loader);
    // One loader for b and one for a. When a asks for b in turn, it must get the loader that
    // already exists, or the cycle would go on creating new ones.
    EXPECT_EQ(Manager::LoaderCount(), 2u);
    Step(3);
    EXPECT_EQ(called, std::vector<std::string>{"b"});
    auto names = Manager::GetLoadedABNames();
    // Sorted so that the check does not depend on which half of the cycle finishes first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // Closes the circle: the dependency held by a is the very loader returned for b, not a second
    // one of the same name.
    EXPECT_EQ(Manager::FindLoader("a")->Dependencies().front(), loader);
}

TEST_F(ManagerTest, PersistentBundlesMarkTheirOpenDependencies)
{
    AddSimple("dep");
    // "missing" is deliberately never added, so this one load covers both a dependency that opens
    // and one that cannot be found.
    AddSimple("p", {"dep", "missing"}, true);
    ASSERT_TRUE(Manager::LoadBundle("p"));
    EXPECT_TRUE(Manager::FindLoaded("p")->IsPersistent());
    // dep was added without the persistent flag; it gets the mark from p, which needs it to stay
    // open.
    EXPECT_TRUE(Manager::FindLoaded("dep")->IsPersistent());
    // A dependency missing from the manifest is logged; the rest still opens.
    EXPECT_TRUE(Logged(LogLevel::Error, "ABManager.FindOrLoadByName(missing) was NOT found!"));
    EXPECT_EQ(Manager::GetLoadedABNames(), (std::vector<std::string>{"p", "dep"}));
}

TEST_F(ManagerTest, AsynchronousRequestsShareOneLoaderAndAnswerOnAFrame)
{
    AddSimple("a");
    std::vector<std::string> calls;
    // The prefixes tell the callbacks apart, and the null branch would show up in the list instead
    // of crashing on a missing record.
    auto first = Manager::LoadBundleAsync("a", [&](Manager::BundlePtr r)
                                          { calls.push_back(r ? "1:" + r->Name() : "1:null"); });
    auto second = Manager::LoadBundleAsync("a", [&](Manager::BundlePtr r)
                                           { calls.push_back(r ? "2:" + r->Name() : "2:null"); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(Manager::LoaderCount(), 1u);
    EXPECT_TRUE(calls.empty());
    Step(); // the open completes on this frame, and with it the full load
    EXPECT_EQ(calls, (std::vector<std::string>{"1:a", "2:a"}));
    EXPECT_TRUE(first->IsDone());
    // Two further frames show that a delivered callback is dropped and not called again.
    Step(2);
    EXPECT_EQ(calls.size(), 2u);

    // A completed loader answers on the next frame, never inside the request.
    auto third = Manager::LoadBundleAsync("a", [&](Manager::BundlePtr r)
                                          { calls.push_back(r ? "3:" + r->Name() : "3:null"); });
    EXPECT_EQ(third, first);
    EXPECT_EQ(calls.size(), 2u);
    Step();
    EXPECT_EQ(calls.back(), "3:a");
    // Requests without a callback are allowed. Five of them on a finished loader must neither open
    // a second record nor replay the earlier callbacks, so the count stays at 3.
    for (int i = 0; i < 5; ++i)
        Manager::LoadBundleAsync("a");
    Step();
    EXPECT_EQ(Manager::GetLoadedABNames(), std::vector<std::string>{"a"});
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ManagerTest, ARequestForANameInNeitherManifestCallsBackAtOnceWithNothing)
{
    int nothing = 0;
    // The sum tells the outcomes apart: one call with null gives 1, two such calls give 2, and a
    // call with a record adds 100. No Step comes before the check, so the answer has to arrive
    // inside the request, unlike that of a finished loader.
    EXPECT_FALSE(Manager::LoadBundleAsync("ghost", [&](Manager::BundlePtr r) { nothing += r ? 100 : 1; }));
    EXPECT_EQ(nothing, 1);
    EXPECT_FALSE(Manager::LoadBundle("ghost"));
    EXPECT_EQ(Manager::LoaderCount(), 0u);
}

TEST_F(ManagerTest, ProgressCountsTheStageAndTheDirectDependencies)
{
    auto loader = std::make_shared<Manager::BundleLoader>("x");
    loader->SetLoader(std::make_shared<FakeStage>(0.5f));
    auto withStage = std::make_shared<Manager::BundleLoader>("y");
    withStage->SetLoader(std::make_shared<FakeStage>(1.0f));
    auto withoutStage = std::make_shared<Manager::BundleLoader>("z");
    loader->AddDependency(withStage);
    loader->AddDependency(withoutStage);
    // The average of the loader's own stage and its direct dependencies: 0.5 for the stage, 1 for
    // y, and 1 for z, which has neither stage nor dependencies and counts as complete. That is 2.5
    // / 3, about 0.83.
    EXPECT_FLOAT_EQ(loader->Progress(), (0.5f + 1 + 1) / 3);
    EXPECT_FALSE(loader->IsDone());

    // The first stage is kept. Had the second replaced it, the progress below would be 3 / 3
    // instead of 2.5 / 3.
    loader->SetLoader(std::make_shared<FakeStage>(1.0f));
    EXPECT_TRUE(Logged(LogLevel::Error, "Loader already set!"));
    EXPECT_FLOAT_EQ(loader->Progress(), (0.5f + 1 + 1) / 3);
    loader->AddDependency(withStage);
    EXPECT_TRUE(Logged(LogLevel::Error, "BundleLoader.AddDependency(y) already exists!"));
    EXPECT_EQ(loader->Dependencies().size(), 2u);

    // An asset request: half the loader's progress plus half the operation's.
    auto done = std::make_shared<Manager::BundleLoader>("d");
    done->SetLoader(std::make_shared<Manager::CompletedILoad>());
    Manager::AssetAsyncRequestInternal request;
    request.SetBundleLoader(done);
    // The loader is finished and gives 1, the operation is not there yet and gives 0, so the half
    // is (1 + 0) / 2. A request without an operation is therefore never done, however far its
    // bundle is.
    EXPECT_FLOAT_EQ(request.Progress(), 0.5f);
    EXPECT_FALSE(request.IsDone());
    // Set before there is an operation, so the request has to remember the value and pass it on
    // when one is attached. The later change to 3 goes straight through.
    request.SetPriority(7);
    auto operation = AssetLoadOperation::Start(nullptr);
    operation->SetProgress(0.4f);
    request.SetAssetLoadOperation(operation);
    // (1 + 0.4) / 2 = 0.7.
    EXPECT_FLOAT_EQ(request.Progress(), 0.7f);
    EXPECT_EQ(operation->Priority(), 7);
    request.SetPriority(3);
    EXPECT_EQ(operation->Priority(), 3);
    EXPECT_FALSE(request.Asset());
    Step();
    EXPECT_TRUE(request.IsDone());
    EXPECT_FLOAT_EQ(request.Progress(), 1.0f);
}

TEST_F(ManagerTest, TheRequestStartsAtTheBackgroundLoadingPriority)
{
    AssetLoadOperation::SetBackgroundLoadingPriority(LoadingPriority::High);
    Manager::AssetAsyncRequestInternal request;
    EXPECT_EQ(request.Priority(), 4);
    // The setting is static and would carry over into later tests, so it is put back.
    AssetLoadOperation::SetBackgroundLoadingPriority(LoadingPriority::Normal);
}

TEST_F(ManagerTest, ASceneRequestCarriesPriorityAndHeldActivationToItsOperation)
{
    // Registered under a path but loaded below by its last part, "Held". The object is created
    // only when the scene is really entered, which makes it the proof of activation at the end.
    runtime->RegisterScene("Scenes/Held", [](Engine::Scene& scene) { scene.CreateObject("inside"); });
    auto loader = std::make_shared<Manager::BundleLoader>("s");
    loader->SetLoader(std::make_shared<Manager::CompletedILoad>());
    Manager::SceneAsyncRequestInternal request;
    request.SetBundleLoader(loader);
    EXPECT_TRUE(request.AllowSceneActivation());
    // Both values are set while no operation exists. Attaching the operation must hand them over,
    // or the scene would activate by itself during the steps below.
    request.SetAllowSceneActivation(false);
    request.SetPriority(5);
    auto operation = runtime->LoadSceneAsync("Held", Engine::LoadSceneMode::Additive);
    request.SetSceneAsyncOperation(operation);
    EXPECT_EQ(operation->Priority(), 5);
    EXPECT_FALSE(operation->AllowSceneActivation());
    Step(3);
    // Three frames are not enough to finish while activation is held. The progress also stays
    // below 1, so a caller watching it cannot take the scene for entered.
    EXPECT_FALSE(request.IsDone());
    EXPECT_LE(request.Progress(), 0.95f);
    request.SetAllowSceneActivation(true);
    EXPECT_TRUE(operation->AllowSceneActivation());
    Step();
    EXPECT_TRUE(request.IsDone());
    EXPECT_TRUE(runtime->FindObject("inside"));
}

TEST_F(ManagerTest, MarkersAndBulkUnloads)
{
    // Names starting with p are persistent, those starting with n are not; the expected lists
    // below can be read from that.
    for (const char* name : {"p0", "n1", "n2", "p3", "n4", "n5"})
        AddSimple(name, {}, name[0] == 'p');
    // A counting source makes the markers repeatable. It is static, so it is reset once the last
    // marker has been placed.
    Engine::Guid::SetSource(Engine::Guid::CountingSource());
    auto m0 = Manager::PlaceMarker();
    // Nothing was opened since m0, so both markers would stand at count 0 and the second is
    // refused.
    EXPECT_EQ(Manager::PlaceMarker(), "");
    EXPECT_TRUE(
        Logged(LogLevel::Error, "Manager.PlaceMarker Error: Marker already placed at this bundles count!"));
    Manager::LoadBundle("p0");
    Manager::LoadBundle("n1");
    auto m1 = Manager::PlaceMarker(); // count 2
    Manager::LoadBundle("n2");
    Manager::LoadBundle("p3");
    auto m2 = Manager::PlaceMarker(); // count 4
    Manager::LoadBundle("n4");
    Manager::LoadBundle("n5");
    Engine::Guid::ResetSource();
    EXPECT_EQ(m1.size(), 36u);

    // The open order is p0, n1, n2, p3, n4, n5 and m1 stands at count 2, so the first two are
    // kept. Of the other four, p3 is persistent and stays, which leaves the 3 unloads named in the
    // message.
    Manager::UnloadToMarker(m1, true);
    EXPECT_EQ(Manager::GetLoadedABNames(), (std::vector<std::string>{"p0", "n1", "p3"}));
    EXPECT_TRUE(
        Logged(LogLevel::Message, "Manager.UnloadToMarker(" + m1 + ", True) 3 asset bundles unloaded!"));
    // M2 went with M1; M0 is still there.
    Manager::UnloadToMarker(m2, true);
    EXPECT_TRUE(Logged(LogLevel::Error, "Manager.UnloadToMarker(" + m2 + ") Error: No marker found!"));
    Manager::UnloadToMarker("", true);
    EXPECT_TRUE(Logged(LogLevel::Error, "Manager.UnloadToMarker() Error: Null or empty marker!"));

    Manager::LoadBundle("n2");
    // With false as the first argument, persistent bundles survive: n1 and the reopened n2 go, p0
    // and p3 stay.
    Manager::UnloadAll(false, true);
    EXPECT_EQ(Manager::GetLoadedABNames(), (std::vector<std::string>{"p0", "p3"}));
    Manager::UnloadToMarker(m0, false); // markers were cleared
    EXPECT_TRUE(Logged(LogLevel::Error, "Manager.UnloadToMarker(" + m0 + ") Error: No marker found!"));
    Manager::UnloadAll(true, false);
    EXPECT_TRUE(Manager::GetLoadedABNames().empty());
}

TEST_F(ManagerTest, BundleFolderNamesCarryTheWholeVersion)
{
    // The name has 32 hex digits: 16 zeros, then the high and the low 32-bit word of the version,
    // each with its lowest byte first. Version 1 therefore ends in 01000000, and 0x12345678 ends
    // in 78563412.
    EXPECT_EQ(Manager::GetBundleFolderName(1), std::string(24, '0') + "01" + std::string(6, '0'));
    EXPECT_EQ(Manager::GetBundleFolderName(0x12345678), std::string(24, '0') + "78563412");
    // Bundle versions are 17-digit time stamps: the high word is kept, not cut off.
    EXPECT_EQ(Manager::GetBundleFolderName(20240101000000000), "000000000000000043E8470000B252BE");
    // 2^32 has a low word of zero, so a name built from the low word alone would be the same as
    // that of version 0.
    EXPECT_NE(Manager::GetBundleFolderName(int64_t{1} << 32), Manager::GetBundleFolderName(0));
    // The text overload uses its argument as the folder name, while the number overload first
    // turns the version into one.
    EXPECT_EQ(Manager::GetBundlePath("a", std::string_view("h")),
              Utils::BundleCacheFolder().string() + "/a/h/__data");
    EXPECT_EQ(Manager::GetBundlePath("a", int64_t{1}),
              Utils::BundleCacheFolder().string() + "/a/" + Manager::GetBundleFolderName(1) + "/__data");
}

TEST_F(ManagerTest, AnUnopenableCacheFileRaisesOnTheSynchronousPathAndAddsNoRecord)
{
    auto entry = AddSimple("broken");
    // The temporary stream is destroyed at the end of this statement, so the bytes are on file
    // before the load reads them.
    std::ofstream(entry->GetBundleCachePath(), std::ios::binary | std::ios::trunc) << "not a bundle";
    try
    {
        Manager::LoadBundle("broken");
        FAIL() << "no error raised";
    }
    catch (const Assets::BundleLoadException& e)
    {
        EXPECT_STREQ(e.what(), "Loaded bundle[broken] is null.");
    }
    EXPECT_TRUE(Manager::GetLoadedABNames().empty());
}

TEST_F(ManagerTest, AStageWithoutABundleStillAnswersAndTheNextRequestTriesAgain)
{
    auto entry = AddSimple("broken");
    std::string good;
    {
        // Kept in its own scope so that the reader is closed before the same file is overwritten.
        std::ifstream in(entry->GetBundleCachePath(), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(entry->GetBundleCachePath(), std::ios::binary | std::ios::trunc) << "not a bundle";
    std::vector<std::string> calls;
    auto loader = Manager::LoadBundleAsync("broken", [&](Manager::BundlePtr r)
                                           { calls.push_back(r ? r->Name() : "null"); });
    Step(2);
    EXPECT_EQ(calls, std::vector<std::string>{"null"});
    // Done means finished, not successful. Callers have to look at Failed or at the null record to
    // tell the two apart, since this path does not throw as the synchronous one does.
    EXPECT_TRUE(loader->Failed());
    EXPECT_TRUE(loader->IsDone());
    EXPECT_TRUE(Manager::GetLoadedABNames().empty());

    std::ofstream(entry->GetBundleCachePath(), std::ios::binary | std::ios::trunc) << good;
    auto retry = Manager::LoadBundleAsync("broken", [&](Manager::BundlePtr r)
                                          { calls.push_back(r ? r->Name() : "null"); });
    // A failed loader is not reused, otherwise the restored file would never be read and the old
    // failure would be answered again.
    EXPECT_NE(retry, loader);
    Step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"null", "broken"}));
}

TEST_F(ManagerTest, ADependencyListedTwiceIsReportedAndTheLoadStillCompletes)
{
    AddSimple("dep");
    AddSimple("twice", {"dep", "dep"});
    Manager::BundlePtr delivered;
    Manager::LoadBundleAsync("twice", [&](Manager::BundlePtr r) { delivered = r; });
    // Checked before any Step: dependencies are attached inside the request, so the report is
    // there at once.
    EXPECT_TRUE(Logged(LogLevel::Error, "BundleLoader.AddDependency(dep) already exists!"));
    Step(2);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->Name(), "twice");
    EXPECT_EQ(Manager::GetLoadedABNames(), (std::vector<std::string>{"dep", "twice"}));
}

TEST_F(ManagerTest, AnUnloadedBundleIsNeverHandedOutAgain)
{
    AddSimple("dep");
    AddSimple("a", {"dep"});
    Manager::BundlePtr first;
    Manager::LoadBundleAsync("a", [&](Manager::BundlePtr r) { first = r; });
    Step(2);
    ASSERT_TRUE(first);
    // Holding this record keeps it readable after removal, so the test can see that its engine
    // bundle was closed.
    auto firstDep = Manager::FindLoaded("dep");

    // Unloading the dependency alone forgets its loader and the loader waiting on it.
    ASSERT_TRUE(Manager::RemoveLoaded("dep"));
    EXPECT_FALSE(firstDep->EngineBundle()->IsLoaded());
    Manager::BundlePtr again;
    // The record of a is still open, yet the request must not stop there: dep was closed and has
    // to be opened again before a is usable.
    Manager::LoadBundleAsync("a", [&](Manager::BundlePtr r) { again = r; });
    Step(2);
    EXPECT_EQ(again, first); // still open
    ASSERT_TRUE(Manager::FindLoaded("dep"));
    EXPECT_TRUE(Manager::FindLoaded("dep")->EngineBundle()->IsLoaded());

    Manager::UnloadAll(false, true);
    Manager::BundlePtr reopened;
    Manager::LoadBundleAsync("a", [&](Manager::BundlePtr r) { reopened = r; });
    Step(2);
    ASSERT_TRUE(reopened);
    // The old record is still held by first, so its address cannot be reused and differing
    // pointers really mean a new record.
    EXPECT_NE(reopened, first);
    EXPECT_TRUE(reopened->EngineBundle()->IsLoaded());
    EXPECT_EQ(Manager::GetLoadedABNames(), (std::vector<std::string>{"dep", "a"}));
}

TEST_F(ManagerTest, TheCleanUpOfUnlistedBundlesClosesAnOpenOne)
{
    AddBundle({"old", {{"Maelon/old.json", "{}"}}, {}, false, true, false});
    auto record = Manager::LoadBundle("old");
    ASSERT_TRUE(record);
    // The clean-up reaches further than the stored files: the record, its engine bundle, the
    // loader and the manifest entry must all go. A caller still holding the record is left with a
    // bundle that is no longer loaded.
    Manager::ClearStorageFromUnusedBundles();
    EXPECT_TRUE(Manager::GetLoadedABNames().empty());
    EXPECT_FALSE(record->EngineBundle()->IsLoaded());
    EXPECT_FALSE(Manager::FindLoader("old"));
    EXPECT_FALSE(Manifest::Current()->FindByName("old"));
}
