/*
 * Launches, flies and returns the shots of skills. A launch function stores the skill and aim,
 * settles the origin, runs LaunchInit (parameters, live list, caster's death), places the shot and
 * calls FinishLaunch, which runs LaunchStart and starts a flight if one was chosen. A flight that
 * runs out calls LaunchEnd, which closes the launch but leaves the shot out of the pool; Return
 * takes it off the live list and stores it. Because shots are reused, state of one launch must be
 * reset in Begin, LaunchEnd or Return before the next.
 */
#include "battle/projectiles/SkillCastProjectile.h"

#include <algorithm>
#include <cmath>

#include "battle/clock/TimeManager.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/Skill.h"
#include "config/battle/SynergyEnums.h"
#include "foundation/json/JSONClass.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

namespace BattleCore
{

namespace
{
using Engine::Vector3;
using Data::RocketType;

Vector3 PositionOf(const BattleMonster* unit)
{
    Engine::Object* t = unit ? unit->transform() : nullptr;
    return t ? t->Position() : Vector3();
}

// The caster's spawn point: its skin's spawn bone (the skin itself without
// one); the unit's own position without a skin.
Engine::Object* SpawnReference(const BattleMonster* unit)
{
    Engine::Object* t = unit ? unit->transform() : nullptr;
    if (!t) return nullptr;
    if (BattleUnitSkin3D* skin = t->GetComponentInChildren<BattleUnitSkin3D>()) return skin->Spown();
    return t;
}

// Where effect objects sit on a unit: its scene unit's bottom effects anchor;
// the unit's own transform without a scene unit or an anchor.
Engine::Object* EffectsBottomOf(const BattleMonster* unit)
{
    if (!unit) return nullptr;
    if (const BattleUnit* body = unit->Behaviour())
        if (Engine::Object* anchor = body->TransformEffectsBottom()) return anchor;
    return unit->transform();
}

float PhysicsStep() { return static_cast<float>(Engine::Time::FixedDeltaTime()); }

// The flight clock one step on, within [0, time]; a sum that rounding leaves a
// hair short of the end counts as the end, so no extra step follows.
float Advance(float step, float by, float time)
{
    // The flights loop until step equals time exactly, so the end must be returned as time itself.
    // With time 0.05 and steps of 0.02 the clock reads 0.02, 0.04, 0.05. The tolerance is 0.00001
    // up to a time of 1 and grows with it beyond: 0.0001 at 10.
    const float next = std::clamp(step + by, 0.0f, time);
    return time - next <= 1e-5f * std::max(1.0f, time) ? time : next;
}
} // namespace

SkillCastProjectile::~SkillCastProjectile()
{
    // The live list and both events refer to this object by plain pointer, so each must let go
    // before it is gone.
    std::erase(Actives(), this);
    if (effectTick) TimeManager::OnUpdateEffects.Remove(effectTick);
    if (BattleMonster* caster = deathCaster.Get(); caster && casterDeath) caster->OnDeathEmpty.Remove(casterDeath);
}

std::vector<SkillCastProjectile*>& SkillCastProjectile::Actives()
{
    // Holds a shot from LaunchInit until Return, so one whose launch has ended but which is not
    // yet returned is still listed.
    static std::vector<SkillCastProjectile*> list;
    return list;
}

Engine::Collider* SkillCastProjectile::coll3D() const { return collider.Get(); }

BattleMonster* SkillCastProjectile::target() const { return targetMonster.Get(); }

const Data::Skill* SkillCastProjectile::Definition() const
{
    // Null before the first launch and after ForgetSkill, so callers check it.
    return launchSkill ? launchSkill->Info().get() : nullptr;
}

float SkillCastProjectile::RocketMoveSpeed() const { return launchSkill ? launchSkill->rocketMoveSpeed() : 0.0f; }

float SkillCastProjectile::RocketLifeSpan() const { return launchSkill ? launchSkill->rocketLifeSpan() : 0.0f; }

Vector3 SkillCastProjectile::destination() const
{
    const Data::Skill* d = Definition();
    switch (d ? d->rocketType : RocketType::None)
    {
    // launchSkill needs no check here: a type other than None comes from a definition, and that
    // comes from launchSkill.
    case RocketType::OnCaster: return PositionOf(launchSkill->Caster());
    case RocketType::CasterToTarget:
    case RocketType::OnTarget: return PositionOf(target());
    case RocketType::CasterPosition: return GetObject()->Position();
    case RocketType::CasterToPoint:
    case RocketType::OnPoint:
    case RocketType::TargetPosition:
    case RocketType::CasterToTargetPosition:
    case RocketType::CasterToLookingDirection: return point;
    default: return Vector3();
    }
}

// Movement since the last late frame, or since LaunchStart if no late frame has come after it.
Vector3 SkillCastProjectile::deltaPosition() const { return GetObject()->Position() - lastPosition; }

// --- Engine lifecycle ---

void SkillCastProjectile::OnCreate()
{
    collider = GetComponent<Engine::Collider>();
    inProgress = false;
    // Made with the shot (in its pool's warm-up), not at its first launch.
    CollectParameters();
    // Return takes an inactive object for one already returned, so a new shot starts inactive too.
    GetObject()->SetActive(false);
}

void SkillCastProjectile::OnActivate()
{
    inProgress = false;
    // Guards against a second subscription, whose id would replace the first and leave that
    // listener behind.
    if (!effectTick)
        TimeManager::Subscribe<&SkillCastProjectile::effectTick, &SkillCastProjectile::EffectsUpdate>(
            TimeManager::OnUpdateEffects, *this);
}

void SkillCastProjectile::OnLateFrame() { lastPosition = GetObject()->Position(); }

void SkillCastProjectile::OnDeactivate()
{
    if (effectTick) TimeManager::OnUpdateEffects.Remove(effectTick);
    effectTick = 0;
}

void SkillCastProjectile::OnDestroyed() { std::erase(Actives(), this); }

// --- Launch ---

void SkillCastProjectile::Begin(BattleSkill& skill)
{
    // A plain pointer: ForgetSkill has to clear it in live shots before the skill goes away.
    launchSkill = &skill;
    coMove = Flight::None;
}

void SkillCastProjectile::ComputeOrigin()
{
    // Reads point, the target or customStartPoint, depending on the type, so the launch functions
    // set those first. With rocketStartInSpawnPoint even OnTarget and OnPoint get the caster's
    // spawn point as origin instead of the place aimed at.
    const Data::Skill* d = Definition();
    const RocketType type = d ? d->rocketType : RocketType::None;
    const bool spawn = d && d->rocketStartInSpawnPoint;
    BattleMonster* caster = launchSkill->Caster();
    auto spawnPoint = [&] { return SpawnReference(caster) ? SpawnReference(caster)->Position() : PositionOf(caster); };
    switch (type)
    {
    case RocketType::OnTarget:
    case RocketType::TargetPosition: originPoint = spawn ? spawnPoint() : PositionOf(target()); break;
    case RocketType::OnPoint: originPoint = spawn ? spawnPoint() : point; break;
    case RocketType::PointToPoint: originPoint = customStartPoint; break;
    case RocketType::OnCaster:
    case RocketType::CasterToPoint:
    case RocketType::CasterToTarget:
    case RocketType::CasterPosition:
    case RocketType::CasterToTargetPosition:
    case RocketType::CasterToLookingDirection: originPoint = spawn ? spawnPoint() : PositionOf(caster); break;
    default:
        Engine::Log::Error(Engine::Format(OriginUnimplementedText, Data::ToText(type)));
        break;
    }
}

void SkillCastProjectile::CollectParameters()
{
    // Lets InjectParameters call this whether or not OnCreate has run.
    if (parametersCollected) return;
    DeclareParameters(parameterFields);
    parametersCollected = true;
}

void SkillCastProjectile::InjectParameters()
{
    CollectParameters();
    if (parameterFields.empty()) return;
    const Data::Skill* d = Definition();
    // The flag is needed besides the comparison: on a first launch without a definition both
    // pointers are null and would look like a match, leaving parameterDefaults unfilled for the
    // loop below.
    if (!parametersRead || parametersSource.get() != d)
    {
        // Read once per definition: a pooled shot launches the same skill
        // again and again, and copies these instead of parsing its text.
        parametersSource = launchSkill ? launchSkill->Info() : nullptr;
        parametersRead = true;
        parameterDefaults.assign(parameterFields.size(), Kelvo::JSON::JSONValue());
        const Kelvo::JSON::JSONClassPtr values = d ? d->RocketCustomValues() : nullptr;
        for (size_t i = 0; i < parameterFields.size(); ++i)
        {
            // A missing member gives the kind's zero: false, 0, or empty
            // text, as the skill's GetRocketParamValue reads it.
            std::string text;
            if (values)
                if (Kelvo::JSON::JSONNodePtr node = values->GetIfPresent(parameterFields[i].name))
                    text = node->AsString();
            parameterDefaults[i].Set(parameterFields[i].type, text);
        }
    }
    BattleMonster* caster = launchSkill->Caster();
    for (size_t i = 0; i < parameterFields.size(); ++i)
    {
        ParameterField& f = parameterFields[i];
        // Works on a copy, so what the caster's synergies do to the value stays with this launch;
        // changing the defaults would carry one caster's bonuses into later launches of the pooled
        // shot.
        current = parameterDefaults[i];
        if (caster) caster->EffectSynergyzed(current, Data::SynergyMode::SkillParameter, launchSkill->ID(), f.name);
        // The type of the field pointer picks the conversion, so the member gets a value of its
        // own type whatever text the definition held.
        std::visit(
            [&](auto* field)
            {
                using T = std::remove_pointer_t<decltype(field)>;
                // Text in place: the field keeps its room from the launch before.
                if constexpr (std::is_same_v<T, std::string>)
                {
                    if (current.Type() == ValueType::String && current.RowValue()) field->assign(*current.RowValue());
                    else *field = current.AsString();
                }
                else if constexpr (std::is_same_v<T, bool>) *field = current.AsBoolean();
                else if constexpr (std::is_same_v<T, int32_t>) *field = current.AsInt();
                else *field = current.AsFloat();
            },
            f.field);
    }
}

void SkillCastProjectile::LaunchInit()
{
    // Parameters come first, so the caster's callback below already sees this launch's values and
    // a shot that is on the live list. Apart from LaunchPointToPoint, the shot has not been placed
    // yet at that moment.
    InjectParameters();
    Actives().push_back(this);
    BattleMonster* caster = launchSkill->Caster();
    if (caster)
    {
        // A shot returned without LaunchEnd still listens to its former caster; left in place,
        // that caster's death could end this new launch.
        if (BattleMonster* previous = deathCaster.Get(); previous && casterDeath)
            previous->OnDeathEmpty.Remove(casterDeath);
        deathCaster = caster;
        casterDeath = caster->OnDeathEmpty.Add([this] { OnCasterDeath(); });
        caster->Callback_OnSkillProjectileLaunchInitialized(this);
    }
}

void SkillCastProjectile::LaunchStart()
{
    inProgress = true;
    // Taken after placement, so deltaPosition does not count the jump from where the shot lay
    // before the launch.
    lastPosition = GetObject()->Position();
    OnLaunchStart.Raise(this);
    // Switched on after the launch function has placed the shot and off again in LaunchEnd, so the
    // collider works where the launch put it.
    if (Engine::Collider* c = coll3D()) c->SetEnabled(true);
    if (launchSkill) launchSkill->RocketAdd(this);
}

void SkillCastProjectile::LaunchEnd()
{
    inProgress = false;
    // The handle gives null if the caster is already gone, and then there is nothing to remove.
    // Clearing the id and handle afterwards keeps the destructor and the next LaunchInit from
    // removing the listener again.
    if (BattleMonster* caster = deathCaster.Get(); caster && casterDeath) caster->OnDeathEmpty.Remove(casterDeath);
    casterDeath = 0;
    deathCaster.Reset();
    OnLaunchEnd.Raise(this);
    if (Engine::Collider* c = coll3D()) c->SetEnabled(false);
    if (launchSkill) launchSkill->RocketRemove(this);
}

void SkillCastProjectile::OnCasterDeath()
{
    const Data::Skill* d = Definition();
    // Without this flag in the definition the shot outlives its caster and goes on.
    if (!d || !d->rocketDestroyOnDeath) return;
    LaunchEnd();
    Return();
}

void SkillCastProjectile::ParentUnder(BattleMonster* unit)
{
    // With no anchor and no transform the shot keeps its present parent and position.
    if (Engine::Object* anchor = EffectsBottomOf(unit))
    {
        GetObject()->SetParent(anchor);
        GetObject()->SetLocalPosition(Vector3());
    }
}

void SkillCastProjectile::FinishLaunch()
{
    LaunchStart();
    const Flight flight = coMove;
    coMove = Flight::None;
    // Listeners of OnLaunchStart or the skill's RocketAdd may already have returned the shot; a
    // flight must not start on an inactive object.
    if (!IsActiveAndEnabled()) return;
    if (flight == Flight::Target) StartRoutine(coMoveToTarget());
    else if (flight == Flight::Direction) StartRoutine(coMoveToDirection());
}

void SkillCastProjectile::LaunchFree(BattleSkill& skill)
{
    Begin(skill);
    ComputeOrigin();
    LaunchInit();
    const Data::Skill* d = Definition();
    const RocketType type = d ? d->rocketType : RocketType::None;
    if (type == RocketType::CasterToLookingDirection)
    {
        BattleMonster* caster = skill.Caster();
        Engine::Object* reference = d->rocketStartInSpawnPoint ? SpawnReference(caster) : caster ? caster->transform() : nullptr;
        // The aim is local z 1 ahead of the reference: for an unrotated, unscaled caster at (2, 0,
        // 3) it is (2, 0, 4). With a life span this point only gives the direction; without one
        // the flight ends there.
        point = reference ? reference->TransformPoint(Vector3(0, 0, 1)) : originPoint + Vector3(0, 0, 1);
        GetObject()->SetPosition(originPoint);
        coMove = Flight::Direction;
    }
    else
        Engine::Log::Error(std::string(BadLaunchTargetText) + Data::ToText(type));
    FinishLaunch();
}

void SkillCastProjectile::LaunchTarget(BattleSkill& skill, BattleMonster& unit)
{
    Begin(skill);
    // A snapshot: types that aim at the target's position use this point and do not follow the
    // unit afterwards. Both it and targetMonster must be set before ComputeOrigin, which reads the
    // target.
    point = PositionOf(&unit);
    targetMonster = &unit;
    ComputeOrigin();
    LaunchInit();
    const Data::Skill* d = Definition();
    const RocketType type = d ? d->rocketType : RocketType::None;
    switch (type)
    {
    case RocketType::OnCaster: ParentUnder(skill.Caster()); break;
    case RocketType::CasterToTarget:
        GetObject()->SetPosition(originPoint);
        coMove = Flight::Target;
        break;
    case RocketType::OnTarget: ParentUnder(&unit); break;
    case RocketType::CasterPosition: GetObject()->SetPosition(PositionOf(skill.Caster())); break;
    case RocketType::TargetPosition: GetObject()->SetPosition(originPoint); break;
    case RocketType::CasterToTargetPosition:
        // Flies as a direction shot towards the stored point, whereas CasterToTarget above looks
        // up the target's position at each step.
        GetObject()->SetPosition(originPoint);
        coMove = Flight::Direction;
        break;
    case RocketType::CasterToLookingDirection:
    {
        BattleMonster* caster = skill.Caster();
        Engine::Object* reference = d->rocketStartInSpawnPoint ? SpawnReference(caster) : caster ? caster->transform() : nullptr;
        point = reference ? reference->TransformPoint(Vector3(0, 0, 1)) : originPoint + Vector3(0, 0, 1);
        GetObject()->SetPosition(originPoint);
        coMove = Flight::Direction;
        break;
    }
    default: Engine::Log::Error(std::string(BadLaunchTargetText) + Data::ToText(type)); break;
    }
    FinishLaunch();
}

void SkillCastProjectile::LaunchPoint(BattleSkill& skill, Vector3 at)
{
    Begin(skill);
    // Set before ComputeOrigin, which uses it as the origin for OnPoint. No target is set here, so
    // types that need one end in the error branch.
    point = at;
    ComputeOrigin();
    LaunchInit();
    const Data::Skill* d = Definition();
    const RocketType type = d ? d->rocketType : RocketType::None;
    switch (type)
    {
    case RocketType::CasterToPoint:
    case RocketType::CasterToTargetPosition:
        GetObject()->SetPosition(originPoint);
        coMove = Flight::Direction;
        break;
    case RocketType::OnPoint: GetObject()->SetPosition(point); break;
    case RocketType::CasterPosition: GetObject()->SetPosition(originPoint); break;
    default: Engine::Log::Error(std::string(BadLaunchPointText) + Data::ToText(type)); break;
    }
    FinishLaunch();
}

void SkillCastProjectile::LaunchPointToPoint(BattleSkill& skill, Vector3 start, Vector3 end)
{
    Begin(skill);
    customStartPoint = start;
    GetObject()->SetPosition(start);
    point = end;
    // The start is the given one, whatever the rocket type.
    originPoint = customStartPoint;
    // ComputeOrigin is left out on purpose of the given start; the flight is set by hand too, so
    // the definition's rocketType has no say in this launch.
    LaunchInit();
    coMove = Flight::Direction;
    FinishLaunch();
}

// --- Flights ---

Engine::Routine SkillCastProjectile::coMoveToTarget()
{
    co_await Engine::NextPhysicsStep();
    Vector3 lastKnown = PositionOf(target());
    const float speed = RocketMoveSpeed();
    if (speed <= 0)
        Engine::Log::Error(Engine::Format(NoSpeedText, launchSkill ? launchSkill->ID() : std::string(), speed));
    else
        while (true)
        {
            BattleMonster* t = target();
            // A target disposed meanwhile has no transform: fly to where it was.
            if (t && t->Initialized() && t->transform()) lastKnown = t->transform()->Position();
            const Vector3 here = GetObject()->Position();
            const float d = Vector3::Distance(here, lastKnown);
            // Also keeps the division below from dividing by zero when the shot already stands on
            // its target.
            if (d == 0 || finilizeMovement) break;
            // The share of the remaining distance covered in this step, not of the whole flight.
            // At speed 10 and a step of 0.02 the shot moves 0.2: from 1 away progress is 0.2, and
            // from 0.1 away it is clamped to 1, so the shot lands exactly and the loop ends.
            progress = Engine::Math::Clamp01(speed * PhysicsStep() / d);
            GetObject()->SetPosition(Vector3::LerpUnclamped(here, lastKnown, progress));
            if (progress == 1) break;
            co_await Engine::NextPhysicsStep();
        }
    // Whoever sets finilizeMovement stops the flight without the launch being ended here. A flight
    // refused for lack of speed does end its launch.
    if (!finilizeMovement) LaunchEnd();
}

Engine::Routine SkillCastProjectile::coMoveToDirection()
{
    float step = 0;
    // A negative life span counts as none: the shot flies to its point by its
    // speed, never a step backwards along its direction.
    float time = std::max(0.0f, RocketLifeSpan());
    co_await Engine::NextPhysicsStep();
    const float speed = RocketMoveSpeed();
    if (time != 0)
    {
        // Fixed once, so point serves only as a heading and the shot may stop short of it or pass
        // it.
        const Vector3 direction = (point - GetObject()->Position()).Normalized();
        while (step != time && !finilizeMovement)
        {
            const float before = step;
            step = Advance(step, PhysicsStep(), time);
            // The clock runs at full pace here and timeScale() acts on the distance alone: a
            // slowed shot ends at the same time but nearer. With time 0.05, speed 10, steps of
            // 0.02 and a scale of 1 it moves 0.2, 0.2 and 0.1.
            progress = step / time;
            // The last step moves by what is left, so the flight covers exactly its life span.
            GetObject()->SetPosition(GetObject()->Position() + direction * ((step - before) * speed * timeScale()));
            co_await Engine::NextPhysicsStep();
        }
    }
    else if (speed <= 0)
        Engine::Log::Error(Engine::Format(NoSpeedText, launchSkill ? launchSkill->ID() : std::string(), speed));
    else
    {
        const Vector3 start = GetObject()->Position();
        const Vector3 end = point;
        // A distance of 10 at speed 5 gives 2 seconds; after 0.5 the progress is 0.25, which is
        // 2.5 from the start. If start and end coincide the time is 0, the loop is skipped and the
        // launch ends at once.
        time = Vector3::Distance(start, end) / speed;
        while (step != time && !finilizeMovement)
        {
            // Here the scale slows the clock instead, so a slowed shot takes longer but still
            // reaches its point.
            step = Advance(step, PhysicsStep() * timeScale(), time);
            progress = step / time;
            GetObject()->SetPosition(start + (end - start) * Engine::Math::Clamp01(progress));
            co_await Engine::NextPhysicsStep();
        }
    }
    if (!finilizeMovement) LaunchEnd();
}

// --- Return and the live list ---

void SkillCastProjectile::Return()
{
    // Makes a second Return harmless.
    if (!GetObject()->ActiveSelf()) return;
    std::erase(Actives(), this);
    // Before the push, or a running flight would go on moving a stored shot. The resets that
    // follow keep this launch's target, stop flag and slowing from reaching the next one.
    StopAllRoutines();
    CancelInvoke();
    targetMonster.Reset();
    finilizeMovement = false;
    slowing.clear();
    timeSlow = 0;
    ObjectPoolSkillCastProjectile::Instance()->Push(this);
}

bool SkillCastProjectile::IsLive(const BattleSkill* skill, const BattleMonster* caster)
{
    // A null skill never matches, so shots cut loose by ForgetSkill are not reported.
    for (const SkillCastProjectile* p : Actives())
        if (p->launchSkill == skill && skill && skill->Caster() == caster) return true;
    return false;
}

void SkillCastProjectile::ReturnAll()
{
    auto& list = Actives();
    // Return erases from the list, so it is walked from the back by index. With a, b, c listed, if
    // ending c also returns b, index 1 is past the end and skipped, and a at index 0 is still
    // handled.
    for (size_t i = list.size(); i-- > 0;)
    {
        if (i >= list.size()) continue; // an end may have returned others
        SkillCastProjectile* p = list[i];
        p->LaunchEnd();
        p->Return();
    }
}

void SkillCastProjectile::ForgetSkill(const BattleSkill* skill)
{
    if (!skill) return;
    // These shots stay out: Definition() then gives null, speed and life span read as 0, and
    // LaunchEnd skips RocketRemove. A flight past its first step keeps the speed it read at the
    // start.
    for (SkillCastProjectile* p : Actives())
        if (p->launchSkill == skill) p->launchSkill = nullptr;
}

// --- Slow time ---

void SkillCastProjectile::AddSlowTime(SkillCastProjectile* rock)
{
    if (!rock) return;
    if (std::find(slowing.begin(), slowing.end(), rock) != slowing.end())
    {
        Engine::Log::Error(AlreadySlowingText);
        return;
    }
    const Data::Skill* d = rock->Definition();
    if (!d || d->projectileSlowTimeMode == Data::ProjectileSlowTimeMode::None)
    {
        Engine::Log::Error(NoSlowModeText);
        return;
    }
    slowing.push_back(rock);
    // Rates of several slowing shots add up, capped at 1: 0.3 and 0.4 give 0.7, and taking the 0.3
    // away again leaves 0.4.
    timeSlow = Engine::Math::Clamp01(timeSlow + d->projectileSlowRate);
}

void SkillCastProjectile::RemoveSlowTime(SkillCastProjectile* rock)
{
    // Looked up before rock is used: AddSlowTime stores no null, so a pointer found here can be
    // dereferenced.
    auto it = std::find(slowing.begin(), slowing.end(), rock);
    if (it == slowing.end())
    {
        Engine::Log::Error(NotContainedText);
        return;
    }
    slowing.erase(it);
    const Data::Skill* d = rock->Definition();
    timeSlow = Engine::Math::Clamp01(timeSlow - (d ? d->projectileSlowRate : 0.0f));
}

// --- Parameters ---

namespace
{
std::string GenericText(const Kelvo::JSON::JSONValueGeneric& value)
{
    // Serves the error messages of SetProjectileParameterValue, so an empty value also needs a
    // readable form.
    return std::visit(
        [](const auto& v) -> std::string
        {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return "null";
            else if constexpr (std::is_same_v<V, std::string>) return v;
            else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
            else return Engine::Format("{0}", v);
        },
        value);
}
} // namespace

void SkillCastProjectile::SetProjectileParameterValue(std::string_view name, const Kelvo::JSON::JSONValueGeneric& value)
{
    // A value set here lasts until the next launch, when InjectParameters writes every declared
    // field afresh; setting one before a launch therefore has no effect on it.
    for (ParameterField& f : parameterFields)
    {
        if (f.name != name) continue;
        const bool written = std::visit(
            [&](auto* field)
            {
                using T = std::remove_pointer_t<decltype(field)>;
                // The kinds must match exactly, with no conversion: an int32_t 5 for a float field
                // is refused and logged, and the field keeps its value.
                const T* v = std::get_if<T>(&value);
                if (v) *field = *v;
                return v != nullptr;
            },
            f.field);
        if (!written)
            Engine::Log::Error(Engine::Format(ParameterKindText, name, GenericText(value), Kelvo::JSON::ToText(f.type)));
        return;
    }
    Engine::Log::Error(Engine::Format(ParameterNotFoundText, name, GenericText(value)));
}

} // namespace BattleCore
