#pragma once
// The names templates give the tower shot classes, and the parameter keys the
// content build checks; header-only so that the content tool checks skills
// against them without linking the battle.

namespace Ravik::Battle::Abilities::TowerShotNames
{
inline constexpr const char* MasterArrow = "Orlun_TowerMasterArrow";
inline constexpr const char* SlaveArrow = "Orlun_TowerSlaveArrow";
inline constexpr const char* MortarBall = "Orlun_MortarBall";
inline constexpr const char* SkullMain = "Orlun_SkullMain";

inline constexpr const char* SlaveArrowSkillKey = "slaveArrowSkillID";
inline constexpr const char* SplitShotKey = "addSplitShotArrows";
inline constexpr const char* MultiShotKey = "addMultishotArrows";
} // namespace Ravik::Battle::Abilities::TowerShotNames
