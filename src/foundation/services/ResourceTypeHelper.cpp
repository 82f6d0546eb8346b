/*
 * Answers questions about content kinds from one table and from the kinds' numbers. The names come
 * from Rows; values() sorts the same rows once into a shared list, and Index and Value convert
 * between a kind and its position there. Category uses arithmetic alone and does not consult the
 * table.
 */
#include "foundation/services/ResourceTypeHelper.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Kelvo
{

namespace
{
struct Row
{
    ResourceType type;
    const char* name;
};

// A new kind needs a row here, or ToText prints its number and Index answers -1. Row order is free
// because values() sorts.
constexpr Row Rows[] = {
    {ResourceType::MonsterSkin, "MonsterSkin"},
    {ResourceType::Projectile_SkillTargeting, "Projectile_SkillTargeting"},
    {ResourceType::Projectile_SkillCast, "Projectile_SkillCast"},
    {ResourceType::Projectile_Effect, "Projectile_Effect"},
    {ResourceType::MiscTemplate, "MiscTemplate"},
    {ResourceType::MonsterSpawnEffect, "MonsterSpawnEffect"},
    {ResourceType::Monster, "Monster"},
    {ResourceType::Skill, "Skill"},
    {ResourceType::Level, "Level"},
    {ResourceType::SkillSet, "SkillSet"},
    {ResourceType::Talent, "Talent"},
    {ResourceType::Configuration, "Configuration"},
    {ResourceType::Balance, "Balance"},
    {ResourceType::Item, "Item"},
    {ResourceType::Tower, "Tower"},
    {ResourceType::DropEntity, "DropEntity"},
    {ResourceType::Chapter, "Chapter"},
    {ResourceType::SkillCard, "SkillCard"},
    {ResourceType::MiscData, "MiscData"},
    {ResourceType::Language, "Language"},
    {ResourceType::Textures, "Textures"},
    {ResourceType::MiscTextures, "MiscTextures"},
    {ResourceType::Scenes, "Scenes"},
};
} // namespace

std::string ToText(ResourceType type)
{
    for (const Row& row : Rows)
        if (row.type == type)
            return row.name;
    return std::to_string(static_cast<int32_t>(type));
}

std::string ToText(ResourceCategory category)
{
    switch (category)
    {
    case ResourceCategory::Template: return "Template";
    case ResourceCategory::Data: return "Data";
    case ResourceCategory::Textures: return "Textures";
    case ResourceCategory::Scenes: return "Scenes";
    }
    return std::to_string(static_cast<int32_t>(category));
}

std::vector<ResourceType> ResourceTypeHelper::_values;

const std::vector<ResourceType>& ResourceTypeHelper::values()
{
    // An empty list means not built yet; Rows has entries, so the fill happens once.
    if (_values.empty())
    {
        for (const Row& row : Rows)
            _values.push_back(row.type);
        std::sort(_values.begin(), _values.end());
    }
    return _values;
}

int32_t ResourceTypeHelper::Index(ResourceType type)
{
    const auto& list = values();
    auto found = std::find(list.begin(), list.end(), type);
    // Positions are not the enum numbers: Monster is 100 but sits at 6, after the six template
    // kinds.
    return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

ResourceType ResourceTypeHelper::Value(int32_t index)
{
    const auto& list = values();
    // The fallback equals the kind at position 0, so the result alone does not reveal a bad index.
    if (index < 0 || index >= static_cast<int32_t>(list.size()))
        return ResourceType::MonsterSkin;
    return list[static_cast<size_t>(index)];
}

ResourceCategory ResourceTypeHelper::Category(ResourceType type)
{
    const int32_t value = static_cast<int32_t>(type);
    // Negatives need their own test, because division truncates toward zero: -50 / 100 is 0 and
    // would pass as Template.
    if (value < 0 || value >= 400)
    {
        Engine::Log::Error(Engine::Format(UnknownCategoryText, value));
        return ResourceCategory::Textures;
    }
    // 199 gives 1, Data; 203 gives 2, Textures. A number without a row, such as 250, is still
    // sorted by its hundreds.
    return static_cast<ResourceCategory>(value / 100);
}

} // namespace Kelvo
