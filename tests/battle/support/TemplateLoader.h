#pragma once
// A content loader answering object templates from a table of JSON texts by
// full content path ("Maelon/Templates/Misc/monster"), counting how often each
// was asked for, with the battle's component types registered as the host
// registers them.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "battle/BattleComponents.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/services/ContentLoader.h"

namespace BattleTest
{

class TemplateLoader final : public Kelvo::ContentLoader
{
  public:
    Items LoadItems(std::string_view name, bool) override
    {
        auto it = texts.find(std::string(name));
        if (it == texts.end()) return {};
        ++loads[it->first];
        // One owner per asset: loaded records are kept per owner and type.
        auto& assetOwner = owners[it->first];
        if (!assetOwner) assetOwner = std::make_shared<int>(0);
        return {{it->first + ".json", it->second, assetOwner}};
    }
    RequestPtr LoadItemsAsync(std::string_view, bool, ItemsCallback) override { return nullptr; }

    // Installs a loader with these templates (and the battle components).
    static std::shared_ptr<TemplateLoader> Install(std::map<std::string, std::string> templates)
    {
        Kelvo::Content::RegisterEngineComponents();
        BattleCore::RegisterComponents();
        auto loader = std::make_shared<TemplateLoader>();
        loader->texts = std::move(templates);
        Kelvo::ContentLoader::Install(loader);
        return loader;
    }

    std::map<std::string, std::string> texts;
    std::map<std::string, int> loads;
    std::map<std::string, std::shared_ptr<const void>> owners;
};

} // namespace BattleTest
