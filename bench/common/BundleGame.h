#pragma once
// A game started on one "settings" bundle written in memory, for benchmarks
// that load a generated configuration the way the game loads it: a fresh data
// folder, the runtime, the content loader reading through the assets, and
// RootSettings naming the asset with guid "config". The constructor starts the
// services; Install writes the bundle; the destructor stops everything and
// removes the folder.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "assets/AssetsContentLoader.h"
#include "assets/Manager.h"
#include "assets/Manifest.h"
#include "assets/Settings.h"
#include "config/RecordRef.h"
#include "config/RootSettings.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "platform/WorkerPool.h"
#include "platform/content/BundleCache.h"
#include "platform/content/BundleWriter.h"
#include "platform/content/ContentHash.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/BuiltinResources.h"
#include "platform/storage/SettingsStore.h"
#include "progress/Progress.h"

namespace BenchCommon
{

struct BundleGame
{
    struct Asset
    {
        std::string path;
        std::string guid;
        std::string text;
    };
    static constexpr int64_t Version = 20240101000000000;

    std::filesystem::path folder;
    std::unique_ptr<Engine::Runtime> runtime;

    explicit BundleGame(const std::string& name)
        : folder(std::filesystem::temp_directory_path() / ("ravik-bench-" + name + "-" + std::to_string(::getpid())))
    {
        using Kelvo::AssetSystem::Manifest;
        Engine::StoredSettings::Discard();
        Engine::AppStorage::SetCacheFolder(folder / "cache");
        Engine::AppStorage::SetDataFolder(folder / "data");
        Manifest::ClearRuntime();
        Kelvo::AssetSystem::Assets::Manager::Reset();
        Kelvo::AssetSystem::Settings::Set(std::make_shared<Kelvo::AssetSystem::Settings>());
        Manifest::Latest()->version = Version;
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Start();
        Kelvo::MainThreadDispatcher::Initialize();
        Kelvo::AssetSystem::AssetsContentLoader::Install();
        Data::RecordRefs::ResolveThroughAssets(true);
    }
    BundleGame(const BundleGame&) = delete;
    BundleGame& operator=(const BundleGame&) = delete;
    ~BundleGame()
    {
        Engine::WorkerPool::Shared().WaitIdle();
        Ravik::Progress::Unload();
        Ravik::RootSettings::Reset();
        Kelvo::AssetSystem::Assets::Manager::Reset();
        runtime.reset();
        Kelvo::AssetSystem::Manifest::ClearRuntime();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Writes the assets into the cached, current "settings" bundle and
    // installs the RootSettings that name the configuration.
    void Install(const std::vector<Asset>& assets)
    {
        WriteBundle("settings", assets);
        InstallRoot("config");
    }

    // Writes one bundle into the device's bundle cache, listed in the current
    // and the latest manifest.
    void WriteBundle(const std::string& name, const std::vector<Asset>& assets,
                     const std::vector<std::string>& dependencies = {}, bool persistent = false)
    {
        using Kelvo::AssetSystem::Manifest;
        Engine::BundleWriter writer(name);
        std::vector<Manifest::Asset> listed;
        for (const Asset& asset : assets)
        {
            writer.AddAsset(asset.path, std::vector<uint8_t>(asset.text.begin(), asset.text.end()), {});
            listed.push_back({asset.path, asset.guid, {Engine::BundleAsset::MainLocalId}});
        }
        auto bytes = writer.Finish();
        auto hash = Engine::Hash128::Of(*bytes);
        Engine::BundleCache::Device().Store(name, hash, *bytes);
        auto entry = std::make_shared<Manifest::Bundle>(name, Version, hash.ToText(), Engine::Crc32(*bytes),
                                                        static_cast<int64_t>(bytes->size()), false, persistent, 0,
                                                        dependencies, listed);
        Manifest::Current()->bundles.push_back(entry);
        Manifest::Latest()->bundles.push_back(std::make_shared<Manifest::Bundle>(*entry));
    }

    // RootSettings naming the configuration asset of that guid.
    static void InstallRoot(const std::string& configurationGuid)
    {
        Engine::BuiltinResources::Clear();
        Ravik::RootSettings::Reset();
        auto settings = std::make_shared<Ravik::RootSettings>();
        settings->configuration.guid = configurationGuid;
        settings->configuration.localId = 1;
        settings->configuration.isMainAsset = true;
        Engine::BuiltinResources::Register(Ravik::RootSettings::ResourceName, settings);
    }
};

} // namespace BenchCommon
