#pragma once
// Animation kinds by clip name, and which kinds return to idle afterwards.

#include <string_view>

#include "config/enums/AnimationType.h"

namespace BattleCore
{

class AnimationTypeHelper
{
  public:
    // The first of "idle", "walk", "attack", "get_hit", "death", "cast" found in
    // the name decides (case-sensitive); none of them: Custom.
    static AnimationType StringToAnimationType(std::string_view animName);
    // Attack, GetHit, Cast and Custom.
    static bool NeedIdleAfter(AnimationType at);
};

} // namespace BattleCore
