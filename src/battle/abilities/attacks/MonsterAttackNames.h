#pragma once
// The names templates give the monster attack classes; header-only so that
// the content tool checks skills against them without linking the battle.

namespace Ravik::Battle::Abilities::MonsterAttackNames
{
inline constexpr const char* LaserBotShot = "Orlun_MonsterLaserBotShot";
inline constexpr const char* LaserBotBossShot = "Orlun_MonsterLaserBotBossShot";
inline constexpr const char* WarlockManaBurn = "Orlun_MonsterWarlockManaBurn";
inline constexpr const char* WarlockCardBurn = "Orlun_MonsterWarlockCardBurn";
inline constexpr const char* BigFishSilence = "Orlun_MonsterBigFishSilence";
} // namespace Ravik::Battle::Abilities::MonsterAttackNames
