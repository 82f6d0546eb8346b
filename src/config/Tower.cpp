/*
 * Turns a tower's effect entries into battle effects and description text for a given level. Both
 * paths clear earlier injections and then add the level's growth through InjectGrowth; only the
 * description path first sets the unit's base Power. GenerateEffect builds a new effect per call,
 * while GetDescription refills two kept sets, one for current and one for future values.
 */
#include "config/Tower.h"

#include <exception>

#include "config/Balance.h"
#include "config/battle/Skill.h"
#include "foundation/json/Utils.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

std::shared_ptr<BattleCore::BattleSkill> Tower::TowerSkill::BattleSkill() const
{
    // A null result is not remembered as done, so the next call tries again.
    if (!battleSkill)
        battleSkill = BattleServices::Instance().CreateBattleSkill(skill.Get(), nullptr);
    return battleSkill;
}

std::string Tower::Title() const { return Kelvo::TextLookup::Get(title); }

std::string Tower::Description() const { return Kelvo::TextLookup::Get(description); }

void Tower::InjectGrowth(BattleEffect& battleEffect, const EffectItem& entry, int32_t level) const
{
    BattleServices& battle = BattleServices::Instance();
    for (const auto& value : entry.values)
    {
        float v = 0;
        try
        {
            v = value.values.Evaluate(level);
        }
        catch (const std::exception& e)
        {
            // A curve that throws costs only its own growth: v is still 0, so 0 is added and the
            // remaining values are handled as usual.
            Engine::Log::Error(Engine::Format(CurveFailedText, id, level, e.what()));
        }
        battle.Inject(battleEffect, value.effectField, EffectFieldMode::Add, v);
    }
}

void Tower::Value(BattleEffect& battleEffect, const EffectItem& entry, int32_t level) const
{
    BattleServices& battle = BattleServices::Instance();
    // The effect is reused between requests, so values injected for an earlier level must go
    // first, or growth would pile up.
    battle.ResetInjections(battleEffect);
    if (entry.effect && entry.effect->property == PropertyType::Power)
    {
        // Set comes before the growth's Add: base Power 40 with growth 5 is described as 45.
        // Without a tower unit the base is 0.
        const float base = towerMonster ? towerMonster->properties[PropertyType::Power].value : 0.0f;
        battle.Inject(battleEffect, EffectFloatField::Value, EffectFieldMode::Set, base);
    }
    InjectGrowth(battleEffect, entry, level);
}

Tower::Cache& Tower::Prepared(Cache& cache) const
{
    return PrepareDescriptionEffects(cache, effects);
}

std::shared_ptr<Tower::BattleEffect> Tower::GenerateEffect(int32_t index, int32_t level, BattleMonster* target) const
{
    if (index < 0 || static_cast<size_t>(index) >= effects.size() || !effects[size_t(index)].effect)
    {
        Engine::Log::Error(Engine::Format(EffectIndexText, id, index));
        return nullptr;
    }
    const EffectItem& entry = effects[size_t(index)];
    // The battle effect is made from a clone, which keeps the shared content record apart from it.
    std::shared_ptr<Effect> copy = Kelvo::JSON::Utils::Clone(entry.effect);
    auto battleEffect = BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, copy, target);
    if (battleEffect)
    {
        BattleServices::Instance().ResetInjections(*battleEffect);
        InjectGrowth(*battleEffect, entry, level);
    }
    return battleEffect;
}

std::string Tower::GetDescription(int32_t level, int32_t flevel, const Balance& balance) const
{
    BattleServices& battle = BattleServices::Instance();
    Cache& current = Prepared(currentEffects);
    for (size_t i = 0; i < effects.size(); ++i)
        if (current[i])
            Value(*current[i], effects[i], level);

    // With towersMaxLevel 10, level 3 and flevel 4 show future values; flevel 10 does not, nor
    // does an flevel equal to level.
    const bool showFuture = level < flevel && flevel < balance.towersMaxLevel;
    Cache* future = nullptr;
    if (showFuture)
    {
        // A second cache is needed because Description reads the current and future effects
        // together.
        future = &Prepared(futureEffects);
        for (size_t i = 0; i < effects.size(); ++i)
            if ((*future)[i])
                Value(*(*future)[i], effects[i], flevel);
    }

    std::string text;
    for (size_t i = 0; i < effects.size(); ++i)
    {
        if (current[i])
            text += battle.Description(*current[i], future ? (*future)[i].get() : nullptr);
        // Added even for an entry without a prepared effect, so that entry leaves an empty line
        // and the text ends with a line break.
        text += '\n';
    }
    return text;
}

} // namespace Data
