#pragma once
// The base of every ability object: the scene component a cast skill launches
// (a flying arrow, a trap on a lane, an aura on the caster). Pooled per
// object-template name: the pool writes the name into id when it creates the
// object and takes it back on Return.
//
// The base owns the launch: where the object starts (by the skill's rocket
// type), whether it is parented to a unit's bottom effects anchor, whether and
// how it flies (homing on a target, or to a point or along a direction on the
// physics step, at the skill's synergised speed and life span), the injection
// of the skill's custom parameters into the fields a class declares (every
// kind through the caster's SkillParameter synergies), the live list, the link
// to the caster's death, the launch events and the return to the pool. A
// concrete ability decides what happens on launch, on the battle clock's
// effect tick, on contact and at the end.
//
// Launch order, for every launch operation: store the skill and placement
// data, compute the origin, LaunchInit (parameters, live list, caster-death
// link, the caster's OnSkillProjectileLaunchInitialized), place the object,
// LaunchStart (in progress, collider on, OnLaunchStart, registered with the
// skill), then start the flight the placement chose.
//
// A flight reads the skill's speed and life span once, when it starts. Flights
// whose speed decides when they end (homing, and to a point with no life
// span) end at once, logged, when that speed is 0 or less. A
// homing flight whose target is no longer initialised flies on to the
// target's last known position and ends there.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "battle/pools/PoolMember.h"
#include "config/battle/SkillEnums.h"
#include "foundation/json/JSONValue.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Collider;
}

namespace Data
{
class Skill;
}

namespace BattleCore
{

class BattleMonster;
class BattleSkill;

class SkillCastProjectile : public Engine::Component, public PoolMember
{
  public:
    static constexpr const char* BadLaunchTargetText = "BattleRocketBase bad LaunchTarget : ";
    static constexpr const char* BadLaunchPointText = "BattleRocketBase bad LaunchPoint : ";
    static constexpr const char* OriginUnimplementedText = "SkillCast GetOrigin unimplemented rocketType[{0}]";
    static constexpr const char* AlreadySlowingText = "Skill already slowing!";
    static constexpr const char* NoSlowModeText = "Skill has NO slow mode active!";
    static constexpr const char* NotContainedText = "Skill is NOT contained!";
    static constexpr const char* ParameterNotFoundText = "SetProjectileParameterValue({0}, {1}) NOT found!";
    // {0} the name, {1} the value, {2} the parameter's kind.
    static constexpr const char* ParameterKindText =
        "SetProjectileParameterValue({0}, {1}): the parameter is a {2}; left unchanged.";
    // {0} the skill id, {1} the speed.
    static constexpr const char* NoSpeedText =
        "SkillCastProjectile[{0}] rocketMoveSpeed {1} is not above 0: the flight ends at once.";

    using ValueType = Kelvo::JSON::JSONValueType;
    // One attributed field of a concrete class: its parameter name (the key in
    // the skill definition's custom parameters), its type and where it lives.
    struct ParameterField
    {
        std::string name;
        ValueType type = ValueType::String;
        std::variant<std::string*, bool*, int32_t*, float*> field;
    };
    using ParameterFields = std::vector<ParameterField>;

    SkillCastProjectile() = default;
    SkillCastProjectile(const SkillCastProjectile& other)
        : Component(other), PoolMember(other), id(other.id)
    {
    }
    ~SkillCastProjectile() override;

    std::string id;

    Engine::Event<SkillCastProjectile*> OnLaunchStart;
    Engine::Event<SkillCastProjectile*> OnLaunchEnd;

    // --- State read by abilities ---
    Engine::Collider* coll3D() const;
    BattleSkill* skill() const { return launchSkill; }
    bool InProgress() const { return inProgress; }
    float progress = 0;
    BattleMonster* target() const;
    Engine::Vector3 point;
    Engine::Vector3 origin() const { return originPoint; }
    Engine::Vector3 lastPosition;
    Engine::Object* trans() const { return GetObject(); }
    Engine::Vector3 customStartPoint;
    // Raised by a subclass: the flights stop at their next step without LaunchEnd.
    bool finilizeMovement = false;
    float timeSlow = 0;
    const std::vector<SkillCastProjectile*>& slowSkills() const { return slowing; }

    // By the skill's rocket type: the caster's, the target's or its own
    // position, the target point, or the zero vector.
    Engine::Vector3 destination() const;
    // The movement since the end of the previous frame.
    Engine::Vector3 deltaPosition() const;
    float timeScale() const { return 1 - timeSlow; }

    // --- Launches (the skill's definition gives the rocket settings) ---
    void LaunchFree(BattleSkill& skill);
    void LaunchTarget(BattleSkill& skill, BattleMonster& target);
    void LaunchPoint(BattleSkill& skill, Engine::Vector3 point);
    void LaunchPointToPoint(BattleSkill& skill, Engine::Vector3 start, Engine::Vector3 end);

    // Every launched projectile not yet returned, in launch order.
    static const std::vector<SkillCastProjectile*>& actives() { return Actives(); }
    // Some live projectile was launched by skill, whose caster is caster.
    static bool IsLive(const BattleSkill* skill, const BattleMonster* caster);
    // From the last to the first: LaunchEnd, then Return.
    static void ReturnAll();
    // The battle skill going away: its live projectiles let go of it, so one
    // that outlives its skill (its caster's unit reused) reads skill() as null
    // instead of a freed skill; its flight goes on and its end touches no skill.
    static void ForgetSkill(const BattleSkill* skill);

    void AddSlowTime(SkillCastProjectile* rock);
    void RemoveSlowTime(SkillCastProjectile* rock);

    // Sets one attributed field by its parameter name (needs the field map of
    // the first launch); an unknown name, or a value of another kind than the
    // parameter's, logs and changes nothing.
    void SetProjectileParameterValue(std::string_view name, const Kelvo::JSON::JSONValueGeneric& value);
    // The attributed fields, collected on the first launch.
    const ParameterFields& projectileParameterFields() const { return parameterFields; }

    // --- Engine lifecycle ---
    void OnCreate() override;
    void OnActivate() override;
    void OnLateFrame() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(SkillCastProjectile, KELVO_FIELD(id))

  protected:
    // The attributed fields of the concrete class, in field order; the base has none.
    virtual void DeclareParameters(ParameterFields& fields) { (void)fields; }
    virtual void LaunchInit();
    virtual void LaunchStart();
    // Every effect tick of the battle clock while active, with the tick's step.
    virtual void EffectsUpdate(float deltaTime) { (void)deltaTime; }
    // Ends the launch without returning the object; an override cleans up,
    // calls the base and then Return.
    virtual void LaunchEnd();
    // Back to the pool: out of the live list, routines and delayed calls
    // stopped, target and slow state cleared. Nothing for a returned object.
    void Return();

    const Data::Skill* Definition() const;
    // The launching skill's speed and life span through its caster's synergies.
    float RocketMoveSpeed() const;
    float RocketLifeSpan() const;

  private:
    enum class Flight
    {
        None,
        Target,
        Direction,
    };
    static std::vector<SkillCastProjectile*>& Actives();
    void Begin(BattleSkill& skill);
    void ComputeOrigin();
    void InjectParameters();
    // The class's parameter list, declared once.
    void CollectParameters();
    void Place(Data::RocketType type, bool pointLaunch);
    void ParentUnder(BattleMonster* unit);
    void FinishLaunch();
    void OnCasterDeath();
    Engine::Routine coMoveToTarget();
    Engine::Routine coMoveToDirection();

    BattleSkill* launchSkill = nullptr;
    Engine::Handle<BattleMonster> targetMonster;
    Engine::Handle<Engine::Collider> collider;
    Engine::Vector3 originPoint;
    bool inProgress = false;
    Flight coMove = Flight::None;
    std::vector<SkillCastProjectile*> slowing;
    Kelvo::JSON::JSONValue current;
    ParameterFields parameterFields;
    bool parametersCollected = false;
    // The definition's own values of parameterFields, in their order, and
    // the definition they were read from (held, so its address is not reused).
    std::vector<Kelvo::JSON::JSONValue> parameterDefaults;
    std::shared_ptr<const Data::Skill> parametersSource;
    bool parametersRead = false;
    Engine::ListenerId effectTick = 0;
    Engine::ListenerId casterDeath = 0;
    Engine::Handle<BattleMonster> deathCaster;
};

} // namespace BattleCore
