#pragma once
// Authoring checks over lists of content records.

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "config/Asset.h"

namespace Data
{

class AssetHelper
{
public:
    // True at the first id met twice, walking the list in order; false when all
    // ids differ. Takes records or pointers to records; empty slots are skipped.
    template <typename List>
    static bool HasDublicates(const List& list)
    {
        std::unordered_set<std::string> ids;
        for (const auto& entry : list)
        {
            const Asset* asset = AsAsset(entry);
            if (asset && !ids.insert(asset->id).second)
                return true;
        }
        return false;
    }

private:
    static const Asset* AsAsset(const Asset& asset) { return &asset; }
    static const Asset* AsAsset(const Asset* asset) { return asset; }
    template <typename T>
    static const Asset* AsAsset(const std::shared_ptr<T>& asset)
    {
        return asset.get();
    }
};

} // namespace Data
