/*
 * Runs three area curses as projectiles: one amplifies damage across the whole field, one echoes
 * damage among chained monsters, and one applies effects a single time inside a circle. Each sizes
 * its collider and hooks its trigger sensor during launch, then works from whatever that sensor
 * has collected. The first two also listen to monster damage events with callbacks that hold the
 * projectile itself, so both CleanUp and OnDestroyed detach them. The field-wide curses share one
 * static state holding a count, an icon and the newest instance, and a generation number keeps
 * curses from before a reset out of the new count. RegisterCurseSpells makes the components and
 * their parameters known and ties that reset to scene changes.
 */
#include "battle/abilities/curses/CurseSpells.h"

#include <algorithm>

#include "battle/abilities/curses/MutationSpells.h"
#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/Skill.h"
#include "foundation/content/RecordFields.h"
#include "foundation/services/LL.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::HitInfo;
using Engine::Vector3;

namespace
{
// Both timeOn values are taken from this clock, and elapsed time is found by subtracting them from
// it, so a different clock on either side would break icon progress and chain expiry.
double Now()
{
    return Engine::Time::TimeSinceStart();
}

using DamageTakenParameters = ProjectileParameters<Orlun_CurseDamageTaken>;
// Built on the first call and then kept. Registration and declaration both read this one table, so
// a key added here reaches both.
const DamageTakenParameters::Table& DamageTakenTable()
{
    static const DamageTakenParameters::Table table = {
        {Orlun_CurseDamageTaken::DamageAmplifierKey, &Orlun_CurseDamageTaken::damageAmplifier}};
    return table;
}

using ChainsParameters = ProjectileParameters<Orlun_CurseChainsOfPain>;
const ChainsParameters::Table& ChainsTable()
{
    static const ChainsParameters::Table table = {
        {Orlun_CurseChainsOfPain::DamageMultiplierKey, &Orlun_CurseChainsOfPain::damageMultiplier}};
    return table;
}
} // namespace

// --- Orlun_CurseDamageTaken ---

Orlun_CurseDamageTaken::SharedState& Orlun_CurseDamageTaken::Shared()
{
    static SharedState state;
    return state;
}

void Orlun_CurseDamageTaken::ResetShared()
{
    SharedState& shared = Shared();
    // Only the panel showing the icon may take it back; another scene's panel
    // never held it.
    if (shared.playerEffect)
        if (UI::CanvasPlayPlayerEffectsHandler* panel = UI::CanvasPlayPlayerEffectsHandler::self();
            panel && panel->FindByID(shared.playerEffect->Id()) == shared.playerEffect)
            panel->RemoveEffect(shared.playerEffect);
    shared.instancesCount = 0;
    shared.playerEffect.reset();
    shared.currentInstance.Reset();
    shared.timeOn = 0;
    ++shared.generation;
}

void Orlun_CurseDamageTaken::RegisterParameters()
{
    DamageTakenParameters::Register(ComponentName, DamageTakenTable());
}

// damageAmplifier is not among the record fields listed in the class; it is bound here, through
// the table, to this instance's member.
void Orlun_CurseDamageTaken::DeclareParameters(ParameterFields& fields)
{
    DamageTakenParameters::Declare(DamageTakenTable(), *this, fields);
}

void Orlun_CurseDamageTaken::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    // Taken before the sensor is hooked, because MonsterEnter and MonsterExit both pass this id:
    // if it changed between the two, effects would go on under one id and be taken off under
    // another.
    castIdValue = BattleCore::BattleSkill::GenerateCastID();
    if (auto* sensor = Sensor())
        sensor->Init(
            this, [this](BattleMonster* monster) { MonsterEnter(monster); },
            [this](BattleMonster* monster) { MonsterExit(monster); }, nullptr, nullptr);
}

void Orlun_CurseDamageTaken::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    const Engine::Bounds field = BattlefieldBounds();
    // Moving the centre by half the added depth keeps the near edge in place. A field spanning z 0
    // to 10 has its centre moved from 5 to 7 and its depth raised from 10 to 14, so an unscaled
    // box spans 0 to 14.
    GetObject()->SetPosition(field.center + Vector3(0, 0, BoxDepthAddition / 2));
    Vector3 size = field.Size();
    if (auto* box = FindPartComponent<Engine::Collider>(GetObject(), boxCollider))
    {
        // The height stays that of the template's own box; only width and depth follow the
        // battlefield.
        size.y = box->LocalBounds().Size().y;
        size.z += BoxDepthAddition;
        box->SetLocalBounds(Engine::Bounds::FromCenterSize(Vector3(), size));
    }
    // An empty path would resolve to the projectile's own object, so it is excluded here and the
    // root keeps its scale. The scale is uniform and follows the longer side: a size of 8 by 14 at
    // 0.2 gives 2.8.
    if (Engine::Object* visual = FindPart(GetObject(), transformToScale); visual && !transformToScale.empty())
        visual->SetLocalScale(Vector3(1, 1, 1) * (std::max(size.x, size.z) * scaleAmplifier));

    beforeDamaged = BattleMonster::OnBeforeDamagedAny.Add([this](HitInfo* hit) { BeforeDamagedAny(hit); });
    deathFinal =
        BattleMonster::OnDeathFinalAny.Add([this](HitInfo*, BattleMonster* dead) { DeathFinalAny(dead); });
    Invoke("LaunchEnd", RocketLifeSpan(), [this] { LaunchEnd(); });

    SharedState& shared = Shared();
    ++shared.instancesCount;
    counted = true;
    countedGeneration = shared.generation;
    // The newest curse takes over the icon's clock, so another cast sends the shown progress back
    // to a full span even while older curses run on.
    shared.currentInstance = this;
    shared.timeOn = Now();
    // Only the first counted curse builds the icon; later ones make the existing one pop, so
    // overlapping casts never add a second icon.
    if (shared.instancesCount == 1)
    {
        shared.playerEffect = UI::UIPlayerEffect::Create(
            playerEffectIcon.empty()
                ? nullptr
                : std::make_shared<const Engine::Sprite>(Engine::Sprite{playerEffectIcon, 0, 0}));
        shared.playerEffect->SetCount(0);
        shared.playerEffect->SetProgress(0);
        if (const Data::Skill* definition = Definition(); definition && !definition->description.empty())
            shared.playerEffect->SetDescription(Kelvo::Localization::LL::Get(definition->description));
        UI::CanvasPlayPlayerEffectsHandler::TryAddEffect(shared.playerEffect);
    }
    else if (shared.playerEffect)
    {
        shared.playerEffect->Pop();
    }
}

// Needs a non-null monster. It is recorded before the effects go on, so that if they lead to its
// death, DeathFinalAny already finds it among the members. The vector and the set must change
// together.
void Orlun_CurseDamageTaken::MonsterEnter(BattleMonster* monster)
{
    if (!monster->IsAlive() || members.count(monster)) return;
    affected.push_back(monster);
    members.insert(monster);
    if (BattleCore::BattleSkill* cast = skill()) cast->PutOn_CollisionBasedEffects(monster, castIdValue);
}

void Orlun_CurseDamageTaken::MonsterExit(BattleMonster* monster)
{
    // Erasing doubles as the membership test: a second exit, or an exit after a death was already
    // handled, finds nothing and does not take the effects off twice.
    if (!members.erase(monster)) return;
    std::erase(affected, monster);
    if (BattleCore::BattleSkill* cast = skill()) cast->PutOff_CollisionBasedEffects(monster, castIdValue);
}

void Orlun_CurseDamageTaken::BeforeDamagedAny(HitInfo* hit)
{
    // Each live curse has its own listener, so the factors multiply: a hit of 16 on a monster held
    // by two curses at 1.25 becomes 20, then 25.
    if (members.count(hit->target)) hit->valueFinal *= damageAmplifier;
}

void Orlun_CurseDamageTaken::DeathFinalAny(BattleMonster* dead)
{
    // Every live curse lets the dead go, not only the newest: a dead unit's
    // trigger contact ends without an exit, and a pooled unit back in play
    // must enter afresh (and be reported again) rather than stay amplified by
    // an older curse without its effects.
    if (!members.count(dead)) return;
    MonsterExit(dead);
    if (auto* sensor = Sensor()) std::erase(sensor->targets, dead);
}

void Orlun_CurseDamageTaken::OnFrame()
{
    if (!InProgress()) return;
    SharedState& shared = Shared();
    if (shared.currentInstance.Get() != this || !shared.playerEffect) return;
    const float lifeSpan = RocketLifeSpan();
    const float elapsed = static_cast<float>(Now() - shared.timeOn);
    // Progress runs down from 1 to 0: 2 seconds into a span of 8 shows 0.75. A span of zero shows
    // 0 instead of dividing by it.
    shared.playerEffect->SetProgress(lifeSpan > 0 ? 1 - Engine::Math::Clamp01(elapsed / lifeSpan) : 0.0f);
}

void Orlun_CurseDamageTaken::OnDestroyed()
{
    // Destroyed with its scene while still running: nothing static may call it again.
    LetGoOfShared();
    StrikeProjectile::OnDestroyed();
}

// May run twice for one launch, from CleanUp and then from OnDestroyed, so whatever it gives back
// must be given back only once.
void Orlun_CurseDamageTaken::LetGoOfShared()
{
    SharedState& shared = Shared();
    // Suppose two curses are counted in generation 0, a reset follows, and a new curse counts
    // itself as 1 in generation 1. When the older two end, their generation no longer matches, so
    // the count stays 1 and the new curse keeps its icon.
    if (counted && countedGeneration == shared.generation)
    {
        if (--shared.instancesCount <= 0)
        {
            shared.instancesCount = 0;
            UI::CanvasPlayPlayerEffectsHandler::TryRemoveEffect(shared.playerEffect);
            shared.playerEffect.reset();
            shared.currentInstance.Reset();
        }
        else if (shared.currentInstance.Get() == this)
        {
            // The newest curse ended first: the icon shows nothing newer, and
            // an older curse's own progress would jump back; it keeps its last
            // value until the last curse ends.
            shared.currentInstance.Reset();
        }
    }
    // Cleared so that a second call skips the count; otherwise one curse could be subtracted twice
    // and take the icon from another still running.
    counted = false;
    BattleMonster::OnBeforeDamagedAny.Remove(beforeDamaged);
    BattleMonster::OnDeathFinalAny.Remove(deathFinal);
    beforeDamaged = deathFinal = 0;
}

void Orlun_CurseDamageTaken::CleanUp()
{
    // The listeners go before the loop below: a death raised while effects come off would
    // otherwise reach DeathFinalAny, which erases from the very list being walked.
    LetGoOfShared();
    if (BattleCore::BattleSkill* cast = skill())
        for (BattleMonster* monster : affected)
            // One that left play without dying (it reached a tower) may be back as something else.
            if (monster->IsAlive() && cast->IsValidTarget(monster))
                cast->PutOff_CollisionBasedEffects(monster, castIdValue);
    affected.clear();
    members.clear();
}

// --- Orlun_CurseChainsOfPain ---

void Orlun_CurseChainsOfPain::RegisterParameters()
{
    ChainsParameters::Register(ComponentName, ChainsTable());
}

void Orlun_CurseChainsOfPain::DeclareParameters(ParameterFields& fields)
{
    ChainsParameters::Declare(ChainsTable(), *this, fields);
}

void Orlun_CurseChainsOfPain::OnCreate()
{
    // The line starts with no points, so nothing from the template is drawn before the chain
    // forms. The shader property id is looked up once here and reused in each line update.
    StrikeProjectile::OnCreate();
    if (auto* line = FindPartComponent<Engine::LineRenderer>(GetObject(), lineRenderer))
        line->SetPositionCount(0);
    materialOffsetXName = Engine::Shader::PropertyToID(MainTexST);
    lineBlock.SetVector(materialOffsetXName, offset);
}

void Orlun_CurseChainsOfPain::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereCollider))
    {
        // FormChain switches this collider off, so it has to be switched on again at launch;
        // otherwise a projectile launched a second time would catch nobody.
        sphere->SetEnabled(true);
        sphere->SetRadius(skill()->radius());
    }
}

void Orlun_CurseChainsOfPain::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    // No callbacks are given: the sensor only gathers its target list, which FormChain reads once
    // on the first running frame.
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
    setup = false;
}

// An entry is null where the chained unit no longer exists, so callers must check each one.
std::vector<BattleMonster*> Orlun_CurseChainsOfPain::targets() const
{
    std::vector<BattleMonster*> out;
    for (const Link& link : links)
        out.push_back(link.monster.Get());
    return out;
}

// Null and already chained monsters are ignored. A duplicate link would subscribe twice, and each
// hit on that monster would then be shared out twice.
void Orlun_CurseChainsOfPain::TargetAdd(BattleMonster* monster)
{
    if (!monster) return;
    for (const Link& link : links)
        if (link.monster.Get() == monster) return;
    links.push_back({Engine::Handle<BattleMonster>(monster),
                     monster->OnDamaged.Add([this](HitInfo* hit) { OnDamaged(hit); })});
}

// Passing null is meaningful: it matches the first link whose monster is gone and drops it.
// UpdateLine and CleanUp rely on this to clear such links.
void Orlun_CurseChainsOfPain::TargetRemove(BattleMonster* monster)
{
    for (auto it = links.begin(); it != links.end(); ++it)
        if (it->monster.Get() == monster)
        {
            if (monster) monster->OnDamaged.Remove(it->damaged);
            links.erase(it);
            return;
        }
}

void Orlun_CurseChainsOfPain::FormChain()
{
    setup = true;
    if (const auto* sensor = Sensor(); sensor && skill())
    {
        size_t count = sensor->targets.size();
        // A maximum of zero or less means no limit. The cap applies before the living check: with
        // 7 inside and a maximum of 5, only the first five are considered, and a dead one among
        // them uses up a place.
        if (skill()->maxTargets() > 0) count = std::min(count, static_cast<size_t>(skill()->maxTargets()));
        for (size_t i = 0; i < count; ++i)
            if (sensor->targets[i]->IsAlive()) TargetAdd(sensor->targets[i]);
    }
    // Nobody joins later.
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereCollider))
        sphere->SetEnabled(false);
    // The life span counts from the forming of the chain, not from the launch.
    timeOn = Now();
}

void Orlun_CurseChainsOfPain::UpdateLine()
{
    // Walking backwards keeps the index valid while links are erased. For a gone monster,
    // TargetRemove may erase an earlier gone link instead; the current one then slides down a
    // place and is met at the next step, so all of them still go.
    for (size_t i = links.size(); i-- > 0;)
        if (BattleMonster* monster = links[i].monster.Get(); !monster || !monster->IsAlive())
            TargetRemove(monster);
    points.resize(links.size());
    for (size_t i = 0; i < links.size(); ++i)
    {
        // The pruning above leaves only living monsters, so the handle can be followed here
        // without a check. A monster without a unit contributes the zero point.
        const BattleCore::BattleUnit* unit = links[i].monster->Behaviour();
        points[i] = unit ? unit->ChestPosition() : Vector3();
    }
    // The third component is the horizontal texture offset; at a speed of 0.5, a frame of 0.02
    // seconds moves it by 0.01.
    offset.z += static_cast<float>(Engine::Time::DeltaTime()) * tileSpeed;
    lineBlock.SetVector(materialOffsetXName, offset);
    if (auto* line = FindPartComponent<Engine::LineRenderer>(GetObject(), lineRenderer))
    {
        line->SetPropertyBlock(lineBlock);
        line->SetPositionCount(static_cast<int32_t>(points.size()));
        line->SetPositions(points.data(), points.size());
    }
}

void Orlun_CurseChainsOfPain::OnFrame()
{
    if (!InProgress()) return;
    if (!setup)
    {
        FormChain();
        return;
    }
    // Pruning happens inside UpdateLine, so once a single link is left its monster is no longer
    // checked each frame; OnDamaged therefore tests for life itself.
    if (links.size() > 1) UpdateLine();
    if (Now() - timeOn > RocketLifeSpan()) LaunchEnd();
}

void Orlun_CurseChainsOfPain::OnDamaged(HitInfo* hit)
{
    // Shares are dealt to chained monsters, whose damage events lead back here; without this stop
    // each share would spawn further shares without end.
    if (hit->tag == hitInfoTag) return;
    // Read before any share: the shares are hits of their own, and the struck
    // monster's record is not touched again.
    const float share = hit->valueFinal * damageMultiplier;
    // By index: a share may end a life, never the list (unchaining waits for
    // the next frame), but the launch itself might end inside a handler.
    for (size_t i = 0; i < links.size(); ++i)
    {
        // The struck monster is in the list too and gets a share on top of the hit. With three
        // chained, a hit of 40 and a multiplier of 0.5, a share of 20 is dealt to each of the
        // three.
        BattleMonster* monster = links[i].monster.Get();
        if (!monster || !monster->IsAlive()) continue;
        // The tag written into the pooled record's own room: no string is made per share.
        HitInfo* shared = HitInfo::Create(nullptr, monster, share);
        shared->tag.assign(hitInfoTag);
        monster->Damage(shared, true);
    }
}

void Orlun_CurseChainsOfPain::CleanUp()
{
    for (size_t i = links.size(); i-- > 0;)
        TargetRemove(links[i].monster.Get());
    // A chained unit already gone leaves a link without a monster.
    links.clear();
    points.clear();
    if (auto* line = FindPartComponent<Engine::LineRenderer>(GetObject(), lineRenderer))
        line->SetPositionCount(0);
}

// The damage listeners sit on the monsters and hold this projectile, so they must come off before
// it goes. After a CleanUp the list is already empty and the loop does nothing.
void Orlun_CurseChainsOfPain::OnDestroyed()
{
    for (const Link& link : links)
        if (BattleMonster* monster = link.monster.Get()) monster->OnDamaged.Remove(link.damaged);
    links.clear();
    StrikeProjectile::OnDestroyed();
}

// --- Orlun_CurseCorpseExplosion ---

void Orlun_CurseCorpseExplosion::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    if (auto* sphere = FindPartComponent<Engine::SphereCollider>(GetObject(), sphereCollider))
        sphere->SetRadius(skill()->radius());
    // Without callbacks the sensor merely keeps its list of who is inside, which coLifeCycle reads
    // after the physics steps.
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
}

void Orlun_CurseCorpseExplosion::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    StartRoutine(coLifeCycle());
}

Engine::Routine Orlun_CurseCorpseExplosion::coLifeCycle()
{
    // The first step's contacts come after its routines: what is inside once
    // they are in is read at the next step, before that step's contacts.
    co_await Engine::NextPhysicsStep();
    co_await Engine::NextPhysicsStep();
    if (auto* sensor = Sensor())
    {
        // A copy: an effect put on may kill, and a death may change the list.
        const std::vector<BattleMonster*> inside = sensor->targets;
        for (BattleMonster* monster : inside)
            Strike(monster);
    }
    // The strike is not repeated during this wait: it only keeps the projectile in play for its
    // life span, counted from the strike, so monsters walking in later are not touched.
    co_await Engine::WaitSeconds(RocketLifeSpan());
    LaunchEnd();
}

// The scene listener is held in a function-local static, so calling this again does not add a
// second one, and it is never removed. The corpse explosion has no parameter table, hence only two
// RegisterParameters calls.
void RegisterCurseSpells()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_CurseDamageTaken>(Orlun_CurseDamageTaken::ComponentName);
    RecordFields::RegisterComponent<Orlun_CurseChainsOfPain>(Orlun_CurseChainsOfPain::ComponentName);
    RecordFields::RegisterComponent<Orlun_CurseCorpseExplosion>(Orlun_CurseCorpseExplosion::ComponentName);
    Orlun_CurseDamageTaken::RegisterParameters();
    Orlun_CurseChainsOfPain::RegisterParameters();
    RegisterMutationSpells();
    // The shared icon and count belong to one battle scene.
    static const Engine::ListenerId boundary =
        LevelPlayController::OnBattleSceneChanged.Add([] { Orlun_CurseDamageTaken::ResetShared(); });
    (void)boundary;
}

} // namespace Ravik::Battle::Abilities
