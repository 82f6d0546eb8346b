#pragma once
// The sample content loaded as the game loads it, for the battle benches:
// every component the host registers, the battle's hooks and the raid's
// services installed, every bundle of the content folder's layout written to
// the device's bundle cache and RootSettings naming the sample configuration.

#include <filesystem>
#include <vector>

#include "battle/BattleComponents.h"
#include "battle/abilities/AbilityComponents.h"
#include "battle/flow/FlowComponents.h"
#include "battle/services/BattleHooks.h"
#include "battle/support/SampleBundles.h"
#include "common/BundleGame.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/FoundationComponents.h"
#include "platform/Log.h"

namespace BenchCommon
{

inline void InstallSampleGame(BundleGame& game, const std::filesystem::path& sourceDir)
{
    Engine::Log::SetConsoleEnabled(false);
    Kelvo::Content::RegisterEngineComponents();
    Kelvo::Content::RegisterFoundationComponents();
    BattleCore::RegisterComponents();
    Ravik::Battle::RegisterComponents();
    Ravik::Battle::Abilities::RegisterComponents();
    BattleCore::BattleHooks::Install();
    Ravik::Battle::InstallRaidServices();
    const std::filesystem::path content = sourceDir / "content";
    for (const auto& bundle : BattleTest::SampleBundles::Read(content))
    {
        std::vector<BundleGame::Asset> assets;
        for (const auto& asset : bundle.assets)
            assets.push_back({asset.path, asset.guid, asset.text});
        game.WriteBundle(bundle.name, assets, bundle.dependencies, bundle.persistent);
    }
    BundleGame::InstallRoot(BattleTest::SampleBundles::ConfigurationGuid(content));
}

} // namespace BenchCommon
