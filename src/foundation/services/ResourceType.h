#pragma once
// The kinds of game content, each with its folder under "Maelon" (see
// ResourceManager::Path). The numbers are stored in authored content and keep
// their values, gaps included; a kind's category follows from its hundreds.

#include <cstdint>
#include <string>

namespace Kelvo
{

enum class ResourceType : int32_t
{
    MonsterSkin = 0,
    Projectile_SkillTargeting = 1,
    Projectile_SkillCast = 2,
    Projectile_Effect = 4,
    MiscTemplate = 5,
    MonsterSpawnEffect = 9,
    Monster = 100,
    Skill = 101,
    Level = 102,
    SkillSet = 103,
    Talent = 104,
    Configuration = 105,
    Balance = 106,
    Item = 107,
    Tower = 108,
    DropEntity = 109,
    Chapter = 110,
    SkillCard = 111,
    MiscData = 150,
    Language = 199,
    Textures = 200,
    MiscTextures = 203,
    Scenes = 300,
};

enum class ResourceCategory : int32_t
{
    Template = 0,
    Data = 1,
    Textures = 2,
    Scenes = 3,
};

// The value's name ("Monster"), or its number for a value without a row.
std::string ToText(ResourceType type);
std::string ToText(ResourceCategory category);

// Marks a name field of authored data with the kind whose folder the authoring
// editor offers; no run-time behaviour.
struct ResourceAttribute
{
    ResourceType rtype = ResourceType::MonsterSkin;
    explicit ResourceAttribute(ResourceType type) : rtype(type) {}
    ResourceType Type() const { return rtype; }
};

} // namespace Kelvo
