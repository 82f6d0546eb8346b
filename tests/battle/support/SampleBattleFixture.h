#pragma once
// The sample content as the host has it: every bundle of content/BundleLayout.json
// built from the content folder (asset guids from the meta files) into the
// device's bundle cache, the root settings of content/Resources, record
// references and templates by name loaded through the asset system, and the
// quest levels of the sample configuration by their quest ids.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetsContentLoader.h"
#include "battle/setup/BattleSetup.h"
#include "battle/support/BattleFixture.h"
#include "battle/unit/BattleUnit.h"
#include "config/RecordRef.h"
#include "foundation/json/JSON.h"
#include "foundation/services/ContentLoader.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "platform/FileBytes.h"
#include "support/TestSupport.h"

namespace BattleTest
{

struct SampleBattleFixture : BattleFixture
{
    static std::filesystem::path ContentDir() { return RavikTest::SourceDir() / "content"; }
    static std::string ReadText(const std::filesystem::path& file)
    {
        auto bytes = Engine::ReadFileBytes(file);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    void SetUp() override
    {
        BattleFixture::SetUp();
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        Engine::BuiltinResources::Clear();
        Ravik::RootSettings::Reset();
        const auto rootText = Kelvo::JSON::JSONNode::Parse(ReadText(ContentDir() / "Resources/RootSettings.json"));
        auto root = std::make_shared<Ravik::RootSettings>();
        root->configuration.guid = rootText["configuration"]["guid"]->AsString();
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
        const auto layout = Kelvo::JSON::JSONNode::Parse(ReadText(ContentDir() / "BundleLayout.json"));
        const auto bundles = layout["bundles"];
        for (int b = 0; b < bundles->Count(); ++b)
        {
            const auto entry = bundles[b];
            AssetsTest::BundleContent bundle;
            bundle.name = entry["name"]->AsString();
            bundle.persistent = entry["persistent"]->AsBool();
            for (int d = 0; d < entry["dependencies"]->Count(); ++d)
                bundle.dependencies.push_back(entry["dependencies"][d]->AsString());
            for (int i = 0; i < entry["include"]->Count(); ++i)
            {
                std::vector<std::filesystem::path> files;
                for (const auto& file :
                     std::filesystem::recursive_directory_iterator(ContentDir() / entry["include"][i]->AsString()))
                    if (file.is_regular_file() && file.path().extension() != ".meta") files.push_back(file.path());
                std::sort(files.begin(), files.end());
                for (const auto& file : files)
                {
                    AssetsTest::AssetSpec asset;
                    asset.path = file.lexically_relative(ContentDir()).generic_string();
                    asset.text = ReadText(file);
                    const std::filesystem::path meta = file.string() + ".meta";
                    if (std::filesystem::exists(meta))
                        asset.guid = Kelvo::JSON::JSONNode::Parse(ReadText(meta))["guid"]->AsString();
                    bundle.assets.push_back(std::move(asset));
                }
            }
            AddBundle(bundle);
        }
    }

    std::shared_ptr<Data::Configuration> Configuration() { return Ravik::RootSettings::Configuration(); }
    // The quest level a quest id names in the sample configuration.
    const BattleCore::BattleSetup::QuestLevel* Quest(const std::string& id)
    {
        auto configuration = Configuration();
        return configuration ? BattleCore::BattleSetup::FindQuest(*configuration, id) : nullptr;
    }
};

} // namespace BattleTest
