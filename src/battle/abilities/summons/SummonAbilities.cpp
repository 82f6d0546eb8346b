/*
 * Runs monster skills that bring further monsters into the level: an egg that flies out and
 * hatches, a golem that summons as it dies, a group summon with pooled particles, and two plain
 * summons. Launches read the caster and the summon rows from the skill, work out a point and ask a
 * row to summon there. The plain summons end inside the launch call, while the egg and the golem
 * wait on skin events and routines, and the group summon polls its particles on update. The
 * waiting ones keep handles, subscriptions or particle copies between calls, and their CleanUp
 * lets go of these.
 */
#include "battle/abilities/AbilityParts.h"
#include "battle/abilities/summons/SummonAbilities.h"

#include <algorithm>

#include "battle/abilities/summons/BossEntrances.h"
#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/RecordFields.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::BattleSkill;
using BattleCore::BattleUnit;
using BattleCore::BattleUnitSkin3D;
using Engine::Vector3;

namespace
{
// Returns a reference, so the null case needs a string that outlives the call; the static one
// serves for that.
const std::string& SkillId(const BattleSkill* skill)
{
    static const std::string none;
    return skill ? skill->ID() : none;
}

BattleMonster* CasterOf(const BattleSkill* skill) { return skill ? skill->Caster() : nullptr; }

BattleUnitSkin3D* SkinOf(const BattleMonster* monster)
{
    const BattleUnit* unit = monster ? monster->Behaviour() : nullptr;
    return unit ? unit->Skin() : nullptr;
}

// A missing monster or transform gives a default vector, with no sign to the caller that the
// position is not a real one.
Vector3 PositionOf(const BattleMonster* monster)
{
    const Engine::Object* at = monster ? monster->transform() : nullptr;
    return at ? at->Position() : Vector3();
}

using AbilityParts::Play;

std::function<void(AnimationEventType)> OnSkinEvent(std::function<void(AnimationEventType)> f) { return f; }
std::function<void()> OnSignal(std::function<void()> f) { return f; }
} // namespace

// --- Orlun_DragonEggSpawn ---

Engine::Object* Orlun_DragonEggSpawn::Movable() const { return FindPart(GetObject(), movable); }

// The flight moves only the movable part, not the projectile's own object, so this is where the
// egg came down. It is read on each call and serves both the egg monster and the hatchling.
Vector3 Orlun_DragonEggSpawn::Landing() const
{
    const Engine::Object* body = Movable();
    return body ? body->Position() : GetObject()->Position();
}

// Undoes what an earlier launch left behind, including the egg model that Land switches off. The
// egg flies from the caster's bone to the projectile's position; with no bone both ends are the
// same, the duration is 0 and the egg lands at once.
void Orlun_DragonEggSpawn::LaunchStart()
{
    SummonProjectile::LaunchStart();
    isGoingToSpawnBaby = false;
    finishing = false;
    egged.Reset();
    eggSkin.Clear();
    if (auto* model = FindPartComponent<Engine::Renderer>(GetObject(), eggRenderer)) model->SetEnabled(true);
    const BattleMonster* caster = CasterOf(skill());
    const BattleUnit* unit = caster ? caster->Behaviour() : nullptr;
    const Engine::Object* bone = unit ? unit->SpownBone() : nullptr;
    const Vector3 to = GetObject()->Position();
    const Vector3 from = bone ? bone->Position() : to;
    // Written as a negated comparison so that NaN is refused along with zero and negative speeds,
    // before the division below. A distance of 6 at speed 3 gives a flight of 2 seconds.
    if (!(flySpeed > 0))
    {
        Engine::Log::Error(Engine::Format(NoFlySpeedText, SkillId(skill()), flySpeed));
        Finish();
        return;
    }
    StartRoutine(coFly(from, to, Vector3::Distance(from, to) / flySpeed));
}

// Adds the height curve on top of the straight path. With x going from 0 to 10, a forward value of
// 0.5 and an up value of 2, the body is at x 5, two units above the line. The forward value is
// clamped to 0..1 but the height is not, so an up curve that does not end at 0 leaves the egg off
// its target height.
void Orlun_DragonEggSpawn::FlightStep(Vector3 from, Vector3 to, float t)
{
    if (Engine::Object* body = Movable())
        body->SetPosition(Vector3::Lerp(from, to, Engine::Math::Clamp01(curveMoveForward.Evaluate(t))) +
                          Vector3(0, curveMoveUp.Evaluate(t), 0));
    // An empty egg path skips the turning and scaling, even if the lookup returns an object for
    // it.
    if (Engine::Object* model = FindPart(GetObject(), egg); model && !egg.empty())
    {
        model->SetLocalRotation(
            Engine::Quaternion::Euler(Vector3::Lerp(eggRotationStart, eggRotationEnd, Engine::Math::Clamp01(t))));
        model->SetLocalScale(Vector3::One() * curveScale.Evaluate(t));
    }
}

Engine::Routine Orlun_DragonEggSpawn::coFly(Vector3 from, Vector3 to, float duration)
{
    float elapsed = 0;
    FlightStep(from, to, 0);
    // Capping elapsed at the duration makes the last step land on exactly t = 1: with a duration
    // of 0.5 and frames of 0.3, t runs 0, 0.6, 1. A zero duration skips the loop, and with it the
    // division.
    while (elapsed < duration)
    {
        co_await Engine::NextFrame();
        elapsed = std::min(elapsed + static_cast<float>(Engine::Time::DeltaTime()), duration);
        FlightStep(from, to, elapsed / duration);
    }
    Land();
}

// Silence is checked at the landing, so a caster silenced or gone during the flight leaves no egg.
// The failing paths go through Finish, because without an egg's skin no event would come to end
// the launch.
void Orlun_DragonEggSpawn::Land()
{
    BattleSkill* cast = skill();
    const BattleMonster* caster = CasterOf(cast);
    if (!caster || caster->IsSilenced())
    {
        Finish();
        return;
    }
    Play<Engine::AudioSource>(GetObject(), sfxLanding);
    // The summoned egg monster takes the flying model's place.
    if (auto* model = FindPartComponent<Engine::Renderer>(GetObject(), eggRenderer)) model->SetEnabled(false);
    // Row 0 of the skill is the egg; row 1, used on CustomEvent_102, is what hatches from it.
    BattleCore::BattleEffectSummon* eggRow = SummonEffectAt(cast, 0);
    if (!eggRow)
    {
        Engine::Log::Error(Engine::Format(NoSummonRowText, SkillId(cast), 0));
        Finish();
        return;
    }
    BattleUnit* unit = eggRow->Summon(Landing());
    BattleMonster* eggMonster = unit ? unit->Brain() : nullptr;
    BattleUnitSkin3D* skin = unit ? unit->Skin() : nullptr;
    if (!eggMonster || !skin)
    {
        Engine::Log::Error(Engine::Format(NoEggSkinText, SkillId(cast)));
        Finish();
        return;
    }
    // From here the launch is driven by the egg monster's skin: its events decide on hatching, and
    // the end of its death animation finishes the launch.
    egged = eggMonster;
    eggSkin.Add(skin, &BattleUnitSkin3D::OnEventTriggered,
                OnSkinEvent([this](AnimationEventType e) { Skin_OnEventTriggered(e); }));
    eggSkin.Add(skin, &BattleUnitSkin3D::OnDeathAnimEnded, OnSignal([this] { Skin_OnDeathAnimEnded(); }));
}

// Tells two deaths of the egg apart. When 101 comes first, the egg is killed in order to hatch,
// and 102 summons the hatchling. When the egg is killed by other means, the flag is still false,
// so 102 does nothing and 103 plays the death sound.
void Orlun_DragonEggSpawn::Skin_OnEventTriggered(AnimationEventType eventType)
{
    switch (eventType)
    {
    case AnimationEventType::CustomEvent_101:
        // Set before the kill, so that an event raised during the death already sees a hatching
        // egg.
        isGoingToSpawnBaby = true;
        if (BattleMonster* eggMonster = egged.Get()) eggMonster->Kill();
        break;
    case AnimationEventType::CustomEvent_102:
        if (!isGoingToSpawnBaby) break;
        if (BattleCore::BattleEffectSummon* hatchling = SummonEffectAt(skill(), 1))
            hatchling->Summon(Landing());
        else
            Engine::Log::Error(Engine::Format(NoSummonRowText, SkillId(skill()), 1));
        Play<Engine::ParticleSystem>(GetObject(), particlesSpawn);
        break;
    case AnimationEventType::CustomEvent_103:
        if (!isGoingToSpawnBaby) Play<Engine::AudioSource>(GetObject(), sfxDeath);
        break;
    default: break;
    }
}

void Orlun_DragonEggSpawn::Skin_OnDeathAnimEnded()
{
    eggSkin.Clear();
    Finish();
}

// Several paths can ask for the end; the flag lets the first one schedule it and is reset only by
// the next launch.
void Orlun_DragonEggSpawn::Finish()
{
    if (finishing) return;
    finishing = true;
    Invoke(LaunchEndCall, endDelay, [this] { LaunchEnd(); });
}

// The egg monster is only forgotten here, not killed.
void Orlun_DragonEggSpawn::CleanUp()
{
    eggSkin.Clear();
    egged.Reset();
}

// --- Orlun_GolemDeathSummon ---

void Orlun_GolemDeathSummon::LaunchStart()
{
    SummonProjectile::LaunchStart();
    armed = false;
    acting = false;
    BattleMonster* golem = CasterOf(skill());
    if (!golem || golem->IsSilenced())
    {
        LaunchEnd();
        return;
    }
    caster = golem;
    casterEvents.Add(golem, &BattleMonster::OnSilenced, OnSignal([this] { Caster_OnSilenced(); }));
    BattleUnit* unit = golem->Behaviour();
    // Only a unit still lacking its skin is waited for. A golem without a unit goes straight to
    // Arm, which finds no controller, logs it and ends the launch.
    if (unit && !unit->Skin())
        unitEvents.Add(unit, &BattleUnit::OnInitialized, OnSignal([this] { Arm(); }));
    else
        Arm();
}

void Orlun_GolemDeathSummon::Arm()
{
    // Drops the wait for the skin first, because the same listener set takes the disposal handler
    // further down.
    unitEvents.Clear();
    BattleMonster* golem = caster.Get();
    BattleUnitSkin3D* skin = SkinOf(golem);
    const Engine::Animator* animation = skin ? skin->anim() : nullptr;
    const auto& controller = animation ? animation->Controller() : nullptr;
    // The branch works only if the animator controller has this bool, so a skin without it ends
    // the launch here, before anything is set.
    if (!controller || std::find(controller->bools.begin(), controller->bools.end(), HasSummonOnDeath) == controller->bools.end())
    {
        Engine::Log::Error(Engine::Format(NoBranchText, skin ? skin->GetObject()->Name() : std::string()));
        LaunchEnd();
        return;
    }
    // A golem that dies without the branch's event (its unit gone) ends the wait.
    unitEvents.Add(golem->Behaviour(), &BattleUnit::OnDispozed,
                   std::function<void(bool)>([this](bool) { if (!acting) LaunchEnd(); }));
    if (Engine::CapsuleCollider* capsule = skin->capsuleCollider()) capsule->SetEnabled(true);
    // Records that the bool is set on the skin, so CleanUp knows whether it has something to undo.
    armed = true;
    SetBranch(true);
    skinEvents.Add(skin, &BattleUnitSkin3D::OnEventTriggered,
                   OnSkinEvent([this](AnimationEventType e) { Skin_OnEventTriggered(e); }));
}

// Looks the skin up again through the handle on each call, so it does nothing once the golem or
// its skin is gone.
void Orlun_GolemDeathSummon::SetBranch(bool on)
{
    if (BattleUnitSkin3D* skin = SkinOf(caster.Get()))
        if (Engine::Animator* animation = skin->anim()) animation->SetBool(HasSummonOnDeath, on);
}

// Silence takes the summon away from a golem that is still waiting to die: the branch is unset and
// the launch ends.
void Orlun_GolemDeathSummon::Caster_OnSilenced()
{
    SetBranch(false);
    armed = false;
    LaunchEnd();
}

void Orlun_GolemDeathSummon::Skin_OnEventTriggered(AnimationEventType eventType)
{
    if (eventType != AnimationEventType::CustomEvent_101) return;
    SetBranch(false);
    armed = false;
    // Makes the disposal handler stand back: coAct disposes of the unit itself, and that must not
    // end the launch before its last delay. Clearing the skin events lets the branch's event count
    // once.
    acting = true;
    skinEvents.Clear();
    StartRoutine(coAct());
}

Engine::Routine Orlun_GolemDeathSummon::coAct()
{
    // The golem has walked since its passive was cast: its remains burst where it fell.
    GetObject()->SetPosition(PositionOf(caster.Get()));
    Play<Engine::ParticleSystem>(GetObject(), particles);
    co_await Engine::WaitSeconds(UnloadDelay);
    BattleMonster* golem = caster.Get();
    BattleUnit* unit = golem ? golem->Behaviour() : nullptr;
    if (unit) unit->SkinUnload();
    // Taken once before the summons, so they all spread out from one spot even if the golem
    // disappears during the pauses.
    const Vector3 origin = PositionOf(golem);
    const BattleSkill* cast = skill();
    for (int32_t i = 0; cast && i < cast->EffectsCount(); ++i)
    {
        BattleCore::BattleEffectSummon* row = SummonEffectAt(cast, i);
        if (!row)
        {
            Engine::Log::Error(NotSummonText);
            continue;
        }
        // Each summon is followed by a pause: rows with counts 2 and 1 and a delay of 0.5 spend
        // 1.5 seconds here.
        for (int32_t n = 0; n < row->summonCount(); ++n)
        {
            row->Summon(AheadOf(origin, forwardWidth, forwardDistanceMin, forwardDistanceMax));
            co_await Engine::WaitSeconds(interSummonDelay);
            // The level may have gone on without the golem meanwhile.
            cast = skill();
            // Leaves only the inner loop; the outer loop then stops on its own test of cast.
            if (!cast) break;
        }
    }
    // The unit pointer dates from before the pauses. Comparing its brain with the golem keeps a
    // unit that has since passed to another monster from being disposed of.
    if (unit && unit->Brain() == caster.Get()) unit->Dispose();
    co_await Engine::WaitSeconds(EndDelay);
    LaunchEnd();
}

// The branch has to be unset before the caster handle is reset, since SetBranch reaches the skin
// through that handle.
void Orlun_GolemDeathSummon::CleanUp()
{
    // The death branch goes back to the skin's pool unset.
    if (armed) SetBranch(false);
    armed = false;
    skinEvents.Clear();
    casterEvents.Clear();
    unitEvents.Clear();
    caster.Reset();
}

// --- Orlun_SkullNecromantSummon ---

Orlun_SkullNecromantSummon::Orlun_SkullNecromantSummon(const Orlun_SkullNecromantSummon& other)
    : SummonProjectile(other), sampleSummonEffect(other.sampleSummonEffect),
      forwardDistanceMin(other.forwardDistanceMin), forwardDistanceMax(other.forwardDistanceMax),
      forwardWidth(other.forwardWidth)
{
}

// Idle copies wait in stack and playing ones are listed in actives. The last idle copy still alive
// is reused, and handles whose copy is gone are dropped on the way; with none left, the sample is
// cloned under the projectile. Null means no effect could be had, and the summon then goes ahead
// without one. The copy constructor leaves out both lists, so projectiles do not share copies.
Engine::ParticleSystem* Orlun_SkullNecromantSummon::Pool()
{
    while (!stack.empty())
    {
        Engine::ParticleSystem* idle = stack.back().Get();
        stack.pop_back();
        if (idle)
        {
            actives.emplace_back(idle);
            return idle;
        }
    }
    Engine::Object* sample = FindPart(GetObject(), sampleSummonEffect);
    if (!sample || sampleSummonEffect.empty()) return nullptr;
    Engine::Object* copy = Engine::Instantiate(*sample, GetObject());
    auto* effect = copy ? copy->GetComponent<Engine::ParticleSystem>() : nullptr;
    if (effect) actives.emplace_back(effect);
    return effect;
}

// Removing the copy from actives before stacking it keeps it from being in both lists.
void Orlun_SkullNecromantSummon::Push(Engine::ParticleSystem* effect)
{
    if (!effect) return;
    std::erase_if(actives, [effect](const auto& h) { return h.Get() == effect; });
    stack.emplace_back(effect);
}

void Orlun_SkullNecromantSummon::LaunchStart()
{
    SummonProjectile::LaunchStart();
    const BattleSkill* cast = skill();
    const BattleMonster* caster = CasterOf(cast);
    for (int32_t i = 0; cast && i < cast->EffectsCount(); ++i)
    {
        BattleCore::BattleEffectSummon* row = SummonEffectAt(cast, i);
        if (!row)
        {
            Engine::Log::Error(NotSummonText);
            continue;
        }
        // The row gets a function instead of a point, so each call of it draws a new place and
        // starts an effect there. It captures by reference and is valid only while this launch
        // call runs.
        row->Summon(
            [&]
            {
                const Vector3 p = AheadOf(PositionOf(caster), forwardWidth, forwardDistanceMin, forwardDistanceMax);
                if (Engine::ParticleSystem* copy = Pool())
                {
                    // Only the effect is raised by 0.01; the point returned for the monster is
                    // not.
                    copy->GetObject()->SetPosition(p + Vector3(0, 0.01f, 0));
                    copy->Play();
                }
                return p;
            });
    }
}

// Ends the launch once no copy is playing, which is the first update in progress if there were no
// effects at all.
void Orlun_SkullNecromantSummon::EffectsUpdate(float deltaTime)
{
    SummonProjectile::EffectsUpdate(deltaTime);
    if (!InProgress()) return;
    // Runs from the back because both branches remove entry i, which leaves the lower indices
    // valid. It stops at the first copy still playing: with three copies and the middle one
    // playing, the last is stacked and the first waits for a later update.
    for (size_t i = actives.size(); i-- > 0;)
    {
        Engine::ParticleSystem* copy = actives[i].Get();
        if (copy && copy->IsPlaying()) return;
        if (copy)
            Push(copy);
        else
            actives.erase(actives.begin() + static_cast<std::ptrdiff_t>(i));
    }
    LaunchEnd();
}

// Each pass shortens actives, by dropping a dead handle or by Push moving the stopped copy to the
// idle stack, so the loop comes to an end.
void Orlun_SkullNecromantSummon::CleanUp()
{
    while (!actives.empty())
    {
        Engine::ParticleSystem* copy = actives.back().Get();
        if (!copy)
        {
            actives.pop_back();
            continue;
        }
        copy->Stop();
        Push(copy);
    }
}

// --- The summoner's casts ---

namespace
{
using BossSummonParameters = ProjectileParameters<Orlun_MonsterSummonerBossSummon>;
// One table serves both registration and declaration, so the two cannot disagree on a name. It is
// built on first use and so does not depend on the order of static initialisation.
const BossSummonParameters::Table& BossSummonTable()
{
    static const BossSummonParameters::Table table = {
        {"offsetZMin", &Orlun_MonsterSummonerBossSummon::offsetZMin},
        {"offsetZMax", &Orlun_MonsterSummonerBossSummon::offsetZMax},
    };
    return table;
}
using SummonParameters = ProjectileParameters<Orlun_MonsterSummonerSummon>;
const SummonParameters::Table& SummonTable()
{
    static const SummonParameters::Table table = {
        {"offsetZ", &Orlun_MonsterSummonerSummon::offsetZ},
    };
    return table;
}
} // namespace

void Orlun_MonsterSummonerBossSummon::RegisterParameters()
{
    BossSummonParameters::Register(ComponentName, BossSummonTable());
}

void Orlun_MonsterSummonerBossSummon::DeclareParameters(ParameterFields& fields)
{
    BossSummonParameters::Declare(BossSummonTable(), *this, fields);
}

// Makes one summon call per lane, with x from the lane, y from the caster and a new random
// distance each time. With the caster at z 20 and offsets 2 to 4, each call gets its own z between
// 16 and 18. Without a current level nothing is summoned, but the launch still ends.
void Orlun_MonsterSummonerBossSummon::LaunchStart()
{
    SummonProjectile::LaunchStart();
    const Vector3 at = PositionOf(CasterOf(skill()));
    BattleCore::BattleEffectSummon* row = SummonEffectAt(skill(), 0);
    const BattleCore::LevelController* level = BattleCore::LevelController::Current();
    if (!row)
        Engine::Log::Error(NoSummonText);
    else if (level)
        for (const BattleCore::LaneController* lane : level->lanes)
        {
            const Engine::Object* laneObject = lane ? lane->GetObject() : nullptr;
            if (!laneObject) continue;
            row->Summon(Vector3(laneObject->Position().x, at.y, at.z - Engine::Random::Range(offsetZMin, offsetZMax)));
        }
    LaunchEnd();
}

void Orlun_MonsterSummonerSummon::RegisterParameters() { SummonParameters::Register(ComponentName, SummonTable()); }

void Orlun_MonsterSummonerSummon::DeclareParameters(ParameterFields& fields)
{
    SummonParameters::Declare(SummonTable(), *this, fields);
}

// Keeps the caster's x and y and steps back along z: z 20 with an offset of 3 gives 17. A missing
// row is logged, and the launch ends either way.
void Orlun_MonsterSummonerSummon::LaunchStart()
{
    SummonProjectile::LaunchStart();
    if (BattleCore::BattleEffectSummon* row = SummonEffectAt(skill(), 0))
        row->Summon(PositionOf(CasterOf(skill())) - Vector3(0, 0, offsetZ));
    else
        Engine::Log::Error(NoSummonText);
    LaunchEnd();
}

// Summons nothing: the launch ends in the call that starts it.
void Orlun_SummonerGhostSetup::LaunchStart()
{
    SummonProjectile::LaunchStart();
    LaunchEnd();
}

// The types with a parameter table need a RegisterParameters call besides their component line.
// The boss entrances are registered from here as well, so one call covers both sets.
void RegisterSummonAbilities()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_DragonEggSpawn>(Orlun_DragonEggSpawn::ComponentName);
    RecordFields::RegisterComponent<Orlun_GolemDeathSummon>(Orlun_GolemDeathSummon::ComponentName);
    RecordFields::RegisterComponent<Orlun_SkullNecromantSummon>(Orlun_SkullNecromantSummon::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterSummonerBossSummon>(Orlun_MonsterSummonerBossSummon::ComponentName);
    RecordFields::RegisterComponent<Orlun_MonsterSummonerSummon>(Orlun_MonsterSummonerSummon::ComponentName);
    RecordFields::RegisterComponent<Orlun_SummonerGhostSetup>(Orlun_SummonerGhostSetup::ComponentName);
    Orlun_MonsterSummonerBossSummon::RegisterParameters();
    Orlun_MonsterSummonerSummon::RegisterParameters();
    RegisterBossEntrances();
}

} // namespace Ravik::Battle::Abilities
