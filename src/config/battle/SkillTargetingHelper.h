#pragma once
// Which units a SkillTarget lets a caster affect, and the unit a skill really
// acts on; and the engine layer a card's aiming ray-casts against.

#include <cstdint>

#include "config/battle/SkillEnums.h"
#include "config/battle/SkillTargetingRavik.h"
#include "config/services/BattleServices.h"

namespace Data
{

class SkillTargetingHelper
{
  public:
    static constexpr const char* UnknownTargetText = "BattleSkill Unknown ValidTarget: {0}";

    // Self, All, Hostile_Self and Friendly_Self.
    static bool IncludesSelf(SkillTarget st);
    // Monsters and player members never validate a Breakable target; then by
    // whether the units are the same and friendly. Unknown values log and give false.
    static bool IsValidTarget(SkillTarget st, const BattleServices::BattleMonster& caster,
                              const BattleServices::BattleMonster& target);
    // Self: the caster; Friendly / Hostile: the target when it is one; All and
    // Friendly_Hostile: the target; the others: none.
    static BattleServices::BattleMonster* GetRealTarget(SkillTarget st, BattleServices::BattleMonster* caster,
                                                        BattleServices::BattleMonster* target);
};

} // namespace Data

class SkillTargetingRavikHelper
{
  public:
    // Self, GroundPoint and Battlefield: the LanesAllSkillTargeting layer;
    // Tower and Lane: the LaneSkillTargeting layer; Monster and unknown values: -1.
    static int32_t GetLayer(SkillTargetingRavik value);
};
