/*
 * Classifies animation clips by substrings of their names and tells which kinds should be followed
 * by idle.
 */
#include "battle/skin/AnimationTypeHelper.h"

#include <array>
#include <utility>

namespace BattleCore
{

AnimationType AnimationTypeHelper::StringToAnimationType(std::string_view animName)
{
    static constexpr std::array<std::pair<std::string_view, AnimationType>, 6> order{{
        {"idle", AnimationType::Idle},
        {"walk", AnimationType::Walk},
        {"attack", AnimationType::Attack},
        {"get_hit", AnimationType::GetHit},
        {"death", AnimationType::Death},
        {"cast", AnimationType::Cast},
    }};
    // The order of the table settles names with several parts: "attack_idle" gives Idle, because
    // "idle" is tried before "attack".
    for (const auto& [part, type] : order)
        if (animName.find(part) != std::string_view::npos) return type;
    return AnimationType::Custom;
}

bool AnimationTypeHelper::NeedIdleAfter(AnimationType at)
{
    // A kind not listed here, such as Walk or Death, gives false.
    return at == AnimationType::Attack || at == AnimationType::GetHit || at == AnimationType::Cast ||
           at == AnimationType::Custom;
}

} // namespace BattleCore
