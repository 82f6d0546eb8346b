#pragma once
// The names the trap, sweep and zone spells are known by in content: their
// class names (the component type a cast template carries) and the custom
// parameters they read. Shared with the content tool, which checks the skills
// that launch them.

namespace Ravik::Battle::Abilities::ZoneSpellNames
{

inline constexpr const char* Trap = "Orlun_TrapDamageAOE";
inline constexpr const char* Blizzard = "Orlun_Blizzard";
inline constexpr const char* Tornado = "Orlun_Tornado";
inline constexpr const char* Vortex = "Orlun_Vortex";
inline constexpr const char* CorpseExplosion = "Orlun_CorpseExplosion";

inline constexpr const char* ImpactRadiusKey = "impactRadius";
inline constexpr const char* DetonationRadiusKey = "detonationRadius";
inline constexpr const char* ExpandDurationKey = "expandDuration";
inline constexpr const char* ForcePowerKey = "forcePower";
inline constexpr const char* ExplosionDelayKey = "explosionDelay";
inline constexpr const char* EffectScaleKey = "effectScale";

} // namespace Ravik::Battle::Abilities::ZoneSpellNames
