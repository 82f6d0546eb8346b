#pragma once
// Boss entrances: the spawn skill a boss behaviour casts once, at a point of
// the boss's lane, when the boss starts. The entrance moves the boss to that
// point, hides what its family hides and keeps it out of the towers' reach
// until its entrance animation reveals it: the caster skin's OnHit marks the
// landing (particles and sound), CustomEvent_101 the reveal. Every entrance
// ends rocketLifeSpan after its launch.
//
// The families differ only in what they hide, when they reveal and what the
// landing plays; one class stages them all from its family's row. Whatever
// the entrance still holds when it ends (its life span over before the
// reveal, the boss dead, the level stopped) is released then, so the next
// monster on the pooled unit starts visible and in reach.

#include <cstdint>
#include <string>

#include "battle/abilities/summons/SummonSupport.h"
#include "config/enums/AnimationEventType.h"
#include "foundation/json/Record.h"

namespace BattleCore
{
class BattleUnitSkin3D;
}

namespace Ravik::Battle::Abilities
{

class BossEntrance : public SummonProjectile
{
  public:
    // What the landing does.
    enum class Landing
    {
        // The particles; the sound's clip as a one-shot, when it holds one.
        Play,
        // The reveal, the particles and the sound restarted.
        RevealAndPlay,
        // As RevealAndPlay, for the first landing only.
        RevealAndPlayOnce,
        // The reveal only (the landing played at the launch).
        Reveal,
        // Not listened to.
        None,
    };
    struct Staging
    {
        // Taken at the launch's start, released by the reveal.
        uint32_t hidden = 0;
        // Busy from the launch to the end.
        bool busy = false;
        // The particles and the sound at the launch.
        bool playsAtLaunch = false;
        Landing landing = Landing::None;
        bool revealOn101 = false;
    };

    explicit BossEntrance(Staging staging) : staging(staging) {}
    BossEntrance(const BossEntrance& other) = default;

    // Template paths below the projectile.
    std::string particlesLanding;
    std::string sfxLanding;

    const Staging& Stages() const { return staging; }
    // The switches the entrance still holds on its boss.
    uint32_t Held() const { return switches.Held(); }

    KELVO_RECORD_DERIVED(BossEntrance, SummonProjectile, KELVO_FIELD(particlesLanding), KELVO_FIELD(sfxLanding))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void CleanUp() override;

  private:
    void Skin_OnEventTriggered(AnimationEventType eventType);
    void Reveal();
    void PlayParticles();
    void PlaySoundOnce();
    void PlaySound();

    Staging staging;
    HeldSwitches switches;
    Listeners<BattleCore::BattleUnitSkin3D> skinEvents;
};

#define RAVIK_BOSS_ENTRANCE(Name)                                                                                     \
    class Name : public BossEntrance                                                                                   \
    {                                                                                                                  \
      public:                                                                                                          \
        static constexpr const char* ComponentName = #Name;                                                            \
        Name();                                                                                                        \
        Name(const Name& other) = default;                                                                             \
        KELVO_RECORD_DERIVED(Name, BossEntrance)                                                                       \
    };

RAVIK_BOSS_ENTRANCE(Orlun_MonsterDemonBossSpawn)
RAVIK_BOSS_ENTRANCE(Orlun_MonsterGolemBossSpawn)
RAVIK_BOSS_ENTRANCE(Orlun_MonsterLaserBotBossSpawn)
RAVIK_BOSS_ENTRANCE(Orlun_MonsterMashroomBossSpawn)
RAVIK_BOSS_ENTRANCE(Orlun_MonsterOgreBossSpawn)
RAVIK_BOSS_ENTRANCE(Orlun_MonsterZombieBossSpawn)
RAVIK_BOSS_ENTRANCE(Orlun_MonsterSummonerBossSpawn)

#undef RAVIK_BOSS_ENTRANCE

// Registers the entrances under their class names.
void RegisterBossEntrances();

} // namespace Ravik::Battle::Abilities
