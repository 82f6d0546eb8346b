#pragma once
// One declaration of a projectile class's designer-tunable parameters, read
// twice: the fields a launch injects into (SkillCastProjectile's field list)
// and the class-name table that types GetRocketParamValue. Both come from the
// same table, so they cannot drift apart; the JSON type follows the member's
// C++ type.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "battle/projectiles/ProjectileParameterAttribute.h"
#include "battle/projectiles/SkillCastProjectile.h"

namespace Ravik::Battle::Abilities
{

template <class T> class ProjectileParameters
{
  public:
    using Member = std::variant<std::string T::*, bool T::*, int32_t T::*, float T::*>;
    struct Entry
    {
        const char* key;
        Member member;
    };
    using Table = std::vector<Entry>;
    using ValueType = BattleCore::SkillCastProjectile::ValueType;

    static ValueType TypeOf(const Member& member)
    {
        switch (member.index())
        {
        case 0: return ValueType::String;
        case 1: return ValueType::Boolean;
        case 2: return ValueType::Int;
        default: return ValueType::Float;
        }
    }

    // The injection list of one instance.
    static void Declare(const Table& table, T& self, BattleCore::SkillCastProjectile::ParameterFields& fields)
    {
        for (const Entry& e : table)
            std::visit([&](auto member) { fields.push_back({e.key, TypeOf(e.member), &(self.*member)}); },
                       e.member);
    }

    // The class-name table, under the name templates give the class.
    static void Register(const std::string& className, const Table& table)
    {
        std::vector<BattleCore::ProjectileParameterAttribute> attributes;
        for (const Entry& e : table)
            attributes.emplace_back(e.key, TypeOf(e.member));
        BattleCore::ProjectileParameterAttribute::Register(className, std::move(attributes));
    }
};

} // namespace Ravik::Battle::Abilities
