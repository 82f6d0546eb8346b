/*
 * Runs the player spells that fill an area or strike chosen targets, and registers them together
 * with the two trap spells. Each launch follows the same path: LaunchInit or LaunchStart sizes the
 * colliders from the skill, a sensor reports or lists the monsters inside, a timer, routine, frame
 * update or animation event decides when to act, and LaunchEnd closes the launch. Effects that
 * last while a monster is inside are put on and off under one castId, so the two calls must use
 * the same id. CleanUp has to take back whatever is still on, since those monsters get no exit
 * callback. SilenceGlobal also shares static state between its casts.
 */
#include "battle/abilities/zones/ZoneSpells.h"

#include <algorithm>
#include <cmath>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/abilities/zones/TrapSpells.h"
#include "battle/abilities/AbilityParts.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/PanelParts.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/projectiles/SkillCastProjectileCollisions.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/RecordFields.h"
#include "foundation/services/LL.h"
#include "platform/Text.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::SkillCastProjectileCollisions;
using Engine::Vector3;

namespace
{
double Now() { return Engine::Time::TimeSinceStart(); }

// A template for the collider type because the spells use both spheres and capsules. A path
// without such a collider changes nothing.
template <typename C> void SetRadius(Engine::Object* root, const std::string& path, float radius)
{
    if (auto* collider = FindPartComponent<C>(root, path)) collider->SetRadius(radius);
}

// A copy of the sensor's list: effects put on or off may kill, and a death
// may change the list.
std::vector<BattleMonster*> Inside(const SkillCastProjectileCollisions* sensor)
{
    // A missing sensor gives an empty list, so callers can loop without a test.
    return sensor ? sensor->targets : std::vector<BattleMonster*>{};
}

using VortexParameters = ProjectileParameters<Orlun_Vortex>;
// Used for both registering and declaring, so the key and the member it fills stay paired.
const VortexParameters::Table& VortexTable()
{
    static const VortexParameters::Table table = {{Orlun_Vortex::ForcePowerKey, &Orlun_Vortex::forcePower}};
    return table;
}

using CorpseParameters = ProjectileParameters<Orlun_CorpseExplosion>;
// The content name of the second value is "effectScale", while the member is called
// effectScaleWithRadius; the pairing is made here.
const CorpseParameters::Table& CorpseTable()
{
    static const CorpseParameters::Table table = {
        {Orlun_CorpseExplosion::ExplosionDelayKey, &Orlun_CorpseExplosion::explosionDelay},
        {Orlun_CorpseExplosion::EffectScaleKey, &Orlun_CorpseExplosion::effectScaleWithRadius},
    };
    return table;
}
} // namespace

// --- Orlun_SilenceGlobal ---

void Orlun_SilenceGlobal::ResetStatics()
{
    instances = 0;
    sharedEffect.reset();
    current.Reset();
    timeOn = 0;
    // Casts of the previous battle may end after this reset. They remember the old generation in
    // countedIn, so CleanUp sees the difference and leaves the new battle's count alone.
    ++generation;
}

void Orlun_SilenceGlobal::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    // A fresh id for each launch: two overlapping casts put their effects on under different ids,
    // and the end of one takes off only its own.
    castId = BattleCore::BattleSkill::GenerateCastID();
    silenceEffect = nullptr;
    const BattleCore::BattleSkill& cast = *skill();
    // Stops at the first silence effect. The pointer leads into the skill's own data, so it may be
    // used only while the skill is there. It stays null for a skill without such an effect, and
    // SilenceBodies then does nothing.
    for (int32_t i = 0; i < cast.EffectsCount() && !silenceEffect; ++i)
        if (cast.EffectByIndex(i).property() == Data::PropertyType::Silence) silenceEffect = &cast.EffectByIndex(i);
    affectedTargets.clear();
}

void Orlun_SilenceGlobal::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    // Bound once the object is in play: a relay made with it starts off.
    if (auto* sensor = Sensor())
        sensor->Init(this, [this](BattleMonster* monster) { OnMonsterEnter(monster); }, nullptr, nullptr, nullptr);
    const Engine::Bounds field = BattlefieldBounds();
    // Moved by half of what is added to the length, so the near edge stays put and only the far
    // edge moves out. With a field from z -6 to 6 and an addition of 2, the centre is 1 and the
    // length 14, which covers -6 to 8.
    GetObject()->SetPosition(field.center + Vector3(0, 0, FarEdgeAddition / 2));
    const Vector3 size(field.Size().x, 0, field.Size().z + FarEdgeAddition);
    SetFootprint(FindPartComponent<Engine::Collider>(GetObject(), boxCollider), size.x, size.z);
    // One scale for all directions, taken from the longer side so that the visual covers the whole
    // footprint.
    AbilityParts::Scale(GetObject(), transformToScale, std::max(size.x, size.z) * scaleAmplifier);
    SilenceBodies(true);
    Invoke("LaunchEnd", RocketLifeSpan(), [this] { LaunchEnd(); });
    ++instances;
    // Marks this launch as part of the count, and of which battle's count, so that CleanUp takes
    // it off at most once.
    counted = true;
    countedIn = generation;
    // The newest cast takes over the shared icon's progress, which starts again from its own
    // timeOn.
    current = this;
    timeOn = Now();
    // Overlapping casts share one icon: the first live cast creates it, and each further one only
    // makes it pop.
    if (instances == 1)
    {
        sharedEffect = UI::UIPlayerEffect::Create(UI::SpriteOf(playerEffectIcon));
        sharedEffect->SetCount(0);
        sharedEffect->SetProgress(0);
        sharedEffect->SetDescription(Kelvo::Localization::LL::Get(skill()->Info()->description));
        UI::CanvasPlayPlayerEffectsHandler::TryAddEffect(sharedEffect);
    }
    else if (sharedEffect)
        sharedEffect->Pop();
}

// Deals with monsters that are listed as bodies and are not alive; OnMonsterEnter turns such
// monsters away and takes the living. Called with true at the start and false at the end, under
// the same castId.
void Orlun_SilenceGlobal::SilenceBodies(bool on)
{
    if (!silenceEffect) return;
    // A copy: putting an effect on may change who is listed.
    const std::vector<BattleMonster*> bodies = BattleMonster::bodies;
    for (BattleMonster* body : bodies)
        if (body && !body->IsAlive() && body->Team() == Data::TeamMember::Monsters)
        {
            if (on) silenceEffect->PutOn(*body, castId);
            else silenceEffect->PutOff(*body, castId);
        }
}

void Orlun_SilenceGlobal::OnMonsterEnter(BattleMonster* monster)
{
    if (!monster->IsAlive()) return;
    // A monster that leaves the area and comes back is not affected a second time. The effects
    // stay on until CleanUp, not until the monster leaves.
    for (const auto& affected : affectedTargets)
        if (affected.Get() == monster) return;
    affectedTargets.emplace_back(monster);
    skill()->PutOn_NoneCollisionBasedEffects(monster, castId);
}

void Orlun_SilenceGlobal::OnFrame()
{
    // Several casts can be live at once, so only the newest writes to the shared icon; otherwise
    // they would overwrite each other's progress within a frame.
    if (current.Get() != this || !sharedEffect || !InProgress()) return;
    const float span = RocketLifeSpan();
    // Three seconds into a span of 10 the share used is 0.3 and the icon shows 0.7. A span of 0 or
    // less counts as used up, which also avoids the division.
    const float used = span > 0 ? static_cast<float>((Now() - timeOn) / span) : 1.0f;
    sharedEffect->SetProgress(1 - Engine::Math::Clamp01(used));
}

void Orlun_SilenceGlobal::CleanUp()
{
    // Counted once per launch, so an end reached twice, or a cast of a battle
    // that has gone, never takes the count below this battle's live casts.
    if (counted && countedIn == generation && instances > 0 && --instances == 0)
    {
        // The handler needs the pointer to find the icon, so it is called before the reset.
        UI::CanvasPlayPlayerEffectsHandler::TryRemoveEffect(sharedEffect);
        sharedEffect.reset();
        current.Reset();
    }
    counted = false;
    // Without the skill there is neither a valid silenceEffect nor anything to put off with, so
    // only the list is cleared.
    if (skill())
    {
        SilenceBodies(false);
        // Works on a copy: taking effects off may bring a monster into OnMonsterEnter, which
        // appends to the list and would break a loop running over it.
        const auto affected = affectedTargets;
        for (const auto& monster : affected)
            if (BattleMonster* m = monster.Get()) skill()->PutOff_NoneCollisionBasedEffects(m, castId);
    }
    affectedTargets.clear();
}

// --- Orlun_AcidPool ---

Orlun_AcidPool::~Orlun_AcidPool() { UnlistenAll(); }

void Orlun_AcidPool::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    castId = BattleCore::BattleSkill::GenerateCastID();
    affectedMonsters.clear();
    const float r = skill()->radius();
    // A collider that is not a sphere keeps the size it has in the template.
    if (auto* sphere = dynamic_cast<Engine::SphereCollider*>(coll3D())) sphere->SetRadius(r);
    AbilityParts::Scale(GetObject(), transformArea, areaScaleAmplifier * r * 2);
    if (auto* sensor = Sensor())
        sensor->Init(this, [this](BattleMonster* monster) { OnMonsterEnter(monster); },
                     [this](BattleMonster* monster) { OnMonsterExit(monster); }, nullptr, nullptr);
    StartRoutine(coLifecycle());
}

Engine::Routine Orlun_AcidPool::coLifecycle()
{
    AbilityParts::Play<Engine::ParticleSystem>(GetObject(), particleSystem);
    // The pool stops emitting early and spends the rest of its life fading. A lifespan of 8 with a
    // cooldown of 2 emits for 6 seconds, then waits 2. A cooldown longer than the lifespan makes
    // the first wait 0, and the pool then lasts for the whole cooldown.
    co_await Engine::WaitSeconds(std::max(0.0f, RocketLifeSpan() - particlesCooldownDuration));
    AbilityParts::Stop<Engine::ParticleSystem>(GetObject(), particleSystem);
    co_await Engine::WaitSeconds(particlesCooldownDuration);
    LaunchEnd();
}

// Gives a monster one of the maxTargets places. It returns false without the skill, when the
// places are full (a maximum of 0 is full from the start) or when the monster already has one. A
// monster refused for lack of room stays in the sensor's list, where OnMonsterDeath can find it
// later.
bool Orlun_AcidPool::MonsterAdd(BattleMonster* monster)
{
    const BattleCore::BattleSkill* cast = skill();
    if (!cast || static_cast<int32_t>(affectedMonsters.size()) >= cast->maxTargets() ||
        std::find(affectedMonsters.begin(), affectedMonsters.end(), monster) != affectedMonsters.end())
        return false;
    // Listed before the effects go on: should they kill the monster, the death handler finds the
    // entry and frees the place.
    affectedMonsters.push_back(monster);
    skill()->PutOn_CollisionBasedEffects(monster, castId);
    return true;
}

// Only a monster that held a place has effects to lose; for one that was merely waiting inside,
// this returns false and touches nothing.
bool Orlun_AcidPool::MonsterRemove(BattleMonster* monster)
{
    auto it = std::find(affectedMonsters.begin(), affectedMonsters.end(), monster);
    if (it == affectedMonsters.end()) return false;
    affectedMonsters.erase(it);
    if (skill()) skill()->PutOff_CollisionBasedEffects(monster, castId);
    return true;
}

void Orlun_AcidPool::OnMonsterEnter(BattleMonster* monster)
{
    // Drops an earlier listener first, so a monster that enters twice is listened to once.
    // Monsters without a place are listened to as well, which gives each monster inside at most
    // one entry.
    Unlisten(monster);
    deathListeners.emplace_back(Engine::Handle<BattleMonster>(monster),
                                monster->OnDeathFinal.Add([this](BattleMonster* dead) { OnMonsterDeath(dead); }));
    MonsterAdd(monster);
}

void Orlun_AcidPool::OnMonsterExit(BattleMonster* monster)
{
    // A body leaving as it dies frees its place like a death.
    if (!monster->IsAlive())
    {
        OnMonsterDeath(monster);
        return;
    }
    Unlisten(monster);
    // The place of a living monster that walks out is not handed on here; the next entry or death
    // can fill it.
    MonsterRemove(monster);
}

// Passes the freed place on. With a maximum of 2, A and B affected and C waiting, the death of A
// gives C the effects. It can run twice for one monster, by the death event and by the exit, and
// the second run finds nothing to remove.
void Orlun_AcidPool::OnMonsterDeath(BattleMonster* monster)
{
    Unlisten(monster);
    MonsterRemove(monster);
    const BattleCore::BattleSkill* cast = skill();
    if (!cast) return;
    for (BattleMonster* waiting : Inside(Sensor()))
    {
        if (static_cast<int32_t>(affectedMonsters.size()) >= cast->maxTargets()) break;
        // The dying monster may still be in the sensor's list and must not win back its own place.
        if (waiting != monster && waiting->IsAlive()) MonsterAdd(waiting);
    }
}

void Orlun_AcidPool::Unlisten(BattleMonster* monster)
{
    // When called from OnMonsterDeath this runs inside OnDeathFinal, so the event has to bear the
    // removal of a listener during its own call. It returns right after the erase because the
    // iterator is no longer valid.
    for (auto it = deathListeners.begin(); it != deathListeners.end(); ++it)
        if (it->first.Get() == monster)
        {
            monster->OnDeathFinal.Remove(it->second);
            deathListeners.erase(it);
            return;
        }
}

void Orlun_AcidPool::UnlistenAll()
{
    // Monsters that no longer exist took their events with them, so only their entries are
    // dropped.
    for (auto& [monster, listener] : deathListeners)
        if (BattleMonster* m = monster.Get()) m->OnDeathFinal.Remove(listener);
    deathListeners.clear();
}

void Orlun_AcidPool::CleanUp()
{
    // Every handler goes with the launch: a monster still inside must not
    // reach the pooled pool when it dies during another launch.
    UnlistenAll();
    // Comes after UnlistenAll, so a death caused by taking effects off cannot hand the place to a
    // waiting monster while the pool is closing.
    if (skill())
        for (BattleMonster* monster : Inside(Sensor()))
            skill()->PutOff_CollisionBasedEffects(monster, castId);
    affectedMonsters.clear();
}

// --- Orlun_Slow ---

void Orlun_Slow::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    // From the battle's cast-id range: never 0 (the setup effects' id) nor a
    // draw over the whole integer range that could name another source.
    castId = BattleCore::BattleSkill::GenerateCastID();
    const float r = skill()->radius();
    SetRadius<Engine::SphereCollider>(GetObject(), sphereCollider, r);
    AbilityParts::Scale(GetObject(), vfx, r * vfxScaleAmplifier);
}

void Orlun_Slow::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    // No cap and no list of its own: the effects go on at entry and off at exit, and the sensor's
    // list is the only record of who carries them.
    if (auto* sensor = Sensor())
        sensor->Init(
            this, [this](BattleMonster* monster) { skill()->PutOn_CollisionBasedEffects(monster, castId); },
            [this](BattleMonster* monster) { skill()->PutOff_CollisionBasedEffects(monster, castId); }, nullptr,
            nullptr);
    Invoke("LaunchEnd", RocketLifeSpan(), [this] { LaunchEnd(); });
}

void Orlun_Slow::CleanUp()
{
    // Monsters still inside get no exit callback when the launch ends, so their effects are taken
    // off here.
    if (skill())
        for (BattleMonster* monster : Inside(Sensor()))
            skill()->PutOff_CollisionBasedEffects(monster, castId);
}

// --- Orlun_Vortex ---

void Orlun_Vortex::RegisterParameters() { VortexParameters::Register(ComponentName, VortexTable()); }

void Orlun_Vortex::DeclareParameters(ParameterFields& fields) { VortexParameters::Declare(VortexTable(), *this, fields); }

void Orlun_Vortex::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    active = true;
    const float r = skill()->radius();
    SetRadius<Engine::SphereCollider>(GetObject(), sphereCollider, r);
    AbilityParts::Scale(GetObject(), particles, r * particlesScaleAmplifier);
    AbilityParts::Play<Engine::ParticleSystem>(GetObject(), particles);
    // The sensor needs no callbacks, since OnFrame reads its list anew each frame.
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
    // The lifespan covers the pull. The launch itself lasts longer by stopVFXDuration, which
    // DelayedLaunchEnd adds.
    Invoke("DelayedLaunchEnd", RocketLifeSpan(), [this] { DelayedLaunchEnd(); });
}

// Adds a pull toward the centre to the velocity each monster wants to walk with. It starts from
// DesiredVelocity and not from the last result, so the pull does not build up over the frames. A
// forcePower of 4 against a resistance of 0.25 adds a speed of 3.
void Orlun_Vortex::OnFrame()
{
    const SkillCastProjectileCollisions* sensor = active ? Sensor() : nullptr;
    if (!sensor) return;
    const Vector3 centre = GetObject()->Position();
    for (BattleMonster* monster : sensor->targets)
    {
        // A dead monster counts as fully resistant, so the test below skips it like one that
        // cannot be pulled.
        const float resistance = monster->IsAlive() ? monster->ResistToPushPull() : 1.0f;
        BattleCore::BattleUnit* unit = monster->Behaviour();
        BattleCore::BattleUnitNavigation* navigation = unit ? unit->Navigation() : nullptr;
        if (resistance >= 1 || !navigation) continue;
        const Vector3 position = monster->transform() ? monster->transform()->Position() : centre;
        // Along the ground: the pull moves walkers, never lifts them.
        const Vector3 toward = Vector3(centre.x - position.x, 0, centre.z - position.z).Normalized();
        // Set anew every frame, not scaled by the frame time: a velocity.
        navigation->SetVelocity(navigation->DesiredVelocity() + toward * (forcePower * (1 - resistance)));
    }
}

// The first half of the end: the pull stops now, while the object stays for stopVFXDuration
// seconds so that the remaining particles can fade.
void Orlun_Vortex::DelayedLaunchEnd()
{
    AbilityParts::Stop<Engine::ParticleSystem>(GetObject(), particles);
    active = false;
    Invoke("LaunchEnd", stopVFXDuration, [this] { LaunchEnd(); });
}

// Needed for launches that end by another way than DelayedLaunchEnd, so that the pull does not go
// on.
void Orlun_Vortex::CleanUp() { active = false; }

// --- Orlun_Tornado ---

void Orlun_Tornado::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    // The lane is read once, and its end points are kept as positions, so a later change of the
    // card's current lane does not bend the path.
    const BattleCore::LaneController* lane = SkillCardItem::CurrentLane();
    hasLane = lane != nullptr;
    if (hasLane)
    {
        pointStart = lane->PointStart()->Position();
        pointEnd = lane->PointEnd()->Position();
    }
    duration = 0;
    moveSpeedNormalized = 0;
    waitMoving = true;
    affectedMonsters.clear();
}

void Orlun_Tornado::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    if (!hasLane)
    {
        Fail(Engine::Format(NoLaneText, skill()->ID()));
        return;
    }
    // The tornado travels against the lane's direction, from its PointEnd toward PointStart. It is
    // placed before the sensor is bound, so that contacts at the old position are not reported.
    GetObject()->SetPosition(pointEnd);
    if (auto* sensor = Sensor())
        sensor->Init(this, [this](BattleMonster* monster) { OnMonsterEnter(monster); }, nullptr, nullptr, nullptr);
    const Vector3 along(pointStart.x - pointEnd.x, 0, pointStart.z - pointEnd.z);
    // Two points at the same place on the ground give no direction to look in, so the rotation is
    // then left alone.
    if (along.SqrMagnitude() > 0) GetObject()->SetRotation(Engine::Quaternion::LookRotation(along));
    Engine::Animator* animation = Animation();
    AbilityParts::Restart(animation);
    if (animation) animation->SetBool(animShow, true);
}

void Orlun_Tornado::OnAnimatorEvent(int32_t value)
{
    // Value 0 is the clip's sign that the opening is over. The waitMoving test lets it count once,
    // so a repeated event cannot reset startTime and make the sway jump.
    if (value != 0 || !InProgress() || !waitMoving) return;
    waitMoving = false;
    startTime = Now();
}

void Orlun_Tornado::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    // The clip calls by this name, so the string has to match the function entered in its event.
    if (event.function == "OnAnimatorEvent") OnAnimatorEvent(event.intParameter);
}

void Orlun_Tornado::OnFrame()
{
    // The lifespan starts to count with the clip's event and not with the launch; until then the
    // tornado stands still and duration stays 0.
    if (!InProgress() || waitMoving) return;
    const float span = RocketLifeSpan();
    if (duration >= span)
    {
        LaunchEnd();
        return;
    }
    const float dt = AbilityParts::FrameTime();
    // A share of the full speed from 0 to 1: an accelerationSpeed of 2 reaches it after half a
    // second.
    moveSpeedNormalized = Engine::Math::Clamp01(moveSpeedNormalized + accelerationSpeed * dt);
    duration += dt;
    Engine::Object* self = GetObject();
    self->SetPosition(self->Position() + self->Rotation() * Vector3::Forward() *
                                             (RocketMoveSpeed() * dt * moveSpeedNormalized));
    // The sway is a local offset of a child, so the projectile itself keeps to a straight line.
    // The sine starts at 0, so the movement begins without a jump.
    if (Engine::Object* sway = FindPart(self, con); sway && !con.empty())
        sway->SetLocalPosition(
            Vector3(std::sin(static_cast<float>(Now() - startTime) * sideMoveSpeed) * sideMoveAmplitude, 0, 0));
    Engine::Animator* animation = Animation();
    // Begins the hiding before the end: with a span of 6 and a setting of 1 it starts once
    // duration passes 5. Asking for the bool first means it is switched off once and not every
    // frame.
    if (animation && startHidingSecondsBeforeCompleted > span - duration && animation->GetBool(animShow))
        animation->SetBool(animShow, false);
}

void Orlun_Tornado::OnMonsterEnter(BattleMonster* monster)
{
    BattleCore::BattleSkill* cast = skill();
    BattleCore::BattleUnit* unit = monster->Behaviour();
    for (const auto& hit : affectedMonsters)
        if (hit.Get() == monster) return;
    // Comes before the monster is remembered, so one that is refused now can still be hit if it
    // enters again.
    if (!cast || !cast->IsValidTarget(monster) || !monster->IsAlive() || !unit) return;
    affectedMonsters.emplace_back(monster);
    const float resistance = monster->ResistToPushPull();
    // Resistance shortens the push and at 1 or more cancels it: a distance of 4 against 0.25
    // becomes 3. The effects further down are put on in either case.
    if (cast->PositionAlterationType() != Data::PositionAlterationType::None && resistance < 1)
    {
        // The push is reckoned from a point PushOriginOffset below the unit in z, not from the
        // tornado, so its direction does not depend on the side from which the tornado touched the
        // unit.
        const Vector3 origin = unit->Trans()->Position() - Vector3(0, 0, PushOriginOffset);
        const Vector3 destination = BattleCore::BattleSkill::GetPositionAlterationDestination(
            cast->PositionAlterationType(), cast->PositionAlterationDistance() * (1 - resistance), origin, *monster);
        unit->PositionAlteration(destination, true);
    }
    cast->PutOn_NoneCollisionBasedEffects(monster);
}

void Orlun_Tornado::CleanUp() { affectedMonsters.clear(); }

// --- Orlun_Silence ---

void Orlun_Silence::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    SetRadius<Engine::CapsuleCollider>(GetObject(), capsuleCollider, skill()->radius());
    // Only the list is wanted: coApply reads it once, so a monster entering after that moment is
    // not struck.
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
    StartRoutine(coApply());
}

Engine::Routine Orlun_Silence::coApply()
{
    // The collider has just been resized, and the sensor needs time to list who is inside.
    co_await Engine::WaitSeconds(ApplyDelay);
    for (BattleMonster* monster : Inside(Sensor()))
        Strike(monster);
    co_await Engine::EndOfFrame();
    LaunchEnd();
}

// --- Preselected strikes ---

void PreselectedStrike::StrikePreselected()
{
    // A skill without preselected targets strikes nobody, and the launch simply runs to its end.
    if (const BattleCore::BattleSkill* cast = skill())
        if (const auto& preselected = cast->PreselectedTargets()) StrikeCapped(*preselected);
}

// Starts the animation and sets no timer: the clip's events both strike and end the launch, so a
// clip without them leaves it open.
void Orlun_Poison::LaunchStart()
{
    PreselectedStrike::LaunchStart();
    Engine::Animator* animation = Animation();
    AbilityParts::Restart(animation);
    if (animation) animation->SetTrigger(animAct);
}

void Orlun_Poison::OnAnimatorEvent(int32_t eve)
{
    if (!InProgress()) return;
    // Event 1 strikes and event 0 ends, so the clip has to send them in that order; after the end
    // the InProgress test turns a late strike away.
    if (eve == 1) StrikePreselected();
    else if (eve == 0) LaunchEnd();
}

void Orlun_Poison::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == "OnAnimatorEvent") OnAnimatorEvent(event.intParameter);
}

void Orlun_VampiricBite::LaunchStart()
{
    PreselectedStrike::LaunchStart();
    StartRoutine(coDamage());
    // The sound has its own delay, apart from coDamage, so the two can be tuned separately.
    Invoke("ApplySFX", delaySFX, [this] { ApplySFX(); });
}

Engine::Routine Orlun_VampiricBite::coDamage()
{
    AbilityParts::Show(GetObject(), vfx, true);
    co_await Engine::WaitSeconds(delayApplyEffects);
    StrikePreselected();
    // Each effect's own target rule decides whether it reaches the caster.
    if (BattleCore::BattleSkill* cast = skill(); cast && cast->Caster())
        cast->PutOn_NoneCollisionBasedEffects(cast->Caster());
    // Waits out the rest of the lifespan: 2 seconds with a delay of 0.5 leave 1.5. If the delay is
    // already longer than the lifespan, the launch ends right after the strike.
    co_await Engine::WaitSeconds(std::max(0.0f, RocketLifeSpan() - delayApplyEffects));
    LaunchEnd();
}

void Orlun_VampiricBite::ApplySFX() { AbilityParts::Play<Engine::AudioSource>(GetObject(), sfx); }

// Also hides the visual when the launch is cut short before coDamage has finished, so the next
// launch starts with it hidden.
void Orlun_VampiricBite::CleanUp() { AbilityParts::Show(GetObject(), vfx, false); }

// --- Orlun_CorpseExplosion ---

void Orlun_CorpseExplosion::RegisterParameters() { CorpseParameters::Register(ComponentName, CorpseTable()); }

void Orlun_CorpseExplosion::DeclareParameters(ParameterFields& fields)
{
    CorpseParameters::Declare(CorpseTable(), *this, fields);
}

void Orlun_CorpseExplosion::LaunchInit()
{
    StrikeProjectile::LaunchInit();
    const float r = skill()->radius();
    SetRadius<Engine::SphereCollider>(GetObject(), sphereCollider, r);
    // A radius of 3 with a factor of 0.5 gives a scale of 1.5. The scale is set before the delay
    // starts, so the explosion has its final size when it plays.
    AbilityParts::Scale(GetObject(), particlesExplosion, r * effectScaleWithRadius);
}

void Orlun_CorpseExplosion::LaunchStart()
{
    StrikeProjectile::LaunchStart();
    if (auto* sensor = Sensor()) sensor->Init(this, nullptr, nullptr, nullptr, nullptr);
    StartRoutine(coLifeCycle());
}

Engine::Routine Orlun_CorpseExplosion::coLifeCycle()
{
    co_await Engine::WaitSeconds(explosionDelay);
    auto* explosion = FindPartComponent<Engine::ParticleSystem>(GetObject(), particlesExplosion);
    if (explosion) explosion->Play();
    // The strike follows the explosion by one physics step, which brings the sensor's list up to
    // date. Without this an explosionDelay of 0 could read a list that is not filled yet.
    co_await Engine::NextPhysicsStep();
    for (BattleMonster* monster : Inside(Sensor()))
        Strike(monster);
    // Ends at once when the template has no explosion. A looping one would hold the launch open.
    co_await Engine::WaitWhile([explosion] { return explosion && explosion->IsPlaying(); });
    LaunchEnd();
}

// --- Registration ---

void RegisterZoneSpells()
{
    using Kelvo::Content::RecordFields;
    // A template is matched to its class by these names, so a spell left out here cannot be
    // created from content. The two trap spells are registered here as well.
    RecordFields::RegisterComponent<Orlun_TrapDamageAOE>(Orlun_TrapDamageAOE::ComponentName);
    RecordFields::RegisterComponent<Orlun_Blizzard>(Orlun_Blizzard::ComponentName);
    RecordFields::RegisterComponent<Orlun_SilenceGlobal>(Orlun_SilenceGlobal::ComponentName);
    RecordFields::RegisterComponent<Orlun_AcidPool>(Orlun_AcidPool::ComponentName);
    RecordFields::RegisterComponent<Orlun_Slow>(Orlun_Slow::ComponentName);
    RecordFields::RegisterComponent<Orlun_Vortex>(Orlun_Vortex::ComponentName);
    RecordFields::RegisterComponent<Orlun_Tornado>(Orlun_Tornado::ComponentName);
    RecordFields::RegisterComponent<Orlun_Silence>(Orlun_Silence::ComponentName);
    RecordFields::RegisterComponent<Orlun_Poison>(Orlun_Poison::ComponentName);
    RecordFields::RegisterComponent<Orlun_VampiricBite>(Orlun_VampiricBite::ComponentName);
    RecordFields::RegisterComponent<Orlun_CorpseExplosion>(Orlun_CorpseExplosion::ComponentName);
    // Only the three spells with a parameter table need this second step.
    Orlun_TrapDamageAOE::RegisterParameters();
    Orlun_Vortex::RegisterParameters();
    Orlun_CorpseExplosion::RegisterParameters();
    // Clears the shared silence state whenever the battle scene changes. Each call of
    // RegisterZoneSpells adds another listener, so call it once.
    LevelPlayController::OnBattleSceneChanged.Add([] { Orlun_SilenceGlobal::ResetStatics(); });
}

} // namespace Ravik::Battle::Abilities
