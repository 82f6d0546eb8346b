#pragma once
// The content record behind every owned item: what it is called, its type
// and, for equipment, the battle effects it grants, whose strength grows with
// the owned item's level, rarity and stars. Owned items (the progress record)
// point at a definition by its id.
//
// Descriptions reuse three battle effects per entry (current, future and
// minimum values), made on first use from the entry's own effect and refilled
// on every request: main thread only, one description at a time. Only
// GenerateEffect copies the effect definition, for a battle to own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/RecordRef.h"
#include "config/battle/EffectValueCurve.h"
#include "config/battle/Effect.h"
#include "config/enums/EquipmentType.h"
#include "config/enums/ItemEffectTarget.h"
#include "config/enums/ItemRarity.h"
#include "config/enums/ItemType.h"
#include "config/services/BattleServices.h"
#include "foundation/json/Record.h"
#include "foundation/json/RoundedCurve.h"

namespace Data
{

class Balance;
class DropEntity;
class Skill;

class Item : public Asset
{
public:
    using BattleEffect = BattleServices::BattleEffect;
    using BattleMonster = BattleServices::BattleMonster;

    static constexpr const char* EffectWithDescRarityNotFoundText = "GetEffectWithDescRarity({0}) NOT found!";
    static constexpr const char* EffectIndexText = "Item[{0}].GenerateEffect({1}) no such effect!";
    static constexpr const char* CurveFailedText = "Item[{0}] effect curve cannot be evaluated at {1}: {2}";

    using EffectValue = EffectValueCurve;

    class EffectItem
    {
    public:
        // The lowest owned rarity at which the effect applies, and the rarity
        // whose ladder row gives the level where its growth starts.
        ItemRarity startOnRarity = ItemRarity::Normal;
        ItemEffectTarget target = ItemEffectTarget::Player;
        std::shared_ptr<Effect> effect = std::make_shared<Effect>();
        // Carried with the record; nothing here reads it.
        std::vector<Effect> conditionEffects;
        // Growth with the item level, and with rarity and stars.
        std::vector<EffectValue> values;
        std::vector<EffectValue> rarityValues;

        KELVO_RECORD(EffectItem, KELVO_FIELD(startOnRarity), KELVO_FIELD(target), KELVO_FIELD(effect),
                     KELVO_FIELD(conditionEffects), KELVO_FIELD(values), KELVO_FIELD(rarityValues))
    };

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
    RecordRef<DropEntity> dropEntity;
    // The skill of a SkillMaterial item.
    RecordRef<Skill> skill;
    EquipmentType equipmentType = EquipmentType::Any;
    std::vector<EffectItem> effects;

    // The localised title; the localised description with valueInt as {0}.
    std::string Title() const;
    std::string Description() const;
    // The sprite of iconSprite, loaded on first access (none for an empty reference).
    std::shared_ptr<Kelvo::AssetSystem::Sprite> Icon() { return iconSprite.Asset(); }

    // A new battle effect of entry `index` for an owned item at (level,
    // rarity, stars), made for `target` and not yet attached. Null (after an
    // error) for an index without an entry or an effect the battle cannot make.
    std::shared_ptr<BattleEffect> GenerateEffect(int32_t index, int32_t level, ItemRarity rarity, int32_t stars,
                                                 BattleMonster* target, const Balance& balance) const;
    // The descriptions of all described effects, one per line; future values
    // when (flevel, frarity, fstars) is above the present. An entry that only
    // starts on a higher rarity than shown is described at its minimum values.
    std::string GetDescription(int32_t level, ItemRarity rarity, int32_t stars, int32_t flevel, ItemRarity frarity,
                               int32_t fstars, const Balance& balance) const;
    // The startOnRarity of the index-th described effect (from 0); Any after
    // an error when there are fewer.
    ItemRarity GetEffectWithDescRarity(int32_t index) const;

private:
    using Cache = DescriptionEffects;

    // The cache, with one battle effect per entry, made on first use.
    Cache& Prepared(Cache& cache) const;
    // Resets the battle effect and injects the entry's growth at (level, rarity, stars).
    void Inject(BattleEffect& battleEffect, const EffectItem& entry, int32_t level, ItemRarity rarity, int32_t stars,
                const Balance& balance) const;
    float CurveAt(const Kelvo::RoundedCurve& curve, int32_t x) const;

    mutable Cache currentEffects;
    mutable Cache futureEffects;
    mutable Cache minimumEffects;

    KELVO_RECORD_DERIVED(Item, Asset, KELVO_FIELD(title), KELVO_FIELD(description), KELVO_FIELD(iconSprite),
                         KELVO_FIELD(valueInt), KELVO_FIELD(type), KELVO_FIELD(rarity), KELVO_FIELD(dropEntity),
                         KELVO_FIELD(skill), KELVO_FIELD(equipmentType), KELVO_FIELD(effects))
};

} // namespace Data
