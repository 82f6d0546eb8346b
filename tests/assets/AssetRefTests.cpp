/*
 * Exercises asset references, which hold a guid, a local id and a main-asset flag, and the sprite
 * atlas loader, against bundles built by BundleFixture. Both fixtures run the base SetUp first,
 * add one bundle and then clear the log, so a test sees just the messages its own calls cause. A
 * reference finds its path through the manifests and its object through the opened bundle, and
 * Step() advances the frames in which asynchronous loads deliver. Some tests edit
 * Manifest::Current() by hand to play a bundle that is not downloaded yet or has just arrived.
 */
#include "BundleFixture.h"
#include "assets/AssetRef.h"
#include "assets/SpriteAtlasLoader.h"
#include "foundation/json/Serializer.h"

using namespace AssetsTest;
using Engine::LogLevel;

namespace
{

constexpr const char* IconsPath = "Maelon/Textures/icons.png";

struct HeroRecord
{
    std::string id;
    KELVO_RECORD(HeroRecord, KELVO_FIELD(id))
};

struct AssetRefTest : BundleFixture
{
    // The entry in the current manifest, kept so that a test can empty that list and later push
    // the same entry back.
    Manifest::BundlePtr sheet;

    void SetUp() override
    {
        BundleFixture::SetUp();
        BundleContent bundleContent{
            "sheet",
            {{IconsPath, "png", {{21300002, "a"}, {21300004, "b"}, {21300006, "c"}}, "icons-guid"},
             {"Maelon/Data/Hero.json", R"({"id":"hero"})", {}, "hero-guid"},
             {"Maelon/Scenes/Battle.scene",
              R"({"name":"Battle","objects":[{"name":"BattleRoot"}]})",
              {},
              "scene-guid"}}};
        sheet = AddBundle(bundleContent);
        log.Clear();
    }
    // The defaults refer to the main asset of a file; a sub-asset needs its own local id and main
    // set to false.
    template <class R> static R Ref(std::string guid, int64_t localId = 1, bool main = true)
    {
        R ref;
        ref.guid = std::move(guid);
        ref.localId = localId;
        ref.isMainAsset = main;
        return ref;
    }
};

} // namespace

TEST_F(AssetRefTest, AGuidTheManifestLacksIsLookedUpOnceUntilUnload)
{
    auto ref = Ref<TextAssetRef>("missing");
    // Four accessors in a row log this once, so a failed lookup is remembered too. Unload() drops
    // that memory and the next access asks the manifest again, which brings the count to 2.
    const std::string miss = "[AssetSystem]Manifest.FindBundleByAssetGUID(missing) NOT found!";
    EXPECT_EQ(ref.AssetPath(), "");
    EXPECT_FALSE(ref.Asset());
    EXPECT_EQ(ref.BundleName(), "");
    EXPECT_EQ(ref.AssetIndex(), -1);
    EXPECT_EQ(log.Count(miss), 1u);
    ref.Unload();
    EXPECT_EQ(ref.AssetPath(), "");
    EXPECT_EQ(log.Count(miss), 2u);
}

TEST_F(AssetRefTest, AFailedLoadIsTriedAgainAtTheNextAccess)
{
    // Listed in the latest manifest only: not downloaded yet.
    auto& current = Manifest::Current()->bundles;
    current.clear();
    auto ref = Ref<TextAssetRef>("hero-guid");
    EXPECT_FALSE(ref.Asset());
    EXPECT_FALSE(ref.IsLoaded());
    // The path still resolves because the guid is listed in the latest manifest, while loading
    // needs the bundle in the current one. Since `current` refers to the live list, the push_back
    // below lets the next Asset() succeed without an Unload() first.
    EXPECT_EQ(ref.AssetPath(), "Maelon/Data/Hero.json");
    current.push_back(sheet);
    auto hero = ref.Asset();
    ASSERT_TRUE(hero);
    EXPECT_TRUE(ref.IsLoaded());
    EXPECT_EQ(ref.Load(), hero);

    auto record = Ref<TypedAssetRef<HeroRecord>>("hero-guid");
    ASSERT_TRUE(record.Asset());
    EXPECT_EQ(record.Asset()->id, "hero");
}

TEST_F(AssetRefTest, TwoReferencesShareTheObjectButNotTheirCaches)
{
    auto a = Ref<TextAssetRef>("hero-guid");
    auto b = Ref<TextAssetRef>("hero-guid");
    ASSERT_TRUE(a.Asset());
    EXPECT_EQ(a.Asset(), b.Asset());
    a.Unload();
    EXPECT_FALSE(a.IsLoaded());
    EXPECT_TRUE(b.IsLoaded());
    // Unloading the bundle with its objects leaves the cache holding a destroyed object.
    Manager::UnloadAll(true, true);
    // IsLoaded() looks at whether the cached object is still alive, not just at whether a pointer
    // is held. Asset() therefore treats the destroyed object as absent and loads a new one.
    EXPECT_FALSE(b.IsLoaded());
    EXPECT_TRUE(b.Asset());
    EXPECT_FALSE(b.Asset()->IsDestroyed());
}

TEST_F(AssetRefTest, SubAssetReferencesPickTheirObjectByLocalId)
{
    auto third = Ref<SpriteRef>("icons-guid", 21300004, false);
    ASSERT_TRUE(third.Asset());
    // The main texture has index 0 and the sub-assets follow in their listed order: 21300002 is 1,
    // 21300004 is 2 and 21300006 is 3.
    EXPECT_EQ(third.AssetIndex(), 2);
    EXPECT_EQ(third.Asset()->LocalId(), 21300004);
    EXPECT_EQ(third.Asset(), Assets::LoadWithSubAssets("icons")[2]);

    // The guid alone gives the path, so it resolves even though no object has the id 999.
    auto unlisted = Ref<SpriteRef>("icons-guid", 999, false);
    EXPECT_FALSE(unlisted.Asset());
    EXPECT_EQ(unlisted.AssetPath(), IconsPath);

    // This id belongs to a Sprite, so asking for a Texture yields null and an error that names the
    // index and both types.
    auto wrong = Ref<TextureRef>("icons-guid", 21300002, false);
    EXPECT_FALSE(wrong.Asset());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "AssetRef.LoadAsset() assetPath[Maelon/Textures/icons.png].index[1] is of "
                             "type[Sprite]. Can't be cast to target type[Texture]"));

    std::vector<std::string> delivered;
    // Emptied first, so that IsLoaded() at the end proves that LoadAsync() filled the cache.
    third.Unload();
    third.LoadAsync([&](std::shared_ptr<Sprite> s)
                    { delivered.push_back(s ? std::to_string(s->LocalId()) : "null"); });
    wrong.LoadAsync([&](std::shared_ptr<Texture> t) { delivered.push_back(t ? "texture" : "null"); });
    unlisted.LoadAsync([&](std::shared_ptr<Sprite> s) { delivered.push_back(s ? "sprite" : "null"); });
    // No callback may run inside LoadAsync() itself, not even for a reference that can't be
    // resolved. Three frames later the answers are there, in the order of the requests.
    EXPECT_TRUE(delivered.empty());
    Step(3);
    EXPECT_EQ(delivered, (std::vector<std::string>{"21300004", "null", "null"}));
    EXPECT_TRUE(third.IsLoaded());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "AssetRef.LoadAssetAsync() assetPath[Maelon/Textures/icons.png].index[1] "
                             "is of type[Sprite]. Can't be cast to target type[Texture]"));
}

TEST_F(AssetRefTest, ANullReferenceAnswersNothingOnTheNextFrame)
{
    TextAssetRef none;
    EXPECT_TRUE(none.IsNull());
    int calls = 0;
    // The callback adds 1 for null and 100 for a real asset, so a total of 1 means exactly one
    // call, with null. The returned request is null too, so a caller has to test it before use.
    EXPECT_FALSE(none.LoadAssetAsync<TextAsset>([&](std::shared_ptr<TextAsset> t) { calls += t ? 100 : 1; }));
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(none.Asset());
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(AssetRefTest, LoadAsyncAlwaysLoadsAndReplacesTheCache)
{
    auto ref = Ref<TextureRef>("icons-guid");
    auto texture = ref.Asset();
    ASSERT_TRUE(texture);
    // Destroy the object; the asynchronous load delivers a fresh one from the reopened bundle.
    Manager::UnloadAll(true, true);
    std::shared_ptr<Texture> delivered;
    auto request = ref.LoadAsync([&](std::shared_ptr<Texture> t) { delivered = t; });
    ASSERT_TRUE(request);
    Step(3);
    ASSERT_TRUE(delivered);
    // The test still holds the destroyed texture, so the new object can't have the same address
    // and the comparison means something.
    EXPECT_NE(delivered, texture);
    EXPECT_EQ(ref.Asset(), delivered);
    EXPECT_TRUE(request->IsDone());
}

TEST_F(AssetRefTest, ASceneReferenceHoldsActivationUntilAllowed)
{
    auto scene = Ref<SceneRef>("scene-guid");
    auto request = scene.LoadSceneAsync(Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(request);
    request->SetAllowSceneActivation(false);
    Step(4);
    // While activation is held, the request stays unfinished and the scene's objects can't be
    // found, so a caller waiting for IsDone() has to allow activation first.
    EXPECT_FALSE(request->IsDone());
    EXPECT_FALSE(runtime->FindObject("BattleRoot"));
    request->SetAllowSceneActivation(true);
    Step(2);
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(runtime->FindObject("BattleRoot"));
    ASSERT_TRUE(scene.UnloadSceneAsync());
    Step(2);
    EXPECT_FALSE(runtime->FindObject("BattleRoot"));

    // The blocking call has the scene's objects in place when it returns, with no Step() between.
    scene.LoadScene(Engine::LoadSceneMode::Additive);
    EXPECT_TRUE(runtime->FindObject("BattleRoot"));
    SceneRef none;
    EXPECT_FALSE(none.LoadSceneAsync());
    EXPECT_FALSE(none.UnloadSceneAsync());
}

TEST_F(AssetRefTest, ReferencesReadAndWriteTheirThreeFields)
{
    auto ref = Kelvo::JSON::Deserializer::Deserialize<SpriteRef>(
        std::string_view(R"({"guid":"icons-guid","localId":21300006,"isMainAsset":false})"));
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Asset()->LocalId(), 21300006);
    // Compared as text, so the names of the fields and their order are part of what is checked.
    EXPECT_EQ(Kelvo::JSON::Serializer::Serialize(*ref)->ToString(),
              R"({"guid":"icons-guid","localId":21300006,"isMainAsset":false})");
}

namespace
{

struct AtlasTest : BundleFixture
{
    Manifest::BundlePtr atlases;
    void SetUp() override
    {
        BundleFixture::SetUp();
        BundleContent bundleContent{"atlases", {{"Maelon/Atlases/UIAtlas.spriteatlas", "atlas"}}};
        bundleContent.inCurrent = false; // not synchronised yet
        atlases = AddBundle(bundleContent);
        // Puts an object into the runtime, which the test finds by ObjectName, so it has to follow
        // the base SetUp that creates the runtime.
        SpriteAtlasLoader::Initialize();
        log.Clear();
    }
};

} // namespace

TEST_F(AtlasTest, ARequestBeforeSynchronisationFailsAndALaterOneSucceeds)
{
    auto* host = runtime->FindObject(SpriteAtlasLoader::ObjectName);
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->GetComponent<SpriteAtlasLoader>());

    std::vector<std::shared_ptr<SpriteAtlas>> got;
    // The answer arrives before RequestAtlas() returns: the test checks the size of `got` without
    // stepping a frame.
    auto request = [&] {
        SpriteAtlasManager::RequestAtlas("UIAtlas",
                                         [&](std::shared_ptr<SpriteAtlas> a) { got.push_back(a); });
    };
    request();
    ASSERT_EQ(got.size(), 1u);
    // A failed request still answers, with a null atlas.
    EXPECT_FALSE(got[0]);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Atlas[UIAtlas] failed to load!"));

    Manifest::Current()->bundles.push_back(atlases);
    request();
    request();
    ASSERT_EQ(got.size(), 3u);
    ASSERT_TRUE(got[1]);
    EXPECT_EQ(got[1], got[2]);
    EXPECT_EQ(Manager::GetLoadedABNames(), std::vector<std::string>{"atlases"});

    // Destroyed with its object: no longer answers.
    runtime->Destroy(host);
    Step();
    request();
    // Not even a null answer comes now, so the count stays at the three earlier ones.
    EXPECT_EQ(got.size(), 3u);
}
