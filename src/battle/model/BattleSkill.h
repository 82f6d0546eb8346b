#pragma once
// The runtime form of one skill definition in one caster's hands. It owns the
// skill's runtime effects, counts its cooldown down on the battle clock's
// frame tick, spends its mana cost when a cast starts, routes a cast either to
// a projectile from the cast-projectile pool or straight to its effects, and
// passes the definition's numbers (cast range, radius, projectile speed and
// life span, push or pull distance, projectile parameters) through the
// caster's synergies. A skill without a caster serves descriptions only.
//
// The cast operations neither check nor start the cooldown and spend no mana:
// the unit does that first when it announces the cast.
//
// Main thread only.

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "battle/model/SynergyMemo.h"
#include "config/battle/Skill.h"
#include "config/battle/SynergyQuery.h"
#include "config/services/BattleServices.h"
#include "foundation/json/JSONValue.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/Text.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{

class BattleEffect;
class BattleEffectSkill;
class BattleMonster;
class SkillCastProjectile;

// What Description puts together.
enum class DescriptionMode : int32_t
{
    Full = 0,
    Conditional = 1,
    EffectsOnly = 2,
};

// Trackable: the battle clock's tick reaches it through a handle, so a skill
// freed while the tick is raised is not called.
class BattleSkill : public Engine::Trackable
{
  public:
    static constexpr const char* WrongCastAutoText = "Wrong targeting for CastAuto: {0}";
    static constexpr const char* PointWithoutRocketText = "Cast to point has no Rocket!";
    static constexpr const char* NoTargetText = "No Target!";
    static constexpr const char* RocketNotForTargetingText =
        "Rocket Type[{0}] is not supported for targeting[{1}].";
    static constexpr const char* WrongCastTargetText = "Wrong targeting for CastTarget: {0}";
    // {0} the skill id, {1} the parameter name, {2} the projectile class name.
    static constexpr const char* UndeclaredParameterText =
        "BattleSkill[{0}].GetRocketParamValue({1}): projectile class [{2}] declares no such parameter.";
    static constexpr const char* MissingArgText = "BattleSkill.GetArg({0}) NOT found!";
    static constexpr int32_t CastIdMin = 100000;
    static constexpr int32_t CastIdMax = 999999;

    using RocketParamValue = Data::BattleServices::RocketParamValue;

    // Builds the runtime effects of the used condition effects, then of the
    // used effects (so an effect finds its conditional child among them), and
    // draws the cast id; a caster with a scene presence ticks the cooldown.
    BattleSkill(std::shared_ptr<const Data::Skill> info, BattleMonster* caster);
    virtual ~BattleSkill();
    BattleSkill(const BattleSkill&) = delete;
    BattleSkill& operator=(const BattleSkill&) = delete;

    // Drops preselected targets, arguments and projectiles and stops the
    // cooldown tick; the unit calls it when it is disposed.
    void Release();
    // A new cast id in [100000, 999999) from the battle's random generator.
    static int32_t GenerateCastID();

    // --- Definition ---
    // The definition's id; empty without a definition.
    const std::string& ID() const;
    const std::string& id() const { return ID(); }
    const std::shared_ptr<const Data::Skill>& Info() const { return info; }
    BattleMonster* Caster() const { return caster; }
    int32_t castId() const { return castIdValue; }
    BattleEffectSkill* SkillEffectSource() const { return skillEffectSource; }
    void SetSourceSkillEffect(BattleEffectSkill* effect) { skillEffectSource = effect; }
    int32_t cost() const { return info->cost; }
    int32_t maxTargets() const { return info->maxTargets; }
    float delay() const { return info->delay; }
    Data::SkillTarget target() const { return info->target; }
    Data::SkillTargeting targeting() const { return info->targeting; }
    ::SkillTargetingRavik targetingRavik() const { return info->targetingRavik; }
    Data::SkillUsage usage() const { return info->usage; }
    Data::RocketType rocketType() const { return info->rocketType; }
    bool rocketStartInSpawnPoint() const { return info->rocketStartInSpawnPoint; }
    bool rocketDestroyOnDeath() const { return info->rocketDestroyOnDeath; }
    const std::string& rocketTargetingEffect() const { return info->rocketTargetingEffect; }
    const std::string& rocketCastEffect() const { return info->rocketCastEffect; }
    Data::PositionAlterationType PositionAlterationType() const { return info->positionAlterationType; }
    Data::ProjectileSlowTimeMode ProjectileSlowTimeMode() const { return info->projectileSlowTimeMode; }
    float ProjectileSlowRate() const { return info->projectileSlowRate; }
    const Kelvo::JSON::JSONClassPtr& RocketParams() const { return info->RocketCustomValues(); }

    // --- Derived ---
    bool IsReady() const { return cooldownLeft == 0; }
    // The skill in the caster's Main slot.
    bool IsMain() const;
    bool IsAuto() const;
    bool NeedsTarget() const;
    bool HasMana() const;
    // The definition's cooldown after the caster's CooldownReduction; what a
    // cast cools down from.
    float CooldownFull() const;
    float CooldownFraction() const;
    // The definition's numbers through the caster's synergies (unchanged
    // without a caster). cooldown() serves the synergy display only.
    float cooldown() const;
    float castRange() const;
    float radius() const;
    float rocketMoveSpeed() const;
    float rocketLifeSpan() const;
    float PositionAlterationDistance() const;

    // --- Effects ---
    int32_t EffectsCount() const { return static_cast<int32_t>(effects.size()); }
    // Throws std::out_of_range outside the list.
    BattleEffect& EffectByIndex(int32_t index) const { return *effects.at(static_cast<size_t>(index)); }
    // First effect whose runtime ID / definition id is id; null without one.
    BattleEffect* EffectByID(std::string_view id) const;
    BattleEffect* EffectByRowID(std::string_view id) const;
    int32_t ConditionEffectsCount() const { return static_cast<int32_t>(conditionEffects.size()); }
    // Null outside the list.
    const std::shared_ptr<BattleEffect>& ConditionEffectByIndex(int32_t index) const;
    const std::optional<std::vector<BattleMonster*>>& PreselectedTargets() const
    {
        return preselectedTargets;
    }
    void SetPreselectedTargets(std::optional<std::vector<BattleMonster*>> list)
    {
        preselectedTargets = std::move(list);
    }
    void RocketAdd(SkillCastProjectile* projectile);
    void RocketRemove(SkillCastProjectile* projectile);
    const std::vector<SkillCastProjectile*>& Rockets() const { return rockets; }

    // Every piece ends with a line break.
    std::string Description(DescriptionMode mode) const;

    // --- Cooldown and mana ---
    // Seconds left; 0 is ready.
    float Cooldown() const { return cooldownLeft; }
    void SetCooldown(float value) { cooldownLeft = value; }
    // A ready skill cools down from CooldownFull (a running cooldown is kept);
    // then the caster spends the cost when it is above 0.
    void StartCooldown();
    void ForceResetCooldown() { cooldownLeft = 0; }
    // Frame tick: the remainder less dt, within [0, CooldownFull].
    void UpdateSkillCooldown(float dt);
    // The remainder less v within [0, CooldownFull]; a negative v lengthens it.
    void SubstractCooldown(float v);

    // --- Casting and effect routing ---
    void CastAuto(BattleMonster* castTarget);
    void Cast(BattleMonster* castTarget);
    void Cast(Engine::Vector3 point);
    // A projectile of the definition's cast-projectile template from the pool; null (logged by the pool)
    // without one.
    SkillCastProjectile* PrepareRocket() const;
    // Each valid effect of the kind, in order, with the given cast id or the skill's own.
    void PutOn_NoneCollisionBasedEffects(BattleMonster* unit, std::optional<int32_t> id = std::nullopt);
    void PutOn_CollisionBasedEffects(BattleMonster* unit, std::optional<int32_t> id = std::nullopt);
    void PutOff_CollisionBasedEffects(BattleMonster* unit, std::optional<int32_t> id = std::nullopt);
    void PutOff_NoneCollisionBasedEffects(BattleMonster* unit, std::optional<int32_t> id = std::nullopt);
    // Types 5 to 7: what an area projectile puts on when a unit enters it.
    static bool IsCollisionBasedEffect(const BattleEffect& effect);
    // Types 0 to 4, 8 and 9.
    static bool IsNotCollisionBasedEffect(const BattleEffect& effect);
    // The definition's target rule between the caster and the unit.
    bool IsValidTarget(const BattleMonster* unit) const;
    // A unit of another team that does not target the caster turns to it.
    void ForceChangeTargetFor(BattleMonster& unit) const;

    // --- Arguments between a targeting shape and its projectile ---
    void SetArg(const std::string& key, std::any value) { args[key] = std::move(value); }
    bool HasArg(const std::string& key) const { return args.count(key) != 0; }
    // A missing key throws std::out_of_range; for a pointer type a stored null
    // gives null; a value of another type throws std::bad_any_cast.
    template <typename T> T GetArg(const std::string& key) const
    {
        auto it = args.find(key);
        if (it == args.end()) throw std::out_of_range(Engine::Format(MissingArgText, key));
        if constexpr (std::is_pointer_v<T>)
        {
            if (!it->second.has_value() || it->second.type() == typeid(std::nullptr_t)) return nullptr;
        }
        return std::any_cast<T>(it->second);
    }

    // A custom projectile parameter typed by what the projectile class
    // declares, through the caster's SkillParameter synergies: none for an
    // empty name, or (logged once per skill) for a name the class does not
    // declare or a class that declares nothing; the kind's zero for a declared
    // parameter the definition leaves out.
    RocketParamValue GetRocketParamValue(std::string_view name) const;

    // --- Range (scene positions, definition radii, the definition's castRange) ---
    bool TargetInRange(const BattleMonster* unit) const;
    bool TargetInRange(Engine::Vector3 point) const;
    // By targeting: the current target or the target point; true otherwise.
    bool TargetInRange() const;

    // Where a push or pull from origin moves the target, kept on its lane;
    // None: where it stands.
    static Engine::Vector3 GetPositionAlterationDestination(Data::PositionAlterationType type, float distance,
                                                            Engine::Vector3 origin,
                                                            const BattleMonster& unit);

  private:
    bool HasScenePresence() const;
    float Synergyzed(float base, Data::SynergyMode mode, size_t memo) const;
    void LaunchFree();
    void LaunchTarget(BattleMonster& unit);
    void LaunchPoint(Engine::Vector3 point);
    void LaunchAtTarget(BattleMonster& unit);

    std::shared_ptr<const Data::Skill> info;
    float cooldownLeft = 0;
    BattleMonster* caster;
    BattleEffectSkill* skillEffectSource = nullptr;
    std::vector<std::shared_ptr<BattleEffect>> effects;

  public:
    // The runtime forms of the definition's used condition effects, in order.
    std::vector<std::shared_ptr<BattleEffect>> conditionEffects;

  private:
    std::optional<std::vector<BattleMonster*>> preselectedTargets;
    std::unordered_map<std::string, std::any> args;
    int32_t castIdValue = 0;
    std::vector<SkillCastProjectile*> rockets;
    mutable Kelvo::JSON::JSONValue current;
    mutable std::optional<std::unordered_map<std::string, Kelvo::JSON::JSONValueType>> rocketParams;
    mutable bool undeclaredLogged = false;
    // One remembered synergy read per synergised number (read every frame).
    mutable std::array<SynergyMemo, 6> memos;
    Engine::ListenerId cooldownTick = 0;
};

} // namespace BattleCore
