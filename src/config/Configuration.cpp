/*
 * Looks up configured records by id, token or record identity, and turns a control bonus into a
 * battle effect. The lookups scan their lists from the front and stop at the first match, so list
 * order decides between duplicates. The skill-record and tower-token searches log a miss and
 * return an empty string; the other searches miss silently.
 */
#include "config/Configuration.h"

#include "foundation/services/TextLookup.h"

#include <exception>

#include "foundation/json/Utils.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

Configuration::Skills::Skill::Skill() : id(Engine::Guid::NewText()) {}

Configuration::Unlocks::Unlock::Unlock() : id(Engine::Guid::NewText()) {}

std::shared_ptr<BattleServices::BattleEffect> Configuration::Control::Item::GenerateAndAttach(
    BattleServices::BattleMonster& target, float level) const
{
    if (!effect)
    {
        Engine::Log::Error(NoEffectText);
        return nullptr;
    }
    BattleServices& battle = BattleServices::Instance();
    std::shared_ptr<Data::Effect> copy = Kelvo::JSON::Utils::Clone(effect);
    auto battleEffect = battle.BattleEffectGenerationForSkill(nullptr, copy, &target);
    // The negated test also stops a NaN level. The effect is then returned without being put on
    // the target.
    if (!battleEffect || !(level > 0))
        return battleEffect;
    // A synergy that cannot be scaled keeps its copied value and does not stop the rest: with
    // three synergies and two curves, 0 and 1 are handled and 2 is logged.
    for (size_t i = 0; i < copy->synergies.size(); ++i)
    {
        if (i >= curves.size())
        {
            Engine::Log::Error(Engine::Format(NoCurveText, i));
            continue;
        }
        if (copy->synergies[i].Value().Type() != Kelvo::JSON::JSONValueType::Float)
        {
            Engine::Log::Error(Engine::Format(NotFloatText, i, Kelvo::JSON::ToText(copy->synergies[i].Value().Type())));
            continue;
        }
        try
        {
            copy->synergies[i].SetValue(curves[i].Evaluate(level));
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error(Engine::Format(CurveFailedText, i, e.what()));
        }
    }
    // Runs after the loop so the copy's synergies are already set when the effect goes on.
    battle.PutOn(*battleEffect, target, 0);
    return battleEffect;
}

std::string Configuration::Skills::FindSkillIdBySkill(const std::shared_ptr<Data::Skill>& skill) const
{
    // Without this test a null skill would match an entry whose own reference is empty.
    if (skill)
        for (const auto& entry : skills)
            if (entry.skill.Get() == skill)
                return entry.id;
    Engine::Log::Error(SkillIdNotFoundText);
    return {};
}

std::optional<std::string> Configuration::Unlocks::FindUnlockIDByTargetValue(std::string_view targetValue) const
{
    for (const auto& unlock : list)
        if (unlock.targetValue == targetValue)
            return unlock.ID();
    return std::nullopt;
}

std::string Configuration::Unlocks::GetCardBanPointID(int32_t index)
{
    // Widened before adding, so the largest int32_t index does not overflow; index 0 gives
    // "card_ban_point_1".
    return Engine::Format(CardBanPointIDFormat, int64_t(index) + 1);
}

const Configuration::Skills::Skill* Configuration::FindSkillByID(std::string_view id) const
{
    for (const auto& entry : skills.skills)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

std::string Configuration::Skills::Skill::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

std::string Configuration::Skills::Skill::Description() const
{
    return Kelvo::TextLookup::Get(description);
}

std::string Configuration::Towers::GetTowerIdByItemToken(ItemType itype) const
{
    // A matching entry whose tower is null is passed over and the search goes on. The result is
    // the tower record's id, not the entry's.
    for (const auto& entry : towers)
        if (entry.token == itype)
            if (const auto& tower = entry.tower.Get()) return tower->id;
    Engine::Log::Error(Engine::Format(TowerByTokenNotFoundText, ToText(itype)));
    return {};
}

} // namespace Data
