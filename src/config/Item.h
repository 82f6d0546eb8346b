#pragma once
// The content record behind every owned item: what it is called, its type
// and, for equipment, the battle effects it grants, whose strength grows with
// the owned item's level, rarity and stars. Owned items (the progress record)
// point at a definition by its id.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/enums/EquipmentType.h"
#include "config/enums/ItemRarity.h"
#include "config/enums/ItemType.h"
#include "foundation/json/Record.h"

namespace Data
{

class DropEntity;
class Skill;

class Item : public Asset
{
public:
    // Localisation keys.
    std::string title;
    std::string description;
    Kelvo::AssetSystem::SpriteRef iconSprite;
    // Type-dependent: the description's argument; the experience of a
    // RarityExperience item; the idle-chest seconds of a gold token.
    int32_t valueInt = 0;
    ItemType type = ItemType::Any;
    // The definition's own rarity (shown for equipment tokens).
    ItemRarity rarity = ItemRarity::Any;
    // What a token turns into when identified or received.
    std::shared_ptr<DropEntity> dropEntity;
    // The skill of a SkillMaterial item.
    std::shared_ptr<Skill> skill;
    EquipmentType equipmentType = EquipmentType::Any;

    KELVO_RECORD_DERIVED(Item, Asset, KELVO_FIELD(title), KELVO_FIELD(description), KELVO_FIELD(iconSprite),
                         KELVO_FIELD(valueInt), KELVO_FIELD(type), KELVO_FIELD(rarity), KELVO_FIELD(dropEntity),
                         KELVO_FIELD(equipmentType))
};

} // namespace Data
