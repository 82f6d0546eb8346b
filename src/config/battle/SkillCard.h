#pragma once
// The card form of a skill in the player's deck: one synergy effect whose
// values follow curves over the card level, and the rows that describe those
// values in the skill information popup. The authored effect is never changed:
// the cached copy and the per-battle copies carry the level's values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/RecordRef.h"
#include "config/battle/Effect.h"
#include "config/battle/Skill.h"
#include "config/services/BattleServices.h"
#include "foundation/json/Record.h"
#include "foundation/json/RoundedCurve.h"

namespace Data
{

class SkillCard : public Asset
{
  public:
    static constexpr const char* ValueTypeNotSupportedText =
        "SkillCard synergy value type[{0}] NOT supported!";
    static constexpr const char* NoCurveText = "SkillCard[{0}] synergy[{1}] has no value curve!";
    static constexpr const char* CurveFailedText = "SkillCard[{0}] curve[{1}] cannot be evaluated: {2}";

    // A row of the skill information popup.
    class VisualEffect
    {
      public:
        // 1-based position of the described synergy; 0 or less: a row without a number.
        int32_t synergyNumber = -1;
        // Localisation keys: the row's title, and its value (a format text with
        // "{0}" = current value and "{1}" = next-level increase, or a plain text).
        std::string title;
        std::string value;
        // Show the value times 100 with "%".
        bool valueIsPercent = false;
        // For EffectValue synergies: the effect's authored value instead of the
        // value computed with the caster's power.
        bool useRowValue = false;
        // Decimal places of the shown numbers.
        int32_t roundValue = 0;
        Kelvo::AssetSystem::SpriteRef icon;

        std::string Title() const;

        KELVO_RECORD(VisualEffect, KELVO_FIELD(synergyNumber), KELVO_FIELD(title), KELVO_FIELD(value),
                     KELVO_FIELD(valueIsPercent), KELVO_FIELD(useRowValue), KELVO_FIELD(roundValue),
                     KELVO_FIELD(icon))
    };

    RecordRef<Skill> skill;
    std::shared_ptr<Data::Effect> synergyEffect = std::make_shared<Data::Effect>();
    // Curve i gives the value of synergy i at a card level.
    std::vector<Kelvo::RoundedCurve> values;
    std::vector<VisualEffect> effects;

    // The cached deep copy of synergyEffect (made on first read).
    const std::shared_ptr<Data::Effect>& Effect() const;
    // The battle effect of Effect() with no skill and no caster (built on first read).
    const std::shared_ptr<BattleServices::BattleEffect>& BattleEffect() const;

    // A battle effect for `caster` on a fresh copy of synergyEffect that carries
    // the values of `level`.
    std::shared_ptr<BattleServices::BattleEffect>
    GenerateEffectForBattle(int32_t level, BattleServices::BattleMonster* caster) const;
    // Sets each synergy of `effect` to its curve at `level`: truncated for Int
    // values, as it is for Float values; other types log and keep their value.
    void RefreshBattleEffect(Data::Effect& effect, int32_t level) const;

    // The text of row `index` at `level` for `monster`: its localised value
    // text filled with the current value and the increase to the next level
    // (capped at `skillsMaxLevel`, the balance's). Numbers are the utilities'
    // short counts, in the device's number format; the localised text is left
    // as it is.
    // `modifiesOnLevelUp` tells whether the next level changes the value. An
    // index outside `effects` gives an empty text.
    std::string GetEffectValue(int32_t index, int32_t level, BattleServices::BattleMonster& monster,
                               bool& modifiesOnLevelUp, int32_t skillsMaxLevel) const;

    // The caches live as long as the asset.
    void Reset() {}

    KELVO_RECORD_DERIVED(SkillCard, Asset, KELVO_FIELD(skill), KELVO_FIELD(synergyEffect),
                         KELVO_FIELD(values), KELVO_FIELD(effects))

  private:
    mutable std::shared_ptr<Data::Effect> _effect;
    mutable std::shared_ptr<BattleServices::BattleEffect> _battleEffect;

    // The row's synergy's run-time value with the cached effect at `level`.
    std::optional<float> RuntimeValue(const VisualEffect& row, size_t synergy, int32_t level,
                                      BattleServices::BattleMonster& monster) const;
};

} // namespace Data
