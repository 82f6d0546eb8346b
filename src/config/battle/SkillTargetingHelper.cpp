/*
 * Decides from team membership and identity which units a skill may affect, and maps card aiming
 * kinds to layers. IsValidTarget answers yes or no for a given pair of units, while GetRealTarget
 * picks the caster, the target or null and tolerates null pointers. Both read teams from the
 * BattleServices instance and leave the friend or foe decision to TeamMemberHelper. No state is
 * kept between calls.
 */
#include "config/battle/SkillTargetingHelper.h"

#include "config/enums/TeamMemberHelper.h"
#include "foundation/helpers/LayerHelper.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

bool SkillTargetingHelper::IncludesSelf(SkillTarget st)
{
    return st == SkillTarget::Self || st == SkillTarget::All || st == SkillTarget::Hostile_Self ||
           st == SkillTarget::Friendly_Self;
}

bool SkillTargetingHelper::IsValidTarget(SkillTarget st, const BattleServices::BattleMonster& caster,
                                         const BattleServices::BattleMonster& target)
{
    BattleServices& battle = BattleServices::Instance();
    const TeamMember casterTeam = battle.Team(caster);
    const TeamMember targetTeam = battle.Team(target);
    // This runs before the switch, so for these two teams a Breakable target fails even with All.
    // Casters of other teams go on to the normal rules.
    if ((casterTeam == TeamMember::Monsters || casterTeam == TeamMember::PlayerMembers) &&
        targetTeam == TeamMember::Breakable)
        return false;
    // Identity is by address: two units with equal data are still different targets.
    const bool same = &caster == &target;
    const bool friendly = TeamMemberHelper::Friendly(targetTeam, casterTeam);
    // For another unit on a friendly team, Friendly, Friendly_Self, Friendly_Hostile and All
    // accept, while Self, Hostile and Hostile_Self refuse. The caster itself passes Hostile_Self
    // through the same test, whatever its team relation.
    switch (st)
    {
    case SkillTarget::Self:
        return same;
    case SkillTarget::Friendly:
        return !same && friendly;
    case SkillTarget::Friendly_Self:
        return same || friendly;
    case SkillTarget::Hostile:
        return !same && !friendly;
    case SkillTarget::Hostile_Self:
        return same || !friendly;
    case SkillTarget::Friendly_Hostile:
        return !same;
    case SkillTarget::All:
        return true;
    }
    Engine::Log::Error(Engine::Format(UnknownTargetText, st));
    return false;
}

BattleServices::BattleMonster* SkillTargetingHelper::GetRealTarget(SkillTarget st,
                                                                   BattleServices::BattleMonster* caster,
                                                                   BattleServices::BattleMonster* target)
{
    // Teams are read only once both pointers are known to be set, and only the Friendly and
    // Hostile cases ask for them.
    const auto friendly = [&]
    {
        BattleServices& battle = BattleServices::Instance();
        return caster != nullptr && target != nullptr &&
               TeamMemberHelper::Friendly(battle.Team(*target), battle.Team(*caster));
    };
    switch (st)
    {
    case SkillTarget::Self:
        return caster;
    case SkillTarget::Friendly:
        return target != nullptr && friendly() ? target : nullptr;
    case SkillTarget::Hostile:
        // The null checks can't be left to friendly(), which gives false for a missing unit;
        // negated, that would count as hostile.
        return target != nullptr && caster != nullptr && !friendly() ? target : nullptr;
    case SkillTarget::All:
    case SkillTarget::Friendly_Hostile:
        return target;
    // Friendly_Self and Hostile_Self end here too, without a log line, so callers must be ready
    // for null.
    default:
        return nullptr;
    }
}

} // namespace Data

int32_t SkillTargetingRavikHelper::GetLayer(SkillTargetingRavik value)
{
    switch (value)
    {
    case SkillTargetingRavik::Self:
    case SkillTargetingRavik::GroundPoint:
    case SkillTargetingRavik::Battlefield:
        return Kelvo::LayerHelper::Int(Kelvo::Layers::LanesAllSkillTargeting);
    case SkillTargetingRavik::Tower:
    case SkillTargetingRavik::Lane:
        return Kelvo::LayerHelper::Int(Kelvo::Layers::LaneSkillTargeting);
    // Monster has no layer of its own here; a caller must tell -1 from a real layer number before
    // using the result.
    default:
        return -1;
    }
}
