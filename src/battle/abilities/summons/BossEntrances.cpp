/*
 * Stages a boss's arrival: the constructors each hand the shared base one row of settings, and the
 * base runs the same steps for them all. A launch puts the boss at the cast point and takes the
 * row's switches, then listens to the caster's skin and schedules its own end. From there the
 * skin's animation events drive the landing and the reveal. The held switches and the skin
 * subscription are the state these steps share, and the clean-up drops both.
 */
#include "battle/abilities/summons/BossEntrances.h"

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/RecordFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/render/ParticleSystem.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using Switch = HeldSwitches::Switch;

namespace
{
constexpr uint32_t ShadowOutOfReach = Switch::Shadow | Switch::Untargetable;
// Reveal releases a row's whole mask at once, so the three switches added here come back together
// with the shadow and the reach.
constexpr uint32_t DemonHidden =
    Switch::Shadow | Switch::Effects | Switch::HealthUI | Switch::Numbers | Switch::Untargetable;

BattleCore::BattleUnitSkin3D* SkinOf(const BattleMonster* monster)
{
    const BattleCore::BattleUnit* unit = monster ? monster->Behaviour() : nullptr;
    return unit ? unit->Skin() : nullptr;
}
} // namespace

using Landing = BossEntrance::Landing;

// The row's values follow Staging's field order: hidden, busy, playsAtLaunch, landing,
// revealOn101. Here OnHit plays the effects while the switches stay held, and CustomEvent_101
// releases them.
Orlun_MonsterDemonBossSpawn::Orlun_MonsterDemonBossSpawn()
    : BossEntrance({DemonHidden, false, false, Landing::Play, true})
{
}
Orlun_MonsterGolemBossSpawn::Orlun_MonsterGolemBossSpawn()
    : BossEntrance({ShadowOutOfReach, false, false, Landing::Play, true})
{
}
// Busy is kept out of the hidden mask, so the reveal leaves it held until the clean-up.
Orlun_MonsterLaserBotBossSpawn::Orlun_MonsterLaserBotBossSpawn()
    : BossEntrance({ShadowOutOfReach, true, false, Landing::Play, true})
{
}
Orlun_MonsterMashroomBossSpawn::Orlun_MonsterMashroomBossSpawn()
    : BossEntrance({ShadowOutOfReach, false, false, Landing::RevealAndPlayOnce, false})
{
}
Orlun_MonsterOgreBossSpawn::Orlun_MonsterOgreBossSpawn()
    : BossEntrance({ShadowOutOfReach, false, false, Landing::RevealAndPlay, false})
{
}
// The effects already play at the launch, so OnHit has only the reveal left to do.
Orlun_MonsterZombieBossSpawn::Orlun_MonsterZombieBossSpawn()
    : BossEntrance({ShadowOutOfReach, false, true, Landing::Reveal, false})
{
}
Orlun_MonsterSummonerBossSpawn::Orlun_MonsterSummonerBossSpawn()
    : BossEntrance({0, false, false, Landing::None, false})
{
}

void BossEntrance::LaunchInit()
{
    SummonProjectile::LaunchInit();
    BattleMonster* caster = skill() ? skill()->Caster() : nullptr;
    if (!caster) return;
    // The boss stands where it appears; the entrance's own effects play where
    // its rocket type put the projectile.
    if (Engine::Object* body = caster->transform()) body->SetPosition(point);
    switches.Take(caster, staging.hidden);
}

void BossEntrance::LaunchStart()
{
    SummonProjectile::LaunchStart();
    BattleMonster* caster = skill() ? skill()->Caster() : nullptr;
    if (staging.busy) switches.Take(caster, Switch::Busy);
    if (staging.playsAtLaunch)
    {
        PlayParticles();
        PlaySound();
    }
    // A row with neither a landing nor a reveal on 101 has nothing to hear and skips the
    // subscription. The handler captures this, so CleanUp has to clear it.
    if (staging.landing != Landing::None || staging.revealOn101)
        skinEvents.Add(SkinOf(caster), &BattleCore::BattleUnitSkin3D::OnEventTriggered,
                       std::function<void(AnimationEventType)>(
                           [this](AnimationEventType e) { Skin_OnEventTriggered(e); }));
    // The clock ends the entrance, not the animation: with a life span of 2 seconds and a reveal
    // event due at 3, the switches are still held at the end and CleanUp releases them.
    Invoke(LaunchEndCall, RocketLifeSpan(), [this] { LaunchEnd(); });
}

void BossEntrance::Skin_OnEventTriggered(AnimationEventType eventType)
{
    if (eventType == AnimationEventType::CustomEvent_101)
    {
        if (staging.revealOn101) Reveal();
        return;
    }
    if (eventType != AnimationEventType::OnHit) return;
    switch (staging.landing)
    {
    case Landing::Play:
        PlayParticles();
        PlaySoundOnce();
        break;
    case Landing::RevealAndPlayOnce:
        // Unsubscribing makes this the last skin event the entrance hears; a further OnHit would
        // otherwise reveal and play again.
        skinEvents.Clear();
        [[fallthrough]];
    case Landing::RevealAndPlay:
        Reveal();
        PlayParticles();
        PlaySound();
        break;
    case Landing::Reveal: Reveal(); break;
    case Landing::None: break;
    }
}

void BossEntrance::Reveal() { switches.Release(staging.hidden); }

void BossEntrance::PlayParticles()
{
    if (auto* particles = FindPartComponent<Engine::ParticleSystem>(GetObject(), particlesLanding))
        particles->Play(true);
}

// Landing::Play keeps its subscription, so a second OnHit comes through here again. A source
// without a clip stays silent.
void BossEntrance::PlaySoundOnce()
{
    auto* sound = FindPartComponent<Engine::AudioSource>(GetObject(), sfxLanding);
    if (sound && sound->Clip()) sound->PlayOneShot(sound->Clip());
}

void BossEntrance::PlaySound()
{
    if (auto* sound = FindPartComponent<Engine::AudioSource>(GetObject(), sfxLanding)) sound->Play();
}

// Covers what Reveal did not release: Busy, and the hidden set when the reveal event never came.
void BossEntrance::CleanUp()
{
    skinEvents.Clear();
    switches.ReleaseAll();
}

// An entrance added to the header's list needs its own line here too.
void RegisterBossEntrances()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_MonsterDemonBossSpawn>(Orlun_MonsterDemonBossSpawn::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterGolemBossSpawn>(Orlun_MonsterGolemBossSpawn::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterLaserBotBossSpawn>(Orlun_MonsterLaserBotBossSpawn::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterMashroomBossSpawn>(Orlun_MonsterMashroomBossSpawn::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterOgreBossSpawn>(Orlun_MonsterOgreBossSpawn::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterZombieBossSpawn>(Orlun_MonsterZombieBossSpawn::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterSummonerBossSpawn>(Orlun_MonsterSummonerBossSpawn::ComponentName);
}

} // namespace Ravik::Battle::Abilities
