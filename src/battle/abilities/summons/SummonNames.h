#pragma once
// The names templates give the summon ability classes, and what their skins
// must carry; header-only so that the content tool checks skills, monsters
// and skins against them without linking the battle.

namespace Ravik::Battle::Abilities::SummonNames
{
inline constexpr const char* DragonEggSpawn = "Orlun_DragonEggSpawn";
inline constexpr const char* GolemDeathSummon = "Orlun_GolemDeathSummon";
inline constexpr const char* SkullNecromantSummon = "Orlun_SkullNecromantSummon";
inline constexpr const char* SummonerBossSummon = "Orlun_MonsterSummonerBossSummon";
inline constexpr const char* SummonerSummon = "Orlun_MonsterSummonerSummon";

// The bool of the golem skin's controller that opens its summoning death branch.
inline constexpr const char* HasSummonOnDeath = "hasSummonOnDeath";
} // namespace Ravik::Battle::Abilities::SummonNames
