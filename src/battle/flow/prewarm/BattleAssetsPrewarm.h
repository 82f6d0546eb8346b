#pragma once
// Before a battle starts, while the loader covers the screen: every unit skin,
// targeting shape, projectile and effect visual the level and the deck can use
// gets at least one instance in its battle pool, so none is first made in the
// middle of the fight.
//
// The walk follows content order: mutations, then each wave template's used
// monster sets; a monster's skin, its active then passive skills; a skill's
// targeting and cast templates, then its effects and condition effects; an
// effect's visual, then the monster its summon names or the skill its skill
// kind names; and the skills a skill's projectile parameters name by id
// (parameters whose key ends in "SkillID"). Each record is walked once per call, so content that refers back
// to itself (a skill casting itself, a monster summoning its own kind) ends.
// Empty names are skipped; preloading a template already pooled makes nothing.

#include "config/Monster.h"
#include "config/battle/Effect.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillSet.h"
#include "config/levels/Level.h"

namespace Ravik::Battle
{

class BattleAssetsPrewarm
{
  public:
    // {0} the mutation ("null" for an entry without one).
    static constexpr const char* UnimplementedMutationText = "Unimplemented level mutation[{0}] prewarm!";

    static void PrewarmLevel(const Data::Level* level);
    static void PrewarmSkillSet(const Data::SkillSet* skillSet);
    static void PrewarmMonster(const Data::Monster* monster);
    static void PrewarmSkill(const Data::Skill* skill);
    static void PrewarmSkillEffect(const Data::Effect* effect);

    BattleAssetsPrewarm() = delete;
};

} // namespace Ravik::Battle
