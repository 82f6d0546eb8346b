/*
 * Loads assets and scenes by short name through the static Assets calls and checks what comes
 * back, what is logged and which bundles end up open. The first fixture registers three bundles
 * before a test begins; the second switches to server mode and serves a bundle over loopback HTTP.
 * Asynchronous results arrive while frames are stepped, so a test makes a request, checks that
 * nothing has happened yet, then steps and checks again. Several tests compare the returned
 * pointers, because repeated loads must share one object. The name index is checked apart from
 * this, against the manifest's own search.
 */
#include <filesystem>

#include "BundleFixture.h"
#include "assets/AssetNameIndex.h"
#include "assets/Assets.h"
#include "assets/Downloader.h"
#include "assets/net/ServerProviderLocal.h"
#include "assets/net/WebHelper.h"
#include "platform/engine/Time.h"
#include "platform/render/Shader.h"
#include "platform/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"

using namespace AssetsTest;
using Engine::LogLevel;

namespace
{

// Has the same two fields as Hero.json, so a typed load of {"id":"hero","power":7} gives power 7.
// Loading it from an asset that holds no such text, such as icons, gives null.
struct HeroRecord
{
    std::string id;
    int32_t power = 0;
    KELVO_RECORD(HeroRecord, KELVO_FIELD(id), KELVO_FIELD(power))
};

// The three bundles are chosen to make names clash and to need a dependency; the tests rely on
// their exact names, ids and order.
struct FacadeTest : BundleFixture
{
    void SetUp() override
    {
        BundleFixture::SetUp();
        // Shares the bare name "Battle" with the scene below and is added first, so a scene lookup
        // that left out the extension would land here.
        AddBundle({"decoy", {{"Maelon/Data/Battle.json", "{}"}}});
        // The icons texture carries three sub-assets, so loading it with its sub-assets gives four
        // objects: the texture, then the three ids in this order.
        AddBundle({"sheet",
                   {{"Maelon/Textures/icons.png", "png", {{21300002, "a"}, {21300004, "b"}, {21300006, "c"}}},
                    {"Maelon/Data/Hero.json", R"({"id":"hero","power":7})"},
                    {"Maelon/Atlases/UIAtlas.spriteatlas", "atlas"}}});
        // The last list names the bundles this one depends on: loading the scene opens "sheet" as
        // well as "scenes".
        AddBundle({"scenes",
                   {{"Maelon/Scenes/Battle.scene", R"({"name":"Battle","objects":[{"name":"BattleRoot"}]})"}},
                   {"sheet"}});
        // Drops whatever the setup logged, since some tests expect an empty log or an exact number
        // of errors.
        log.Clear();
    }
};

} // namespace

TEST_F(FacadeTest, EditorModeLoadsNothingAndRefusesAsynchronousLoadsWithAnError)
{
    // In this mode the synchronous calls give empty results without logging, while the
    // asynchronous ones log an error and return no request.
    settings->bundleModeRuntime = BundlesMode::Editor;
    EXPECT_FALSE(Assets::Load("Hero"));
    EXPECT_FALSE(Assets::Load<TextAsset>("Hero"));
    EXPECT_TRUE(Assets::LoadWithSubAssets("icons").empty());
    Assets::LoadScene("Battle");
    EXPECT_EQ(Assets::PlaceMarker(), "");
    EXPECT_TRUE(log.Texts().empty());

    int calls = 0;
    // The callback is dropped altogether here. That differs from an unknown name in bundle mode,
    // which also returns no request but still calls back with null.
    EXPECT_FALSE(Assets::LoadAsync("Hero", [&](AssetObjectPtr) { ++calls; }));
    EXPECT_TRUE(Logged(LogLevel::Error, "Settings.BundleMode[Editor] not allowed on platform!"));
    EXPECT_FALSE(Assets::LoadSceneAsync("Battle"));
    // An accepted load would have called back within these frames, so a count of zero means
    // refused and not merely late.
    Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Manager::GetLoadedABNames().empty());
}

TEST_F(FacadeTest, LoadsByNameGiveTheSameObjectWithoutReopening)
{
    // This first load opens the bundle from its cached file, which is why the file can be removed
    // afterwards.
    auto hero = Assets::Load("Hero");
    ASSERT_TRUE(hero);
    EXPECT_STREQ(hero->TypeName(), "TextAsset");
    EXPECT_EQ(hero->Path(), "Maelon/Data/Hero.json");
    // The cached file is gone: a second load must come from the open bundle.
    std::filesystem::remove(Manifest::Current()->FindByName("sheet")->GetBundleCachePath());
    // A partial path with its extension and a full path without one both resolve to the asset that
    // the bare name found, and both return the same pointer.
    EXPECT_EQ(Assets::Load("Data/Hero.json"), hero);
    EXPECT_EQ(Assets::Load("Maelon/Data/Hero"), hero);
    EXPECT_EQ(Manager::GetLoadedABNames(), std::vector<std::string>{"sheet"});

    auto record = Assets::Load<HeroRecord>("Hero");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->power, 7);
    // The record is parsed from the text once and shared: a second typed load returns the same
    // pointer, not an equal copy.
    EXPECT_EQ(Assets::Load<HeroRecord>("Hero"), record);

    auto texture = Assets::Load<Texture>("icons");
    ASSERT_TRUE(texture);
    // The typed result keeps a slot for objects of another type and leaves it null, so positions
    // match the untyped list. Slot 0 is the texture, hence null, and slot 3 is the third sprite,
    // 21300006.
    auto sprites = Assets::LoadWithSubAssets<Sprite>("icons");
    ASSERT_EQ(sprites.size(), 4u);
    EXPECT_FALSE(sprites[0]); // the texture itself
    ASSERT_TRUE(sprites[3]);
    EXPECT_EQ(sprites[3]->LocalId(), 21300006);
    EXPECT_EQ(Assets::LoadWithSubAssets("icons").front(), texture);
}

TEST_F(FacadeTest, MaterialAndMeshAssetsCarryTheirRecordsSharedUnderTheirNames)
{
    // The assetType field in the JSON selects the kind of asset. The third entry is valid JSON,
    // but its floats are a string where a list belongs.
    AddBundle({"looks",
               {{"Maelon/Looks/lava.json",
                 R"({"assetType":"Material","floats":[{"name":"_Glow","value":2}],)"
                 R"("textures":[{"name":"_MainTex","texture":"lava_albedo"}],"mainTextureOffset":{"x":0.5,"y":0}})"},
                {"Maelon/Looks/quad.json",
                 R"({"assetType":"Mesh","vertices":[{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":0,"z":1}],)"
                 R"("uv":[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}],"triangles":[1,0,2]})"},
                {"Maelon/Looks/odd.json", R"({"assetType":"Material","floats":"many"})"}}});
    // The name is fully qualified because the asset type and the engine type are both called
    // Material; the asset hands out the engine object through EngineMaterial.
    auto lava = Assets::Load<Kelvo::AssetSystem::Material>("lava");
    ASSERT_TRUE(lava);
    std::shared_ptr<Engine::Material> material = lava->EngineMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->name, "lava");
    EXPECT_EQ(material->GetFloat(Engine::Shader::PropertyToID("_Glow")), 2);
    // None of the bundles added here holds lava_albedo, yet the slot carries a texture of that
    // name.
    EXPECT_EQ(material->GetTexture(Engine::Shader::PropertyToID("_MainTex"))->name, "lava_albedo");
    EXPECT_EQ(material->MainTextureOffset(), Engine::Vector2(0.5f, 0));
    // Asking again must not build a second material, or changes made through one pointer would not
    // show in the other.
    EXPECT_EQ(lava->EngineMaterial(), material);
    EXPECT_EQ(Engine::Material::Shared("lava"), material) << "renderers naming it draw the asset's";
    const auto listed = Engine::Material::All();
    EXPECT_NE(std::find(listed.begin(), listed.end(), material), listed.end());

    auto quad = Assets::Load<Kelvo::AssetSystem::Mesh>("quad");
    ASSERT_TRUE(quad && quad->EngineMesh());
    EXPECT_EQ(quad->EngineMesh()->Vertices().size(), 3u);
    EXPECT_EQ(quad->EngineMesh()->UVs()[2], Engine::Vector2(0, 1));
    // The indices keep the order of the file, 1, 0, 2. Sorting them would reverse the winding and
    // so the side the triangle faces.
    EXPECT_EQ(quad->EngineMesh()->Triangles(), (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(Engine::Mesh::Shared("quad"), quad->EngineMesh());

    log.Clear();
    // Bad contents do not fail the load itself: the asset comes back, its engine material is null,
    // and exactly one error is logged. A caller has to check both pointers.
    auto odd = Assets::Load<Kelvo::AssetSystem::Material>("odd");
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->EngineMaterial());
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(FacadeTest, AnAssetOfAnotherTypeLogsTheRecordsMessage)
{
    // The asset is found but is not a sprite, so the result is null and the message names the
    // bundle, the requested type and the full path, not the short name passed in.
    EXPECT_FALSE(Assets::Load<Sprite>("Hero"));
    EXPECT_TRUE(
        Logged(LogLevel::Error, "Tessary[sheet].Load<Sprite>(Maelon/Data/Hero.json) null asset returned!"));
    // Naming the type as a string puts it inside the parentheses with no space after the comma.
    // The asynchronous message further down does have a space, so the two texts must be matched
    // separately.
    EXPECT_FALSE(Assets::Load("Hero", "Sprite"));
    EXPECT_TRUE(
        Logged(LogLevel::Error, "Tessary[sheet].Load(Maelon/Data/Hero.json,Sprite) null asset returned!"));
    EXPECT_FALSE(Assets::Load<HeroRecord>("icons"));
    EXPECT_TRUE(Logged(LogLevel::Error,
                       "Tessary[sheet].Load<HeroRecord>(Maelon/Textures/icons.png) null asset returned!"));

    // Collects the outcomes of three requests in one list, so both the values and the order of
    // delivery are checked.
    std::vector<std::string> delivered;
    auto request = Assets::LoadAsync<Sprite>("Hero", [&](std::shared_ptr<Sprite> s)
                                             { delivered.push_back(s ? "sprite" : "null"); });
    Assets::LoadAsync("Hero", "Sprite",
                      [&](AssetObjectPtr a) { delivered.push_back(a ? "object" : "null"); });
    Assets::LoadAsync("Hero", "TextAsset",
                      [&](AssetObjectPtr a) { delivered.push_back(a ? a->TypeName() : "null"); });
    ASSERT_TRUE(request);
    // Callbacks do not run inside the LoadAsync call, even though the earlier loads have already
    // opened the bundle.
    EXPECT_TRUE(delivered.empty());
    Step(3);
    EXPECT_EQ(delivered, (std::vector<std::string>{"null", "null", "TextAsset"}));
    EXPECT_TRUE(Logged(LogLevel::Error,
                       "Tessary[sheet].LoadAsync<Sprite>(Maelon/Data/Hero.json) null asset returned!"));
    EXPECT_TRUE(Logged(LogLevel::Error,
                       "Tessary[sheet].LoadAsync(Maelon/Data/Hero.json, Sprite) null asset returned!"));
    // A type mismatch still completes the request: it ends done with a null asset, so code waiting
    // on IsDone does not hang.
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Asset());
}

TEST_F(FacadeTest, AnAsynchronousLoadReportsHalfUntilTheEngineLoadsAndThenTheAsset)
{
    // Opening the bundle first takes its loading out of the timing, so progress starts at one half
    // and the two steps below cover the asset alone.
    ASSERT_TRUE(Manager::LoadBundle("sheet"));
    AssetObjectPtr delivered;
    auto request = Assets::LoadAsync("Hero", [&](AssetObjectPtr a) { delivered = a; });
    ASSERT_TRUE(request);
    EXPECT_FLOAT_EQ(request->Progress(), 0.5f);
    EXPECT_FALSE(request->IsDone());
    Step(); // the loader's next-frame check starts the engine load
    EXPECT_FALSE(request->Asset());
    Step();
    EXPECT_TRUE(request->IsDone());
    // The synchronous and asynchronous paths hand out the same object for an asset.
    EXPECT_EQ(request->Asset(), Assets::Load("Hero"));
    EXPECT_EQ(delivered, request->Asset());

    std::vector<AssetObjectPtr> all;
    Assets::LoadWithSubAssetsAsync("icons", [&](std::vector<AssetObjectPtr> objects) { all = objects; });
    Step(3);
    EXPECT_EQ(all.size(), 4u);
}

TEST_F(FacadeTest, AnAsynchronousLoadOfAnUnknownNameCallsBackWithNothingOnTheNextFrame)
{
    int calls = 0;
    // Starts as a real object so that a delivered null can be told from a callback that left the
    // variable untouched.
    AssetObjectPtr got = std::make_shared<AssetObject>();
    EXPECT_FALSE(Assets::LoadAsync("Ghost",
                                   [&](AssetObjectPtr a)
                                   {
                                       ++calls;
                                       got = a;
                                   }));
    // The error is logged at once but the callback waits for the next frame, so a caller is not
    // re-entered from its own LoadAsync call.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Logged(LogLevel::Error, "Manifest.FindBundleByAssetName(Ghost) NOT found!"));
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    // Two more frames show that the callback was not left queued to run again.
    Step(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(FacadeTest, ScenesAreLookedUpWithTheSceneExtension)
{
    // The synchronous form builds the scene before it returns, so its root object is found without
    // a step.
    Assets::LoadScene("Battle", Engine::LoadSceneMode::Additive);
    EXPECT_TRUE(runtime->FindObject("BattleRoot"));
    EXPECT_EQ(Manager::GetLoadedABNames(), (std::vector<std::string>{"scenes", "sheet"}));
    ASSERT_TRUE(Assets::UnloadSceneAsync("Battle"));
    Step(2);
    EXPECT_FALSE(runtime->FindObject("BattleRoot"));

    // The asynchronous form finds the scene too, not the earlier asset "Battle.json".
    auto request = Assets::LoadSceneAsync("Battle", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(request);
    // With activation held back, the load stays unfinished for all four frames, though two are
    // enough otherwise. Allowing it again lets the scene be built.
    request->SetAllowSceneActivation(false);
    request->SetPriority(3);
    Step(4);
    EXPECT_FALSE(request->IsDone());
    EXPECT_FALSE(runtime->FindObject("BattleRoot"));
    EXPECT_FALSE(request->AllowSceneActivation());
    EXPECT_EQ(request->Priority(), 3);
    request->SetAllowSceneActivation(true);
    Step(2);
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(runtime->FindObject("BattleRoot"));
}

TEST_F(FacadeTest, ASceneLoadIsDoneOnTheFrameThatBuildsItAndTheReleaseOfUnusedAssetsOnTheNext)
{
    // Records the frame on which the scene is built, to be compared with the frame on which IsDone
    // turns true.
    int64_t built = -1;
    auto listener = runtime->sceneLoaded.Add([&](Engine::Scene&) { built = Engine::Time::FrameCount(); });
    // The bundle's step on the first frame, the engine's load on the second:
    // so whether the bundle was open already or not.
    for (int load = 0; load < 2; ++load)
    {
        // A request made on frame 10 must be built on frame 12, on both passes. An open bundle
        // does not shorten the wait, so timing does not depend on what was loaded before.
        const int64_t requested = Engine::Time::FrameCount();
        auto request = Assets::LoadSceneAsync("Battle", Engine::LoadSceneMode::Additive);
        ASSERT_TRUE(request);
        while (!request->IsDone())
            Step();
        EXPECT_EQ(built, requested + 2) << load;
        // The loop leaves on the first frame that reports done, so equality means that done and
        // built fall on the same frame.
        EXPECT_EQ(Engine::Time::FrameCount(), built);
        EXPECT_FALSE(request->Failed());
        ASSERT_TRUE(Assets::UnloadSceneAsync("Battle"));
        Step();
    }
    // The listener writes to a local variable by reference, so it must be gone before this
    // function returns.
    runtime->sceneLoaded.Remove(listener);

    auto release = Assets::UnloadUnusedAssets();
    ASSERT_TRUE(release);
    EXPECT_FALSE(release->IsDone());
    Step();
    EXPECT_TRUE(release->IsDone());
    EXPECT_FALSE(release->Failed());
}

TEST_F(FacadeTest, ASceneThatCannotBeBuiltFailsItsLoad)
{
    AddBundle({"broken", {{"Maelon/Scenes/Broken.scene", "not a scene"}}});
    auto request = Assets::LoadSceneAsync("Broken", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(request);
    // The limit of five frames turns a load that never finishes into a failed expectation instead
    // of an endless loop.
    for (int i = 0; i < 5 && !request->IsDone(); ++i)
        Step();
    // A failed load is done as well as failed, so a caller that looks at IsDone alone would take
    // it for a success.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(runtime->FindScene("Broken"), nullptr);
}

TEST_F(FacadeTest, UnloadingAnUnknownSceneNameUnloadsByTheName)
{
    // This scene is registered with the runtime directly and belongs to no bundle, so the manifest
    // lookup must miss.
    runtime->RegisterScene("Extra", [](Engine::Scene& scene) { scene.CreateObject("ExtraRoot"); });
    runtime->LoadScene("Extra", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(runtime->FindObject("ExtraRoot"));
    auto operation = Assets::UnloadSceneAsync("Extra");
    // The lookup adds ".scene" and logs the miss, then the unload goes on with the bare name and
    // still returns an operation.
    EXPECT_TRUE(Logged(LogLevel::Error, "Manifest.FindBundleByAssetName(Extra.scene) NOT found!"));
    ASSERT_TRUE(operation);
    Step(2);
    EXPECT_FALSE(runtime->FindObject("ExtraRoot"));
}

TEST_F(FacadeTest, TheNameIndexFindsWhatTheManifestsSearchFinds)
{
    // Uses a manifest of its own and takes the manifest's search as the reference, so the index
    // has to agree with it on hits, misses and which of several matches wins.
    auto manifest = std::make_shared<Manifest>();
    auto add = [&](const std::string& name, std::vector<std::string> paths)
    {
        std::vector<Manifest::Asset> assets;
        for (auto& p : paths)
            assets.push_back({p, "g" + p, {1}});
        manifest->bundles.push_back(std::make_shared<Manifest::Bundle>(name, 1, "", 0u, 0, false, false, 0,
                                                                       std::vector<std::string>{}, assets));
    };
    // The paths hold awkward cases: a name that merely ends in another ("BigIcon" and "Icon"), two
    // extensions in a row, a dot in a folder name, no extension, and an empty folder between two
    // slashes.
    add("one", {"Maelon/Units/BigIcon.png", "x/Hero.png.json", "a/b.c/d", "Maelon/Icon"});
    add("two", {"Maelon/Units/Hero.png", "Other/Units/Hero", "Maelon/Icon.png", "a//e.txt"});
    AssetNameIndex index(*manifest);
    // Some searches begin in the middle of a folder name, such as "s/Hero" and "aelon/Icon", or
    // with a slash, to check where a match may begin.
    for (const char* search : {"Hero",
                               "Hero.png",
                               "Units/Hero",
                               "/Hero",
                               "s/Hero",
                               "Icon",
                               "Icon.png",
                               "BigIcon",
                               "b.c/d",
                               "d",
                               "c/d",
                               "Hero.png.json",
                               "Maelon/Icon",
                               "aelon/Icon",
                               "/Icon.png",
                               "Units/Hero.png",
                               "e",
                               "/e.txt",
                               "//e.txt",
                               "Nope",
                               "Maelon/Units/Hero.png"})
    {
        std::string expectedPath;
        std::string expectedBundle = manifest->FindBundleByAssetName(search, expectedPath);
        const auto* match = index.Find(search);
        // A miss in the index is compared as two empty strings, so it passes only where the
        // manifest gives an empty bundle name and path too.
        EXPECT_EQ(match ? match->bundleName : "", expectedBundle) << search;
        EXPECT_EQ(match ? match->assetPath : "", expectedPath) << search;
    }
    EXPECT_FALSE(index.Find(""));
}

namespace
{

// Runs in server mode against a local HTTP server, so downloads go through the real client but
// stay on this machine.
struct FacadeDownloadTest : BundleFixture
{
    RavikTest::LoopbackHttpServer server;

    void SetUp() override
    {
        BundleFixture::SetUp();
        settings->bundleModeRuntime = BundlesMode::Server;
        settings->serverProvider = std::make_shared<ServerProviderLocal>(server.Url(""));
        Kelvo::Networking::WebHelper::SetOnErrorCallback(nullptr);
    }
    void TearDown() override
    {
        // Lets running downloads finish while the server and the runtime still exist, giving up
        // after 200 frames.
        StepUntil([] { return Assets::Downloader::AllCount() == 0; }, 200);
        BundleFixture::TearDown();
    }
    // Steps frames until the condition holds, pausing for network activity before each so that the
    // loop does not use up its frames before a reply arrives. The condition is tested again at the
    // end, so success on the last frame counts.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000)
    {
        for (int i = 0; i < maxFrames && !done(); ++i)
        {
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(2));
            runtime->Step(1.0 / 60);
        }
        return done();
    }
};

} // namespace

TEST_F(FacadeDownloadTest, ALoadOfABundleOnlyInTheLatestManifestDownloadsItThenCallsBack)
{
    // The bundle is neither in the current manifest nor in the cache, so it has to be fetched
    // before use.
    BundleContent bundleContent{"fresh", {{"Maelon/Data/Fresh.json", R"({"id":"fresh"})"}}};
    bundleContent.inCurrent = false;
    bundleContent.cached = false;
    bundleContent.version = 20240102000000000;
    AddBundle(bundleContent);
    auto& bytes = built["fresh"];
    // The path served must contain the platform, the version set above and the bundle name, or the
    // download would not find the file.
    server.Set("/android/bundles/20240102000000000/fresh",
               RavikTest::Reply(200, std::string(bytes.begin(), bytes.end())));

    // Not downloaded: the synchronous path refuses it.
    EXPECT_FALSE(Assets::Load("Fresh"));
    EXPECT_TRUE(Logged(LogLevel::Error, "Manifest.ValidateBundleNameForLoading(fresh, False) bundle is "
                                        "unavailable for load. Needs download!"));

    AssetObjectPtr delivered;
    auto request = Assets::LoadAsync("Fresh", [&](AssetObjectPtr a) { delivered = a; });
    ASSERT_TRUE(request);
    ASSERT_TRUE(StepUntil([&] { return delivered != nullptr; }));
    EXPECT_EQ(delivered->Path(), "Maelon/Data/Fresh.json");
    // One request fetches the bundle; the refused synchronous load started no download.
    EXPECT_EQ(server.RequestCount(), 1u);
    // The finished download also adds the bundle to the current manifest, which is why the
    // synchronous load refused earlier now succeeds with the same object.
    EXPECT_TRUE(Manifest::Current()->FindByName("fresh"));
    EXPECT_EQ(Manager::GetLoadedABNames(), std::vector<std::string>{"fresh"});
    EXPECT_EQ(Assets::Load("Fresh"), delivered);
}
