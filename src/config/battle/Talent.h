#pragma once
// A permanent bonus the player raises level by level: battle effects whose
// float fields follow per-level curves, or a plain value per level, and how it
// describes itself to the talent screens. The screens use the asset's cached
// battle effects, refreshed to the level they show.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/battle/Effect.h"
#include "config/enums/EnumText.h"
#include "config/services/BattleServices.h"
#include "foundation/json/Record.h"
#include "foundation/json/RoundedCurve.h"

namespace Data
{

// What a talent acts on (numbers stored in content): effect kinds 0, 1, 5,
// value kinds 50, 51, 100.
enum class TalentTarget : int32_t
{
    PlayerEffects = 0,
    TowerEffects = 1,
    PlayerTowerEffects = 5,
    ChanceInstantCardDropOnCast = 50,
    StartingCards = 51,
    Economy = 100,
};

constexpr Ravik::EnumTable<TalentTarget, 6> EnumNames(TalentTarget)
{
    using E = TalentTarget;
    return {false,
            {{
                {E::PlayerEffects, "PlayerEffects"},
                {E::TowerEffects, "TowerEffects"},
                {E::PlayerTowerEffects, "PlayerTowerEffects"},
                {E::ChanceInstantCardDropOnCast, "ChanceInstantCardDropOnCast"},
                {E::StartingCards, "StartingCards"},
                {E::Economy, "Economy"},
            }}};
}

inline std::string ToText(TalentTarget value)
{
    return Ravik::EnumText(value);
}

class Talent : public Asset
{
  public:
    static constexpr const char* OutOfBoundsText = "RefreshBattleEffects({0}) out of bounds[0, {1}]";
    static constexpr const char* UnimplementedTargetText = "Target[{0}] unimplemented!";
    static constexpr const char* BadEffectIndexText = "Talent[{0}] effectValues[{1}] names no effect[{2}]!";
    static constexpr const char* CurveFailedText = "Talent[{0}] curve cannot be evaluated at {1}: {2}";
    static constexpr const char* NoEffectsText = "Talent[{0}].GetValueDiff() has no effects!";

    // A per-level override of one float field of one effect.
    class EffectLevelValues
    {
      public:
        // Position in `effects`.
        int32_t effectIndex = 0;
        EffectFloatField effectField = EffectFloatField::Value;
        Kelvo::RoundedCurve values{Kelvo::RoundedCurveMode::Float};

        KELVO_RECORD(EffectLevelValues, KELVO_FIELD(effectIndex), KELVO_FIELD(effectField),
                     KELVO_FIELD(values))
    };

    // Localisation keys.
    std::optional<std::string> title;
    std::optional<std::string> description;
    Kelvo::AssetSystem::SpriteRef iconSprite;
    TalentTarget target = TalentTarget::PlayerEffects;
    // Highest level.
    int32_t levelCount = 0;
    // Value per level of the value kinds.
    Kelvo::RoundedCurve valuesPerLevel{Kelvo::RoundedCurveMode::Int};
    // Format text key of the value kinds: "{0}" the value at the level, "{1}" the increase to the next.
    std::optional<std::string> valuesDescription;
    std::vector<EffectLevelValues> effectValues;
    std::vector<Effect> effects;
    std::vector<Effect> conditionEffects;

    std::string Title() const;
    std::string Description() const;

    static bool IsEffectKind(TalentTarget t);
    static bool IsValueKind(TalentTarget t);

    // The battle effects of every row of `effects` (used or not), with
    // conditional rows linked to their built child; built on first read with
    // no skill and no caster, then kept.
    const std::vector<std::shared_ptr<BattleServices::BattleEffect>>& battleEffects() const;
    // Injects every per-level override at `level` (mode Set); a level outside
    // 0..levelCount logs and changes nothing.
    void RefreshBattleEffects(int32_t level) const;
    // Effect kinds: one line per effect description at the level; value kinds:
    // the value text with the level's value and the increase; other targets:
    // empty after an error line.
    std::string GetDescription(int32_t level) const;
    // The change of the first displayable number from levelNow to levelFuture;
    // the cached effects stay at levelNow.
    float GetValueDiff(int32_t levelNow, int32_t levelFuture) const;
    // StartingCards: the curve value; ChanceInstantCardDropOnCast: the curve
    // value (a percent) as a fraction, to 3 decimals; others: -1 after an error line.
    float GetValue(int32_t level) const;
    // A per-level curve at the level; 0 after an error when it cannot be read.
    float Curve(const Kelvo::RoundedCurve& curve, int32_t level) const;

    KELVO_RECORD_DERIVED(Talent, Asset, KELVO_FIELD(title), KELVO_FIELD(description), KELVO_FIELD(iconSprite),
                         KELVO_FIELD(target), KELVO_FIELD(levelCount), KELVO_FIELD(valuesPerLevel),
                         KELVO_FIELD(valuesDescription), KELVO_FIELD(effectValues), KELVO_FIELD(effects),
                         KELVO_FIELD(conditionEffects))

  private:
    mutable std::optional<std::vector<std::shared_ptr<BattleServices::BattleEffect>>> _battleEffects;
    mutable std::vector<std::shared_ptr<BattleServices::BattleEffect>> _battleEffectsConditional;
};

} // namespace Data
