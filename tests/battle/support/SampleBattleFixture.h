#pragma once
// The sample content as the host has it: every bundle of content/BundleLayout.json
// built from the content folder (asset guids from the meta files) into the
// device's bundle cache, the root settings and built-in templates of content/Resources, record
// references and templates by name loaded through the asset system, and the
// sample configuration.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetsContentLoader.h"
#include "battle/support/BattleFixture.h"
#include "battle/support/SampleBundles.h"
#include "battle/unit/BattleUnit.h"
#include "config/RecordRef.h"
#include "foundation/content/BuiltinResourceFolder.h"
#include "foundation/services/ContentLoader.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "support/TestSupport.h"

namespace BattleTest
{

struct SampleBattleFixture : BattleFixture
{
    static std::filesystem::path ContentDir() { return RavikTest::SourceDir() / "content"; }
    void SetUp() override
    {
        BattleFixture::SetUp();
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        Engine::BuiltinResources::Clear();
        // The built-in templates (the graphics warm-up's) as the host has them.
        Kelvo::Content::BuiltinResourceFolder::Install(ContentDir() / Kelvo::Content::BuiltinResourceFolder::FolderName);
        Ravik::RootSettings::Reset();
        auto root = std::make_shared<Ravik::RootSettings>();
        root->configuration.guid = SampleBundles::ConfigurationGuid(ContentDir());
        root->configuration.localId = 1;
        root->configuration.isMainAsset = true;
        Engine::BuiltinResources::Register(Ravik::RootSettings::ResourceName, root);
        AddSampleBundles();
        Data::RecordRefs::ResolveThroughAssets(true);
        Kelvo::AssetSystem::AssetsContentLoader::Install();
        log.Clear();
    }
    void TearDown() override
    {
        BattleCore::BattleUnit::DisposeAll();
        Kelvo::ContentLoader::Install(nullptr);
        Data::RecordRefs::ResolveThroughAssets(false);
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        BattleFixture::TearDown();
    }

    void AddSampleBundles()
    {
        for (const SampleBundles::Bundle& sample : SampleBundles::Read(ContentDir()))
        {
            AssetsTest::BundleContent bundle;
            bundle.name = sample.name;
            bundle.persistent = sample.persistent;
            bundle.dependencies = sample.dependencies;
            for (const SampleBundles::Asset& asset : sample.assets)
                bundle.assets.push_back({asset.path, asset.text, {}, asset.guid});
            AddBundle(bundle);
        }
    }

    std::shared_ptr<Data::Configuration> Configuration() { return Ravik::RootSettings::Configuration(); }
};

} // namespace BattleTest
