#pragma once
// The inventory tab an item is listed under.
// The numbers are stored in content and in saves: never change them.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"

namespace Data
{

enum class InventoryCategory : int32_t
{
    Uncategories = 0,
    Equipment = 1,
    Materials = 2,
    Resources = 3,
    Misc = 10,
};

constexpr Ravik::EnumTable<InventoryCategory, 5> EnumNames(InventoryCategory)
{
    return {false, {{
        {InventoryCategory::Uncategories, "Uncategories"},
        {InventoryCategory::Equipment, "Equipment"},
        {InventoryCategory::Materials, "Materials"},
        {InventoryCategory::Resources, "Resources"},
        {InventoryCategory::Misc, "Misc"},
    }}};
}

inline std::string ToText(InventoryCategory value) { return Ravik::EnumText(value); }

} // namespace Data
