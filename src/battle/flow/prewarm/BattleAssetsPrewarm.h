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
//
// Beside the walk, the counted warm-up: as many copies of the tower shots,
// their follow-ups and the effect visuals as a battle can have out of their
// pools at once, derived from the content (see PrewarmCounted).

#include <cstdint>
#include <utility>
#include <vector>

#include "config/Monster.h"
#include "config/battle/Effect.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillSet.h"
#include "config/levels/Level.h"
#include "platform/math/Bounds.h"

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

    // A tower's Main skill as it fires in this battle.
    struct Tower
    {
        const Data::Skill* skill = nullptr;
        // After the tower's cooldown reduction.
        float cooldown = 0;
        // Spaces the follow-ups a shot releases.
        float attackSpeed = 1;
    };
    // What the counted warm-up sizes the pools by.
    struct Counted
    {
        std::vector<Tower> towers;
        // The rolled waves' monsters and how many of each come, in roll order.
        std::vector<std::pair<const Data::Monster*, int32_t>> rolled;
        // Units beside the waves' (the player's and the towers').
        int32_t others = 0;
        // The battlefield's box.
        Engine::Bounds field;
    };
    // Tops the shot and effect-visual pools up to what can be out at once:
    // - a tower shot is out rocketLifeSpan seconds, or, without one, flies its
    //   cast range and once across the field (the box's diagonal) at
    //   rocketMoveSpeed; the tower launches one at most every cooldown;
    // - its follow-ups (ShotFollowUps) are released within their spread over
    //   the attack speed (at most while the shot is out) and each is out its
    //   own life span, or flies as far as the shot could at its own speed;
    // - an effect row with a visual shows it once per unit carrying it: on
    //   its casters when it targets itself, else on any unit of the battle.
    // Pools are shared, so the counts of all towers and rows add up. Towers
    // without a cooldown, and monsters summoned during the fight, add nothing.
    static void PrewarmCounted(const Counted& battle);
    // How many of a shot can be out at once when each is out `seconds` and
    // one is launched every `cycle` seconds (0 for none launched).
    static int32_t ShotsOut(float seconds, float cycle);

    BattleAssetsPrewarm() = delete;
};

} // namespace Ravik::Battle
