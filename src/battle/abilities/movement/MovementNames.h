#pragma once
// The names templates give the movement abilities, and the template fields the
// content build checks; header-only so that the content tool checks skills
// against them without linking the battle.

namespace Ravik::Battle::Abilities::MovementNames
{
inline constexpr const char* SpiderBlink = "Orlun_MonsterSpiderEliteBlink";
inline constexpr const char* FrogJump = "Orlun_MonsterFrogJump";
inline constexpr const char* MammothPush = "Orlun_MonsterMammothPush";
inline constexpr const char* MushroomBurrow = "Orlun_MonsterMashroomBurrow";
inline constexpr const char* MushroomBossBurrow = "Orlun_MonsterMashroomBossBurrow";

// The frog's template fields that decide how long a jump lasts and how high it goes.
inline constexpr const char* BySpeedField = "useRocketSpeedOrLifeSpan";
inline constexpr const char* AmplifierField = "heightByDistanceAmplifier";
// The template default of the amplifier, for a template that leaves it out.
inline constexpr float DefaultAmplifier = 3;
} // namespace Ravik::Battle::Abilities::MovementNames
