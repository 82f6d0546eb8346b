/*
 * Carries a skill from cast to effect. CastAuto and the two Cast overloads branch on the
 * definition's rocketType: without a projectile the effects go straight onto the unit, otherwise a
 * projectile is taken from the pool and handed to the installed launcher. Effects are put on and
 * off through ForEachEffect, which filters them by kind and target and acts under one cast id.
 * StartCooldown, the clock tick and SubstractCooldown share cooldownLeft, where exactly 0 means
 * ready. Cast range, radius and the projectile numbers are read through Synergyzed, so they can
 * differ from the definition.
 */
#include "battle/model/BattleSkill.h"

#include <algorithm>
#include <array>

#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleUtils.h"
#include "battle/model/SkillProjectileLauncher.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/projectiles/ProjectileParameterAttribute.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/SkillTargetingHelper.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

using Data::RocketType;
using Data::SkillTargeting;
using Data::SynergyMode;
using Kelvo::JSON::JSONValue;
using Kelvo::JSON::JSONValueType;

namespace
{
// Which memo remembers which synergised number.
enum MemoSlot : size_t
{
    // The values index the memos array, whose length of 6 is written out in the class. A new slot
    // needs a longer array there.
    MemoCooldown,
    MemoCastRange,
    MemoRadius,
    MemoMoveSpeed,
    MemoLifeSpan,
    MemoPositionAlteration,
};

Engine::Vector3 PositionOf(const BattleMonster& unit)
{
    const Engine::Object* body = unit.transform();
    return body ? body->Position() : Engine::Vector3{};
}

float RadiusOf(const BattleMonster& unit)
{
    return unit.info() ? unit.info()->radius : 0.0f;
}

// Where a launch "to the target's chest" aims: its scene unit's chest; the
// unit's position without a scene unit.
Engine::Vector3 ChestPosition(const BattleMonster& unit)
{
    if (const BattleUnit* body = unit.Behaviour()) return body->ChestPosition();
    return PositionOf(unit);
}
} // namespace

BattleSkill::BattleSkill(std::shared_ptr<const Data::Skill> definition, BattleMonster* casterUnit)
    : info(std::move(definition)), caster(casterUnit), castIdValue(GenerateCastID())
{
    if (info)
    {
        // Condition effects first, so an effect finds its conditional child among them.
        for (const Data::Effect& row : info->conditionEffects)
        {
            if (!row.used) continue;
            // The shared_ptr points at the row but shares ownership of the whole definition, so
            // the row stays alive as long as an effect holds it, even after the skill is gone.
            auto effect = BattleUtils::BattleEffectGenerationForSkill(
                this, std::shared_ptr<const Data::Effect>(info, &row), casterUnit);
            if (effect) conditionEffects.push_back(std::move(effect));
        }
        for (const Data::Effect& row : info->effects)
        {
            if (!row.used) continue;
            auto effect = BattleUtils::BattleEffectGenerationForSkill(
                this, std::shared_ptr<const Data::Effect>(info, &row), casterUnit);
            if (effect) effects.push_back(std::move(effect));
        }
    }
    // Checked once, at construction: a caster that gets its body later does not start the tick,
    // and its cooldown then moves only through direct calls.
    if (HasScenePresence())
        TimeManager::Subscribe<&BattleSkill::cooldownTick, &BattleSkill::UpdateSkillCooldown>(
            TimeManager::OnUpdate, *this);
}

BattleSkill::~BattleSkill()
{
    SkillCastProjectile::ForgetSkill(this);
    if (cooldownTick) TimeManager::OnUpdate.Remove(cooldownTick);
    // Effects are held by shared_ptr and may outlive the skill, so each one is told to let go of
    // its parent before the skill's memory goes.
    for (auto* list : {&effects, &conditionEffects})
        for (const auto& effect : *list)
            effect->ForgetParentSkill();
}

// Effects, definition and caster stay in place; only the per-cast state and the tick go.
void BattleSkill::Release()
{
    preselectedTargets.reset();
    args.clear();
    rockets.clear();
    if (cooldownTick) TimeManager::OnUpdate.Remove(cooldownTick);
    // Zero marks the tick as removed, so a second Release or the destructor does not remove it
    // again.
    cooldownTick = 0;
}

int32_t BattleSkill::GenerateCastID()
{
    return Engine::Random::Range(CastIdMin, CastIdMax);
}

const std::string& BattleSkill::ID() const
{
    // The result is a reference, so the empty id needs storage that outlives the call.
    static const std::string none;
    return info ? info->id : none;
}

bool BattleSkill::HasScenePresence() const
{
    return caster && caster->transform();
}

// --- Derived ---

bool BattleSkill::IsMain() const
{
    return caster && caster->SkillMain() == this;
}

bool BattleSkill::IsAuto() const
{
    const SkillTargeting t = info->targeting;
    return t == SkillTargeting::AutoSelf || t == SkillTargeting::AutoTarget || t == SkillTargeting::Free;
}

bool BattleSkill::NeedsTarget() const
{
    return info->targeting == SkillTargeting::AutoTarget || info->targeting == SkillTargeting::Target;
}

bool BattleSkill::HasMana() const
{
    // A free skill passes even without a caster; one with a cost and no caster fails.
    return info->cost == 0 || (caster && caster->ManaActual() >= info->cost);
}

float BattleSkill::CooldownFull() const
{
    return caster ? info->CooldownAfterReduction(caster->CooldownReduction()) : info->cooldown;
}

float BattleSkill::CooldownFraction() const
{
    const float full = CooldownFull();
    // Avoids a division by zero. Otherwise the result is the share still to wait: 2 seconds left
    // of 8 gives 0.25.
    if (full == 0) return 1;
    return std::clamp(cooldownLeft / full, 0.0f, 1.0f);
}

// Each number must keep to its own memo slot, because the slot is passed along with the base and
// mode of that one number. The memos are mutable so that the const getters can refresh them.
float BattleSkill::Synergyzed(float base, SynergyMode mode, size_t memo) const
{
    if (!caster) return base;
    return caster->EffectSynergyzed(base, mode, ID(), {}, memos[memo]);
}

float BattleSkill::cooldown() const
{
    return Synergyzed(info->cooldown, SynergyMode::SkillCooldown, MemoCooldown);
}

float BattleSkill::castRange() const
{
    return Synergyzed(info->castRange, SynergyMode::SkillCastRange, MemoCastRange);
}

float BattleSkill::radius() const
{
    return Synergyzed(info->radius, SynergyMode::SkillRadius, MemoRadius);
}

float BattleSkill::rocketMoveSpeed() const
{
    return Synergyzed(info->rocketMoveSpeed, SynergyMode::SkillMoveSpeed, MemoMoveSpeed);
}

float BattleSkill::rocketLifeSpan() const
{
    return Synergyzed(info->rocketLifeSpan, SynergyMode::SkillDuration, MemoLifeSpan);
}

float BattleSkill::PositionAlterationDistance() const
{
    return Synergyzed(info->positionAlterationDistance, SynergyMode::SkillPositionAlteration,
                      MemoPositionAlteration);
}

// --- Effects ---

BattleEffect* BattleSkill::EffectByID(std::string_view effectId) const
{
    for (const auto& effect : effects)
        if (effect->ID() == effectId) return effect.get();
    return nullptr;
}

BattleEffect* BattleSkill::EffectByRowID(std::string_view rowId) const
{
    for (const auto& effect : effects)
        if (effect->IDRow() == rowId) return effect.get();
    return nullptr;
}

const std::shared_ptr<BattleEffect>& BattleSkill::ConditionEffectByIndex(int32_t index) const
{
    // The function returns a reference, so the null for a bad index has to live in a static and
    // not in a temporary.
    static const std::shared_ptr<BattleEffect> none;
    if (index < 0 || index >= ConditionEffectsCount()) return none;
    return conditionEffects[static_cast<size_t>(index)];
}

void BattleSkill::RocketAdd(SkillCastProjectile* projectile)
{
    // A projectile added twice is listed once, so a single RocketRemove is enough to take it out.
    if (std::find(rockets.begin(), rockets.end(), projectile) == rockets.end()) rockets.push_back(projectile);
}

void BattleSkill::RocketRemove(SkillCastProjectile* projectile)
{
    auto it = std::find(rockets.begin(), rockets.end(), projectile);
    // An unlisted projectile is ignored. Erasing drops only the pointer; the projectile itself is
    // left alone.
    if (it != rockets.end()) rockets.erase(it);
}

std::string BattleSkill::Description(DescriptionMode mode) const
{
    std::string text;
    // Full gives the title, an empty line, the description, another empty line and then the
    // effects. Conditional gives title and effects, and EffectsOnly starts directly with the
    // effects.
    if (mode == DescriptionMode::Full || mode == DescriptionMode::Conditional)
        text += Kelvo::TextLookup::Get(info->title) + "\n";
    if (mode == DescriptionMode::Full)
    {
        text += "\n";
        text += Kelvo::TextLookup::Get(info->description) + "\n";
        text += "\n";
    }
    for (const auto& effect : effects)
        text += effect->Description(nullptr) + "\n";
    return text;
}

// --- Cooldown and mana ---

void BattleSkill::StartCooldown()
{
    // A running cooldown is not restarted, but the mana below is spent in either case. Nothing
    // here checks IsReady or HasMana, so the caller has to do that first.
    if (cooldownLeft == 0) cooldownLeft = CooldownFull();
    if (info->cost > 0 && caster) caster->ManaSpend(static_cast<float>(info->cost));
}

void BattleSkill::UpdateSkillCooldown(float dt)
{
    // A ready skill stays ready: skip the stat read of every frame.
    if (cooldownLeft == 0) return;
    // The upper bound is read anew on each tick, so a cooldown reduction gained midway also cuts
    // the remainder: 8 left with a full cooldown now at 5 becomes 5. A step past the end lands on
    // exactly 0, which the readiness tests compare against. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow.
    cooldownLeft = std::clamp(cooldownLeft - dt, 0.0f, std::max(0.0f, CooldownFull()));
}

void BattleSkill::SubstractCooldown(float v)
{
    // A negative v can also make a ready skill wait again, but not beyond the full cooldown: 3
    // left, v of -4 and a full cooldown of 5 gives 5.
    cooldownLeft = std::clamp(cooldownLeft - v, 0.0f, std::max(0.0f, CooldownFull()));
}

// --- Casting and effect routing ---

void BattleSkill::CastAuto(BattleMonster* castTarget)
{
    // Targeting decides who is hit and rocketType decides how. Free is accepted only with a
    // projectile, since without one there is no unit to put effects on.
    const SkillTargeting targeting = info->targeting;
    if (info->rocketType != RocketType::None)
    {
        // A caster without a body launches nothing, and this is not logged.
        if (!HasScenePresence()) return;
        switch (targeting)
        {
        case SkillTargeting::Free:
            LaunchFree();
            return;
        case SkillTargeting::AutoTarget:
            if (!castTarget)
            {
                Engine::Log::Error(NoTargetText);
                return;
            }
            LaunchAtTarget(*castTarget);
            return;
        case SkillTargeting::AutoSelf:
            // The caster is its own target here. HasScenePresence above has already ruled out a
            // null caster.
            LaunchTarget(*caster);
            return;
        default:
            Engine::Log::Error(Engine::Format(WrongCastAutoText, targeting));
            return;
        }
    }
    switch (targeting)
    {
    case SkillTargeting::AutoTarget:
        // A null target is not logged on this path; ForEachEffect simply does nothing for it.
        PutOn_NoneCollisionBasedEffects(castTarget);
        return;
    case SkillTargeting::AutoSelf:
        PutOn_NoneCollisionBasedEffects(caster);
        return;
    default:
        Engine::Log::Error(Engine::Format(WrongCastAutoText, targeting));
        return;
    }
}

void BattleSkill::Cast(BattleMonster* castTarget)
{
    // Targeting is not checked in this overload: any skill given a unit either applies its effects
    // or launches at it.
    if (info->rocketType == RocketType::None)
    {
        PutOn_NoneCollisionBasedEffects(castTarget);
        return;
    }
    if (!HasScenePresence()) return;
    if (!castTarget)
    {
        Engine::Log::Error(NoTargetText);
        return;
    }
    LaunchAtTarget(*castTarget);
}

void BattleSkill::Cast(Engine::Vector3 point)
{
    const RocketType rocket = info->rocketType;
    // A bare point has no unit to take effects, so a cast to a point works only with a projectile.
    if (rocket == RocketType::None)
    {
        Engine::Log::Error(PointWithoutRocketText);
        return;
    }
    if (!HasScenePresence()) return;
    if (info->targeting != SkillTargeting::Point)
    {
        Engine::Log::Error(Engine::Format(WrongCastTargetText, info->targeting));
        return;
    }
    // Other projectile types end in a log entry, before a projectile is taken from the pool.
    if (rocket == RocketType::CasterToPoint || rocket == RocketType::OnPoint)
        LaunchPoint(point);
    else
        Engine::Log::Error(Engine::Format(RocketNotForTargetingText, rocket, info->targeting));
}

SkillCastProjectile* BattleSkill::PrepareRocket() const
{
    return ObjectPoolSkillCastProjectile::Instance()->Pool(info->rocketCastEffect);
}

namespace
{
// Hands a prepared projectile to the installed launcher; without one the
// projectile goes back to its pool at once.
template <typename Launch> void Hand(BattleSkill& skill, SkillCastProjectile* projectile, Launch&& launch)
{
    // The pool had nothing to give, so there is nothing to launch or to push back.
    if (!projectile) return;
    SkillProjectileLauncher* launcher = SkillProjectileLauncher::Instance();
    if (!launcher)
    {
        Engine::Log::Error(Engine::Format(SkillProjectileLauncher::NoLauncherText, skill.ID()));
        ObjectPoolSkillCastProjectile::Instance()->Push(projectile);
        return;
    }
    launch(*launcher, *projectile);
}
} // namespace

void BattleSkill::LaunchFree()
{
    Hand(*this, PrepareRocket(),
         [this](SkillProjectileLauncher& l, SkillCastProjectile& p) { l.LaunchFree(p, *this); });
}

void BattleSkill::LaunchTarget(BattleMonster& unit)
{
    // Capturing unit by reference holds because Hand runs the lambda before it returns. A launcher
    // that keeps the unit for longer must do so by its own means.
    Hand(*this, PrepareRocket(),
         [this, &unit](SkillProjectileLauncher& l, SkillCastProjectile& p)
         { l.LaunchTarget(p, *this, unit); });
}

void BattleSkill::LaunchPoint(Engine::Vector3 point)
{
    Hand(*this, PrepareRocket(),
         [this, point](SkillProjectileLauncher& l, SkillCastProjectile& p)
         { l.LaunchPoint(p, *this, point); });
}

void BattleSkill::LaunchAtTarget(BattleMonster& unit)
{
    // CasterToTargetPosition fixes the aim at the moment of launch: the point is copied, so a unit
    // that moves afterwards does not shift it. Other types receive the unit itself.
    if (info->rocketType == RocketType::CasterToTargetPosition)
        LaunchPoint(ChestPosition(unit));
    else
        LaunchTarget(unit);
}

namespace
{
// The kind is tested before the target, and the target test runs right before each act. An effect
// that changes the unit can therefore make a later effect in the same walk invalid.
template <typename Test, typename Act>
void ForEachEffect(const std::vector<std::shared_ptr<BattleEffect>>& effects, BattleMonster* unit,
                   Test&& test, Act&& act)
{
    if (!unit) return;
    // A copy: an effect may end the unit's life and with it change what holds
    // the list. A skill has a handful of effects, and every hit walks them:
    // the copy stays on the stack unless the list is longer than that.
    constexpr size_t OnStack = 8;
    // Taken once, because the loop must not read effects again after the first act. Eight effects
    // still fit the stack array; a ninth moves the whole list to the vector.
    const size_t n = effects.size();
    std::array<std::shared_ptr<BattleEffect>, OnStack> inPlace;
    std::vector<std::shared_ptr<BattleEffect>> spilled;
    std::shared_ptr<BattleEffect>* list = inPlace.data();
    if (n <= OnStack)
        std::copy(effects.begin(), effects.end(), inPlace.begin());
    else
    {
        spilled = effects;
        list = spilled.data();
    }
    for (size_t i = 0; i < n; ++i)
        if (test(*list[i]) && list[i]->IsValidTarget(unit)) act(*list[i], *unit);
}
} // namespace

void BattleSkill::PutOn_NoneCollisionBasedEffects(BattleMonster* unit, std::optional<int32_t> id)
{
    // The id is copied into the lambda instead of capturing this, so the walk needs nothing more
    // from the skill once it has begun.
    const int32_t cast = id.value_or(castIdValue);
    ForEachEffect(effects, unit, IsNotCollisionBasedEffect,
                  [cast](BattleEffect& e, BattleMonster& u) { e.PutOn(u, cast); });
}

void BattleSkill::PutOn_CollisionBasedEffects(BattleMonster* unit, std::optional<int32_t> id)
{
    const int32_t cast = id.value_or(castIdValue);
    ForEachEffect(effects, unit, IsCollisionBasedEffect,
                  [cast](BattleEffect& e, BattleMonster& u) { e.PutOn(u, cast); });
}

void BattleSkill::PutOff_CollisionBasedEffects(BattleMonster* unit, std::optional<int32_t> id)
{
    // Removal passes the same target test as putting on, and falls back to the same castIdValue,
    // so an effect put on under an explicit id has to be taken off with that id.
    const int32_t cast = id.value_or(castIdValue);
    ForEachEffect(effects, unit, IsCollisionBasedEffect,
                  [cast](BattleEffect& e, BattleMonster& u) { e.PutOff(u, cast); });
}

void BattleSkill::PutOff_NoneCollisionBasedEffects(BattleMonster* unit, std::optional<int32_t> id)
{
    const int32_t cast = id.value_or(castIdValue);
    ForEachEffect(effects, unit, IsNotCollisionBasedEffect,
                  [cast](BattleEffect& e, BattleMonster& u) { e.PutOff(u, cast); });
}

bool BattleSkill::IsCollisionBasedEffect(const BattleEffect& effect)
{
    const auto t = static_cast<int32_t>(effect.type());
    // Together with IsNotCollisionBasedEffect this covers 0 to 9 without overlap. A type outside
    // that range matches neither test and is skipped by all four PutOn and PutOff methods.
    return t >= 5 && t <= 7;
}

bool BattleSkill::IsNotCollisionBasedEffect(const BattleEffect& effect)
{
    const auto t = static_cast<int32_t>(effect.type());
    return (t >= 0 && t <= 4) || t == 8 || t == 9;
}

bool BattleSkill::IsValidTarget(const BattleMonster* unit) const
{
    // Without a caster there is no side to judge from, so no unit is valid.
    if (!caster || !unit) return false;
    return Data::SkillTargetingHelper::IsValidTarget(info->target, *caster, *unit);
}

void BattleSkill::ForceChangeTargetFor(BattleMonster& unit) const
{
    if (!caster || caster->Team() == unit.Team() || unit.Target() == caster) return;
    // This is a request only: SetTarget still refuses when the unit has no Main skill, or when the
    // caster is dead or not a valid target for that skill.
    unit.SetTarget(caster);
}

// --- Projectile parameters ---

BattleSkill::RocketParamValue BattleSkill::GetRocketParamValue(std::string_view name) const
{
    if (name.empty()) return std::monostate{};
    // Collected on the first named request and kept for the life of the skill, since the class
    // name comes from the constant definition.
    if (!rocketParams)
        rocketParams = ProjectileParameterAttribute::CollectAttributesForType(info->rocketCastEffectType);
    const std::string key(name);
    auto declared = rocketParams->find(key);
    if (declared == rocketParams->end())
    {
        // One flag serves all names, so after the first undeclared parameter a different one goes
        // unlogged as well.
        if (!undeclaredLogged)
            Engine::Log::Error(
                Engine::Format(UndeclaredParameterText, ID(), key, info->rocketCastEffectType));
        undeclaredLogged = true;
        return std::monostate{};
    }
    const JSONValueType type = declared->second;
    // current is a scratch value shared by all calls. Recreating it with the declared type keeps
    // the previous parameter's kind and content out of this one.
    current = JSONValue(type);
    const Kelvo::JSON::JSONClassPtr& values = info->RocketCustomValues();
    // The authored value is handed over as text together with the declared type, so the projectile
    // class and not the definition decides the kind.
    if (values.get() && values->ContainsKey(key))
        current.Set(type, values[key]->AsString());
    else
        // Declared but not authored: the kind's zero.
        switch (type)
        {
        case JSONValueType::String:
            current.SetAsString("");
            break;
        case JSONValueType::Boolean:
            current.SetAsBoolean(false);
            break;
        case JSONValueType::Int:
            current.SetAsInt(0);
            break;
        case JSONValueType::Float:
            current.SetAsFloat(0);
            break;
        }
    // Runs for authored values and for the zero alike, so synergies are also consulted for a
    // parameter the definition leaves out.
    if (caster) caster->EffectSynergyzed(current, SynergyMode::SkillParameter, ID(), key);
    return current.GetGenericValue();
}

// --- Range ---

bool BattleSkill::TargetInRange(const BattleMonster* unit) const
{
    // Both bodies are required, because PositionOf would otherwise give a default vector and the
    // distance would mean nothing.
    if (!unit || !caster || !unit->transform() || !caster->transform()) return false;
    const float distance = Engine::Vector3::Distance(PositionOf(*unit), PositionOf(*caster));
    // The gap between the edges counts: centers 6 apart with radii 1 and 1 leave 4, which a cast
    // range of 4 still reaches.
    return castRange() >= distance - (RadiusOf(*caster) + RadiusOf(*unit));
}

bool BattleSkill::TargetInRange(Engine::Vector3 point) const
{
    if (!caster || !caster->transform()) return false;
    // A point has no size, so only the caster's radius shortens the distance.
    return castRange() >= Engine::Vector3::Distance(point, PositionOf(*caster)) - RadiusOf(*caster);
}

bool BattleSkill::TargetInRange() const
{
    if (!caster) return false;
    switch (info->targeting)
    {
    case SkillTargeting::AutoTarget:
    case SkillTargeting::Target:
        // A missing target needs no test here, as the unit overload answers false for null.
        return TargetInRange(caster->Target());
    case SkillTargeting::Point:
        return TargetInRange(caster->TargetPoint);
    default:
        return true;
    }
}

Engine::Vector3 BattleSkill::GetPositionAlterationDestination(Data::PositionAlterationType type,
                                                              float distance, Engine::Vector3 origin,
                                                              const BattleMonster& unit)
{
    const Engine::Vector3 p = PositionOf(unit);
    // Units move along the ground: an origin above it (a flying shot) would
    // otherwise turn most of a push into a dive and shorten it along the lane.
    origin.y = p.y;
    switch (type)
    {
    case Data::PositionAlterationType::Push:
    {
        const Engine::Vector3 d = (p - origin).Normalized();
        // The distance counts from the origin and not from the unit: with the origin at 0, the
        // unit at 2 and a distance of 5, the unit ends at 5 and has moved 3. The lane may then
        // correct the point.
        return BattleMonster::ConstraintToLane(unit, origin + d * distance);
    }
    case Data::PositionAlterationType::Pull:
    {
        const Engine::Vector3 d = (origin - p).Normalized();
        Engine::Vector3 c = p + d * distance;
        const float toOrigin = Engine::Vector3::Distance(origin, p);
        const float moved = Engine::Vector3::Distance(p, c);
        // Never past the origin.
        if (toOrigin > 0 && moved / toOrigin > 1) c = p + (c - p) * std::clamp(toOrigin / moved, 0.0f, 1.0f);
        return BattleMonster::ConstraintToLane(unit, c);
    }
    default:
        // The position is returned as it is, without the lane constraint that push and pull apply.
        return p;
    }
}

} // namespace BattleCore
