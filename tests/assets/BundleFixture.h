/*
 * Gives the asset tests real bundle files in a temporary cache and a running engine, with helpers
 * to add content and step frames. A test describes a bundle as BundleContent, and AddBundle turns
 * that into bytes, a hash, a cache file and manifest entries that agree with each other. Much of
 * the state involved is process-wide, such as the manifests, the manager, the settings and the
 * cache folder. SetUp therefore resets it before the runtime starts, and TearDown resets the
 * manager while the runtime still exists and the rest after it has gone.
 */
#pragma once
// A small content set for the bundle manager, facade and reference tests: bundles
// written with BundleWriter into the device's bundle cache and listed in the
// current and latest manifests, a started engine runtime stepped by frames, and
// the asset-system log captured (debug build, so messages show).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assets/Manager.h"
#include "assets/Manifest.h"
#include "assets/Settings.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/FoundationComponents.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/content/BundleCache.h"
#include "platform/content/BundleWriter.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestSupport.h"

namespace AssetsTest
{

using namespace Kelvo::AssetSystem;
using Assets::Manager;

struct AssetSpec
{
    std::string path;
    std::string text;
    std::vector<std::pair<int64_t, std::string>> subAssets = {};
    // When empty, GuidOf() derives one from the path.
    std::string guid = {};
};

struct BundleContent
{
    std::string name;
    std::vector<AssetSpec> assets = {};
    std::vector<std::string> dependencies = {};
    bool persistent = false;
    // The current manifest lists what the device has, the latest what it should have. A bundle in
    // the latest alone plays one that is not synchronised yet.
    bool inCurrent = true;
    bool inLatest = true;
    int64_t version = 20240101000000000;
    // False lists the bundle without storing its file; its bytes still go into `built`.
    bool cached = true;
};

struct BundleFixture : ::testing::Test
{
    Engine::LogCapture log;
    // Declared before the runtime and so destroyed after it, since the cache folder lies in here.
    RavikTest::TempDir dir;
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    std::unique_ptr<Engine::Runtime> runtime;
    // The bytes of each bundle written, by name.
    std::map<std::string, std::vector<uint8_t>> built;

    void SetUp() override
    {
        Engine::PlatformInfo::Reset();
        Engine::PlatformInfo::SetDebugBuild(true);
        Engine::StoredSettings::Discard();
        Engine::AppStorage::SetCacheFolder(dir.Path() / "cache");
        Manifest::ClearRuntime();
        Manager::Reset();
        Settings::Set(settings);
        // Has to follow ClearRuntime(), which would discard the version.
        Manifest::Latest()->version = 20240101000000000;
        Kelvo::Content::RegisterEngineComponents();
        Kelvo::Content::RegisterFoundationComponents();
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Start();
        // Drops what the start-up logged, so that a test can expect an empty log.
        log.Clear();
    }
    void TearDown() override
    {
        Manager::Reset();
        runtime.reset();
        Manifest::ClearRuntime();
        Settings::Set(nullptr);
        Engine::StoredSettings::Discard();
        Engine::AppStorage::Reset();
        Engine::PlatformInfo::Reset();
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            runtime->Step(1.0 / 60);
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
    static std::string GuidOf(const AssetSpec& asset)
    {
        // For example, AddSimple("a") yields the guid "guid-Maelon/a.json".
        return asset.guid.empty() ? "guid-" + asset.path : asset.guid;
    }

    // Writes the bundle into the cache and lists it in the manifests.
    Manifest::BundlePtr AddBundle(const BundleContent& bundle)
    {
        Engine::BundleWriter writer(bundle.name);
        std::vector<Manifest::Asset> assets;
        for (const auto& asset : bundle.assets)
        {
            std::vector<Engine::BundleAssetObject> subs;
            // The main asset's id comes first, so a position in this list is the asset index:
            // sub-assets 5 and 9 get the indexes 1 and 2.
            std::vector<int64_t> ids{Engine::BundleAsset::MainLocalId};
            for (const auto& [id, text] : asset.subAssets)
            {
                subs.push_back({id, Bytes(text)});
                ids.push_back(id);
            }
            EXPECT_TRUE(writer.AddAsset(asset.path, Bytes(asset.text), subs));
            assets.push_back({asset.path, GuidOf(asset), ids});
        }
        auto bytes = writer.Finish();
        EXPECT_TRUE(bytes);
        // Hash, CRC and size are all taken from the finished bytes, so the entry matches the
        // stored file.
        auto hash = Engine::Hash128::Of(*bytes);
        if (bundle.cached)
        {
            EXPECT_TRUE(Engine::BundleCache::Device().Store(bundle.name, hash, *bytes).ok);
        }
        built[bundle.name] = *bytes;
        auto entry = std::make_shared<Manifest::Bundle>(
            bundle.name, bundle.version, hash.ToText(), Engine::Crc32(*bytes),
            static_cast<int64_t>(bytes->size()), false, bundle.persistent, 0, bundle.dependencies, assets);
        if (bundle.inCurrent) Manifest::Current()->bundles.push_back(entry);
        // The latest manifest gets a copy, so changing the returned entry leaves it alone. With
        // inCurrent false the returned entry is in neither list, and a test can push it into the
        // current one later.
        if (bundle.inLatest) Manifest::Latest()->bundles.push_back(std::make_shared<Manifest::Bundle>(*entry));
        return entry;
    }
    // A bundle with one JSON asset "Maelon/{name}.json".
    Manifest::BundlePtr AddSimple(const std::string& name, std::vector<std::string> dependencies = {},
                                  bool persistent = false)
    {
        return AddBundle({name, {{"Maelon/" + name + ".json", "{}"}}, std::move(dependencies), persistent});
    }
    bool Logged(Engine::LogLevel level, const std::string& text) const
    {
        return log.Contains(level, "[AssetSystem]" + text);
    }
};

} // namespace AssetsTest
