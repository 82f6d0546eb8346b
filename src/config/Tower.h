#pragma once
// A tower: its unit definition, name, icons, skills and the effects it grants
// that grow with the tower level. Descriptions reuse two battle effects per
// entry (current and future values), made on first use from the entry's own
// effect and refilled on every request: main thread only.
//
// An effect of the Power property is described as the tower's total Power:
// the unit's base Power plus the growth at the level. The battle effect that
// GenerateEffect makes carries the growth only, because the tower's unit
// already has its base Power from its own stats; unit base plus effect is the
// described total.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/RecordRef.h"
#include "config/battle/EffectValueCurve.h"
#include "config/Monster.h"
#include "config/battle/Effect.h"
#include "config/services/BattleServices.h"
#include "foundation/json/Record.h"
#include "foundation/json/RoundedCurve.h"

namespace Data
{

class Balance;
class Skill;

class Tower : public Asset
{
public:
    using BattleEffect = BattleServices::BattleEffect;
    using BattleMonster = BattleServices::BattleMonster;

    static constexpr const char* EffectIndexText = "Tower[{0}].GenerateEffect({1}) no such effect!";
    static constexpr const char* CurveFailedText = "Tower[{0}] effect curve cannot be evaluated at {1}: {2}";

    class TowerSkill
    {
    public:
        std::string id;
        RecordRef<Skill> skill;

        // The battle-model skill of `skill` (no caster), made on first use and kept.
        std::shared_ptr<BattleCore::BattleSkill> BattleSkill() const;

        KELVO_RECORD(TowerSkill, KELVO_FIELD(id), KELVO_FIELD(skill))

    private:
        mutable std::shared_ptr<BattleCore::BattleSkill> battleSkill;
    };

    using EffectValue = EffectValueCurve;

    class EffectItem
    {
    public:
        std::shared_ptr<Effect> effect = std::make_shared<Effect>();
        std::vector<EffectValue> values;

        KELVO_RECORD(EffectItem, KELVO_FIELD(effect), KELVO_FIELD(values))
    };

    RecordRef<Data::Monster> towerMonster;
    // Localisation keys.
    std::string title;
    std::string description;
    Kelvo::AssetSystem::SpriteRef iconSprite;
    Kelvo::AssetSystem::SpriteRef iconSmall;
    std::vector<TowerSkill> skills;
    std::vector<EffectItem> effects;

    const std::shared_ptr<Data::Monster>& Monster() const { return towerMonster.Get(); }
    std::string Title() const;
    std::string Description() const;
    // The sprites of iconSprite and iconSmall, loaded on first access.
    std::shared_ptr<Kelvo::AssetSystem::Sprite> IconBig() { return iconSprite.Asset(); }
    std::shared_ptr<Kelvo::AssetSystem::Sprite> IconSmall() { return iconSmall.Asset(); }

    // A new battle effect of entry `index` at tower level `level`, made for
    // `target` and not attached. Null (after an error) for an index without
    // an entry or an effect the battle cannot make.
    std::shared_ptr<BattleEffect> GenerateEffect(int32_t index, int32_t level, BattleMonster* target) const;
    // The descriptions of every effect at `level`, one per line, with future
    // values for `flevel` when it is above `level` and below the balance's
    // towersMaxLevel.
    std::string GetDescription(int32_t level, int32_t flevel, const Balance& balance) const;

private:
    using Cache = DescriptionEffects;

    Cache& Prepared(Cache& cache) const;
    void InjectGrowth(BattleEffect& battleEffect, const EffectItem& entry, int32_t level) const;
    // Described values: the Power base, then the growth.
    void Value(BattleEffect& battleEffect, const EffectItem& entry, int32_t level) const;

    mutable Cache currentEffects;
    mutable Cache futureEffects;

    KELVO_RECORD_DERIVED(Tower, Asset, KELVO_FIELD(towerMonster), KELVO_FIELD(title), KELVO_FIELD(description),
                         KELVO_FIELD(iconSprite), KELVO_FIELD(iconSmall), KELVO_FIELD(skills), KELVO_FIELD(effects))
};

} // namespace Data
