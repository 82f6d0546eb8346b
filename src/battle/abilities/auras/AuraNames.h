#pragma once
// The class names and parameter keys of the aura, shout, self-buff and heal
// abilities, shared by the classes and the content tool's checks (which links
// no battle code).

namespace Ravik::Battle::Abilities::AuraNames
{

inline constexpr const char* OgreBossShout = "Orlun_MonsterOgreBossShout";
inline constexpr const char* ZombieBossSpeed = "Orlun_MonsterZombieBossSpeed";
inline constexpr const char* DemonBossTalent = "Orlun_MonsterDemonBossTalent";
inline constexpr const char* ShamanVigorAura = "Orlun_MonsterShamanVigorAura";
inline constexpr const char* ShamanVigorAuraOnLane = "Orlun_MonsterShamanVigorAuraOnLane";
inline constexpr const char* OgreEliteShout = "Orlun_MonsterOgreEliteShout";
inline constexpr const char* ZombieSpeed = "Orlun_MonsterZombieSpeed";
inline constexpr const char* DemonTalent = "Orlun_MonsterDemonTalent";
inline constexpr const char* BotShield = "Orlun_MonsterBotShield";
inline constexpr const char* BossMoveSpeed = "Orlun_MonsterBossMoveSpeed";
inline constexpr const char* BossPlayerManaRegenBoost = "Orlun_MonsterBossPlayerManaRegenBoost";
inline constexpr const char* CritterHeal = "Orlun_MonsterCritterHeal";
inline constexpr const char* DryadHeal = "Orlun_MonsterDryadHeal";

inline constexpr const char* HitsCountKey = "hitsCount";
inline constexpr const char* StartDelayKey = "startDelay";
inline constexpr const char* HitColorsField = "hitColors";
inline constexpr const char* CurvePopField = "curvePop";

} // namespace Ravik::Battle::Abilities::AuraNames
