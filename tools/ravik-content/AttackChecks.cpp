/*
 * Walks the JSON assets, picks out the skills whose cast component is one of five monster attacks,
 * and reports values outside the range that attack needs. Speed and radius are read from the skill
 * itself, while the aim range and burn point come from the component's fields. Nothing is changed
 * or returned: findings leave only through the fail callback, and one skill can produce several.
 */
#include "AttackChecks.h"

#include "CastTemplates.h"

#include "battle/abilities/attacks/MonsterAttackNames.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;
namespace Names = Ravik::Battle::Abilities::MonsterAttackNames;

namespace
{
constexpr const char* AimRangeText = "template {0}: hpBarXMin {1} and hpBarXMax {2} must satisfy 0 <= min <= max <= 1";
constexpr const char* BurnPointText = "template {0}: burnCardOnFlightProgressNormalized {1} must lie within 0..1";
} // namespace

void CheckMonsterAttacks(const std::map<std::string, JSONNodePtr>& trees,
                         const std::function<void(const std::string& where, const std::string& what)>& fail)
{
    const std::string skillsFolder = Kelvo::ResourceManager::Path(Kelvo::ResourceType::Skill) + "/";
    for (const auto& [path, skill] : trees)
    {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (path.rfind(skillsFolder, 0) != 0) continue;
        const CastComponent attack =
            CastComponentOf(trees, skill,
                            {Names::LaserBotShot, Names::LaserBotBossShot, Names::WarlockManaBurn,
                             Names::WarlockCardBurn, Names::BigFishSilence});
        if (attack.className.empty()) continue;
        // The place reported is the skill's member that names the template; the message carries
        // the path of the template holding the bad value.
        const auto at = [&](const char* member) { return path + ": " + member; };
        const std::string_view name = attack.className;
        const std::string who = "a " + attack.className;
        if (name == Names::BigFishSilence)
        {
            NeedsAbove0(skill, path, "radius", who, fail);
            // The silence has no rocketMoveSpeed requirement, so it must leave before the check
            // below.
            continue;
        }
        NeedsAbove0(skill, path, "rocketMoveSpeed", who, fail);
        if (name == Names::LaserBotShot || name == Names::LaserBotBossShot)
        {
            const auto min = static_cast<float>(Number(Member(attack.fields, "hpBarXMin"), 0.1));
            const auto max = static_cast<float>(Number(Member(attack.fields, "hpBarXMax"), 0.9));
            // Written as a negated chain so that NaN fails too. With min 0.6 and max 0.4, min <=
            // max is false and the range is reported; equal ends pass.
            if (!(0 <= min && min <= max && max <= 1))
                fail(at("rocketCastEffect"), Engine::Format(AimRangeText, attack.templatePath, min, max));
        }
        if (name == Names::WarlockCardBurn)
        {
            const auto burn = static_cast<float>(Number(Member(attack.fields, "burnCardOnFlightProgressNormalized"), 1));
            if (!(0 <= burn && burn <= 1))
                fail(at("rocketCastEffect"), Engine::Format(BurnPointText, attack.templatePath, burn));
        }
    }
}

} // namespace Ravik::ContentTool
