#pragma once
// How a level's mutations reach the battle units. At battle start the
// effect-based mutations' items become battle effects: a Player item for the
// player's unit, a Tower item for each tower unit (Monster items are not put on
// anyone). Each spawned or summoned monster gets the stat mutations' used rows.
// Only the level's used mutation entries count. Each row is built by the effect
// factory with no skill and the receiving unit as caster; a conditional row is
// linked to the row of the mutation's effectsConditional whose id its
// conditionEffectID names (a conditional row whose list lacks it is skipped);
// then it is put on that unit with cast id 0.
//
// The built effects are returned: the caller (the level flow, the wave
// director) holds them for as long as they are on their units.

#include <memory>
#include <vector>

#include "config/levels/Level.h"

namespace BattleCore
{

class BattleEffect;
class BattleMonster;

class LevelMutations
{
  public:
    using Effects = std::vector<std::shared_ptr<BattleEffect>>;

    // The effect-based mutations at battle start; a null player or tower is skipped.
    static Effects ApplyEffectBased(const Data::Level& level, BattleMonster* player,
                                    const std::vector<BattleMonster*>& towers);
    // The stat mutations on one monster.
    static Effects ApplyStats(const Data::Level& level, BattleMonster& monster);
    // Any used rows on one monster, built and linked as above (a level's
    // difficulty effects).
    static Effects ApplyRows(const std::vector<Data::Effect>& rows, const std::vector<Data::Effect>& conditional,
                             BattleMonster& monster);
};

} // namespace BattleCore
