#pragma once
// The names templates give the passive classes and the parameter keys the
// content build checks; header-only so that the content tool checks skills
// and templates against them without linking the battle.

namespace Ravik::Battle::Abilities::PassiveNames
{
inline constexpr const char* Mines = "Orlun_EffectMines";
inline constexpr const char* SpawnBoulders = "Orlun_EffectSpawnBoulders";
inline constexpr const char* AbsorbFirstHits = "Orlun_EffectAbsorbFirstHits";
inline constexpr const char* DeathShield = "Orlun_EffectDeathShield";
inline constexpr const char* IncreaseOverTime = "Orlun_EffectIncreaseOverTime";
inline constexpr const char* Regeneration = "Orlun_TalentRegeneration";

inline constexpr const char* CastIntervalKey = "castInterval";
inline constexpr const char* IncreaseIntervalKey = "increaseInterval";
inline constexpr const char* RegenerationIntervalKey = "interval";
inline constexpr const char* ConfigurationSkillKey = "configurationSkillId";
// The template field of an entry's description, and how many arguments each
// class fills it with.
inline constexpr const char* DescriptionField = "effectDescription";
inline constexpr int AbsorbDescriptionArguments = 1;
inline constexpr int IncreaseDescriptionArguments = 2;
} // namespace Ravik::Battle::Abilities::PassiveNames
