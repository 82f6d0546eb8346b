#pragma once
// The foundation's content loader at run time: names go to the asset loading
// facade, and what it loads is handed down as content items (the asset object
// keeps the records mapped from it). Installed by the asset system's start-up
// hooks, so the string table, the typed content loading and everything else in
// the foundation load from bundles.

#include "foundation/services/ContentLoader.h"

namespace Kelvo::AssetSystem
{

class AssetsContentLoader final : public Kelvo::ContentLoader
{
  public:
    Items LoadItems(std::string_view name, bool withSubAssets) override;
    RequestPtr LoadItemsAsync(std::string_view name, bool withSubAssets, ItemsCallback callback) override;

    // Makes a loader over the facade the foundation's content loader.
    static void Install();
};

} // namespace Kelvo::AssetSystem
