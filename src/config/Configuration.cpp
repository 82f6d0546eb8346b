#include "config/Configuration.h"

#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

Configuration::Skills::Skill::Skill() : id(Engine::Guid::NewText()) {}

Configuration::Unlocks::Unlock::Unlock() : id(Engine::Guid::NewText()) {}

std::string Configuration::Skills::FindSkillIdBySkill(const std::shared_ptr<Data::Skill>& skill) const
{
    if (skill)
        for (const auto& entry : skills)
            if (entry.skill == skill)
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
    return Engine::Format(CardBanPointIDFormat, int64_t(index) + 1);
}

const Configuration::Skills::Skill* Configuration::FindSkillByID(std::string_view id) const
{
    for (const auto& entry : skills.skills)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace Data
