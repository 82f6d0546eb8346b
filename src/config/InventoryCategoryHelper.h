#pragma once
// The inventory's tabs and their shown names.

#include <string>
#include <vector>

#include "config/enums/InventoryCategory.h"

namespace Data
{

class InventoryCategoryHelper
{
public:
    static constexpr const char* UncategoriesKey = "Not Displayable";
    static constexpr const char* EquipmentKey = "icategory_equipment";
    static constexpr const char* MaterialsKey = "icategory_materials";
    static constexpr const char* ResourcesKey = "icategory_resources";
    static constexpr const char* MiscKey = "icategory_misc";
    static constexpr const char* UnimplementedKey = " - Unimplemented Title - ";

    // Every category, ascending.
    static const std::vector<InventoryCategory>& Values();
    // The localised name of the category's key.
    static std::string DisplayName(InventoryCategory category);
};

} // namespace Data
