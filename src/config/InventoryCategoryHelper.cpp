/*
 * Lists the inventory categories and turns a category into its shown name by choosing a text key
 * and looking it up.
 */
#include "config/InventoryCategoryHelper.h"

#include "foundation/services/TextLookup.h"

namespace Data
{

const std::vector<InventoryCategory>& InventoryCategoryHelper::Values()
{
    return Ravik::EnumValues<InventoryCategory>();
}

std::string InventoryCategoryHelper::DisplayName(InventoryCategory category)
{
    // Starting from the fallback means a value that matches no case still looks up a non-null key.
    const char* key = UnimplementedKey;
    switch (category)
    {
    case InventoryCategory::Uncategories: key = UncategoriesKey; break;
    case InventoryCategory::Equipment: key = EquipmentKey; break;
    case InventoryCategory::Materials: key = MaterialsKey; break;
    case InventoryCategory::Resources: key = ResourcesKey; break;
    case InventoryCategory::Misc: key = MiscKey; break;
    }
    return Kelvo::TextLookup::Get(key);
}

} // namespace Data
