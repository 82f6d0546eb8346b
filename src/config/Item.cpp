/*
 * Produces an item's localised texts and its battle effects. GenerateEffect and GetDescription
 * both go through Inject, which resets a battle effect and adds the entry's curve values for a
 * level, rarity and star count, so the described numbers are computed as the battle's are.
 * GenerateEffect works on a fresh clone, while descriptions refill the mutable caches, whose
 * positions match those of effects. The description methods therefore write to the item although
 * they are const.
 */
#include "config/Item.h"

#include <exception>

#include "config/Balance.h"
#include "config/DropEntity.h"
#include "foundation/json/Utils.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

std::string Item::Title() const { return Kelvo::TextLookup::Get(title); }

std::string Item::Description() const { return Engine::Format(Kelvo::TextLookup::Get(description), valueInt); }

float Item::CurveAt(const Kelvo::RoundedCurve& curve, int32_t x) const
{
    // A curve that throws counts as 0 after the error, so the other values of the effect are still
    // injected.
    try
    {
        return curve.Evaluate(x);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(Engine::Format(CurveFailedText, id, x, e.what()));
        return 0;
    }
}

void Item::Inject(BattleEffect& battleEffect, const EffectItem& entry, int32_t level, ItemRarity ownedRarity,
                  int32_t stars, const Balance& balance) const
{
    BattleServices& battle = BattleServices::Instance();
    // Values are injected with Add, so without this reset a cached effect would grow with every
    // description request.
    battle.ResetInjections(battleEffect);
    const int32_t start = balance.GetItemRarityStartLevel(entry.startOnRarity);
    for (const auto& value : entry.values)
    {
        // The curve is read at the levels gained past the start: with start 10, level 12 reads it
        // at 2, while level 10 or lower adds 0 without reading it.
        const float v = level > start ? CurveAt(value.values, level - start) : 0.0f;
        battle.Inject(battleEffect, value.effectField, EffectFieldMode::Add, v);
    }
    if (entry.rarityValues.empty())
        return;
    const int32_t cumulativeStars = balance.GetCumulativeStarsForRarity(ownedRarity, stars);
    for (const auto& value : entry.rarityValues)
        battle.Inject(battleEffect, value.effectField, EffectFieldMode::Add, CurveAt(value.values, cumulativeStars));
}

Item::Cache& Item::Prepared(Cache& cache) const
{
    return PrepareDescriptionEffects(cache, effects);
}

std::shared_ptr<Item::BattleEffect> Item::GenerateEffect(int32_t index, int32_t level, ItemRarity ownedRarity,
                                                         int32_t stars, BattleMonster* target,
                                                         const Balance& balance) const
{
    // The tests run left to right, so effects is indexed only once the index is known to be in
    // range.
    if (index < 0 || static_cast<size_t>(index) >= effects.size() || !effects[size_t(index)].effect)
    {
        Engine::Log::Error(Engine::Format(EffectIndexText, id, index));
        return nullptr;
    }
    const EffectItem& entry = effects[size_t(index)];
    std::shared_ptr<Effect> copy = Kelvo::JSON::Utils::Clone(entry.effect);
    auto battleEffect = BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, copy, target);
    if (battleEffect)
        Inject(*battleEffect, entry, level, ownedRarity, stars, balance);
    return battleEffect;
}

std::string Item::GetDescription(int32_t level, ItemRarity ownedRarity, int32_t stars, int32_t flevel,
                                 ItemRarity frarity, int32_t fstars, const Balance& balance) const
{
    BattleServices& battle = BattleServices::Instance();
    Cache& current = Prepared(currentEffects);
    for (size_t i = 0; i < effects.size(); ++i)
        if (current[i])
            Inject(*current[i], effects[i], level, ownedRarity, stars, balance);

    // One higher value is enough even if another drops: going from 3 stars to 0 stars on a higher
    // rarity still shows future values.
    const bool showFuture = flevel > level || frarity > ownedRarity || fstars > stars;
    Cache* future = nullptr;
    if (showFuture)
    {
        future = &Prepared(futureEffects);
        for (size_t i = 0; i < effects.size(); ++i)
            if ((*future)[i])
                Inject(*(*future)[i], effects[i], flevel, frarity, fstars, balance);
    }

    Cache& minimum = Prepared(minimumEffects);
    for (size_t i = 0; i < effects.size(); ++i)
        if (minimum[i])
            Inject(*minimum[i], effects[i], 1, effects[i].startOnRarity, 0, balance);

    // A future rarity of Any leaves the owned rarity to decide which entries have started.
    // Otherwise the future one decides, so an entry that starts on it is already described from
    // its current effect instead of its minimum one.
    const ItemRarity shown = frarity != ItemRarity::Any ? frarity : ownedRarity;
    std::string text;
    for (size_t i = 0; i < effects.size(); ++i)
    {
        if (!current[i] || !battle.HasDescription(*current[i]))
            continue;
        if (effects[i].startOnRarity > shown)
        {
            if (minimum[i])
                text += battle.Description(*minimum[i], nullptr);
        }
        else
        {
            text += battle.Description(*current[i], future ? (*future)[i].get() : nullptr);
        }
        text += '\n';
    }
    return text;
}

ItemRarity Item::GetEffectWithDescRarity(int32_t index) const
{
    BattleServices& battle = BattleServices::Instance();
    const Cache& current = Prepared(currentEffects);
    int32_t count = 0;
    for (size_t i = 0; i < effects.size(); ++i)
    {
        // The increment comes last in the condition, so only described entries are counted. If
        // entries 0 and 2 have descriptions, index 1 gives the rarity of entry 2, where count
        // reaches 2.
        if (current[i] && battle.HasDescription(*current[i]) && ++count == index + 1)
            return effects[i].startOnRarity;
    }
    Engine::Log::Error(Engine::Format(EffectWithDescRarityNotFoundText, index));
    return ItemRarity::Any;
}

} // namespace Data
