#pragma once
// The logical combatant of a battle: the player, each tower, every monster,
// boss and summoned unit has exactly one. It holds the unit's definition, team,
// level, HP and mana (as fractions of their current maxima, so a change of the
// maximum scales the current value), the effect slots that modify it, its
// target and the events through which effects, skills, the scene unit and the
// battle flow react to what happens to it.
//
// A unit is embodied (its scene unit gives it a transform; it ticks with the
// battle clock) or headless (no transform, no ticks; built only to compute
// stats). Stats are computed from the definition, the statable effect slots
// and the balance overrides. The derived stats (MoveSpeed, AttackSpeed,
// HPMaxFloat...) are remembered until one of their inputs changes: every
// change of a slot, a slot's enabled flag, a status counter, an override, a
// limit or the definition stamps the unit, and every change that can move an
// effect's value (an injection, a caster's synergies, a caster or skill going
// away, the synergy rows' values) stamps the whole run, so a read after any
// change gives the bits a fresh computation gives. Definitions are read-only
// while a unit holds them.
//
// Main thread only.

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "battle/model/BMInit.h"
#include "battle/model/SynergyMemo.h"
#include "battle/navigation/IMovable.h"
#include "config/Monster.h"
#include "config/battle/PropertyEnums.h"
#include "config/battle/PropertyList.h"
#include "config/battle/SkillSlots.h"
#include "config/battle/SynergyQuery.h"
#include "config/battle/SynergyEnums.h"
#include "config/battle/SynergyItem.h"
#include "config/enums/AnimationEventType.h"
#include "config/enums/Lane.h"
#include "config/enums/TeamMember.h"
#include "foundation/json/JSONValue.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{

class BattleEffect;
class BattleEffectSlot;
class BattleEffectSummon;
class BattleSkill;
class BattleUnit;
class HitInfo;
class SkillCastProjectile;

// What a cast aims at: nothing, a unit or a ground point.
using CastTarget = std::variant<std::monostate, BattleMonster*, Engine::Vector3>;

// How a unit holds a skill.
enum class SkillType : int32_t
{
    Active = 1,
    Passive = 2,
};

class BattleMonster : public Engine::Trackable, public IMovable
{
    // What every frame and every search over the bodies reads first (alive,
    // team, where, HP), kept together at the front of the object.
    bool initialized = false;
    bool isDead = false;
    Data::TeamMember team = Data::TeamMember::Player;
    Engine::Handle<Engine::Object> unitTransform;
    float hpFraction = 1;
    float manaFraction = 1;

  public:
    // Towers may target the unit while it is 0 (read with the fields above
    // by every tower search).
    int32_t towerTargetable = 0;
    static constexpr const char* AlreadyInitializedText = "BattleMonster.Initialize already initialized!";
    static constexpr const char* AlreadyDeinitializedText = "BattleMonster.Initialize already deinitialized!";
    static constexpr const char* ParentAlreadySetText = "Parent is already set![{0}]";
    static constexpr const char* BadEffectTypeText = "BattleMonster try to attach Bad passive effect type[{0}].";
    static constexpr const char* NoPropertyText = "ValActual NO Property[{0}]";
    static constexpr const char* NullName = "Null";
    static constexpr const char* ManaGainWrongText = "BattleMonster.ManaGain({0}) wrong value!";
    static constexpr const char* ManaSpendWrongText = "BattleMonster.ManaSpend({0}) wrong value!";
    static constexpr const char* NoCriticalHitDamageText =
        "BattleMonster[{0}] has CriticalHitChance_ but no CriticalHitDamage_: its critical hits deal normal damage.";

    // Team Player, level 0, full fractions, limits (-1, -1, 1), not initialised.
    BattleMonster();
    // A unit still initialised is disposed first, so nothing keeps pointing at it.
    ~BattleMonster() override;
    BattleMonster(const BattleMonster&) = delete;
    BattleMonster& operator=(const BattleMonster&) = delete;

    // --- Lifecycle ---
    // Called before Initialize by the scene unit.
    void SetBattleUnit(BattleUnit* unit, Engine::Object* unitTransform);
    // ID, mana fraction, parent link, level, clock ticks (embodied units only),
    // then into bodies. A second call logs and changes nothing.
    void Initialize(const BMInit& init);
    // Out of the ticks, every effect detached, skills released, links dropped,
    // out of bodies. A unit not initialised logs and changes nothing.
    void Dispose();
    // Drops a target that is no longer alive.
    void Update();
    // The regeneration ticks: HP on the effect tick, mana on the frame tick.
    void OnEffectsUpdate(float deltaTime);
    void OnUpdate(float deltaTime);
    // Bound to the parent's OnDeathFinalEmpty.
    void OnParentDead();

    // --- Record ---
    const std::string& ID() const { return id; }
    void SetID(std::string value) { id = std::move(value); }
    const std::shared_ptr<const Data::Monster>& info() const { return definition; }
    void SetInfo(std::shared_ptr<const Data::Monster> value)
    {
        definition = std::move(value);
        StatInputsChanged();
    }
    BattleEffectSummon* summonEffect() const { return summon; }
    // The scene unit's transform; null for a headless unit.
    Engine::Object* transform() const { return unitTransform.Get(); }
    void SetTransform(Engine::Object* value) { unitTransform = value; }
    BattleUnit* Behaviour() const { return behaviour; }
    void SetBehaviour(BattleUnit* value) { behaviour = value; }
    BattleSkill* PickedSkill() const { return pickedSkill; }
    void SetPickedSkill(BattleSkill* value) { pickedSkill = value; }
    Data::TeamMember Team() const { return team; }
    void SetTeam(Data::TeamMember value) { team = value; }
    // Null once the parent is gone.
    BattleMonster* Parent() const { return parent.Get(); }
    void SetParent(BattleMonster* value) { parent = value; }
    int32_t Level() const { return level; }
    void SetLevel(int32_t value) { level = value; }
    // The current target (see Target and range below).
    BattleMonster* Target() const { return target.Get(); }
    BattleMonster* lastTarget() const { return lastAttackTarget.Get(); }
    void SetLastTarget(BattleMonster* value) { lastAttackTarget = value; }
    BattleMonster* lastCastTarget() const { return lastCastUnit.Get(); }
    void SetLastCastTarget(BattleMonster* value) { lastCastUnit = value; }
    // The localised title, or "Null" without a definition.
    std::string Name() const;
    bool Initialized() const { return initialized; }
    bool IsDead() const { return isDead; }
    void SetDead()
    {
        isDead = true;
        ++livesEnded;
    }
    // Counts every unit's death and disposal in the run: while it stands
    // still, no unit that was alive has stopped being alive.
    static uint64_t LivesEnded() { return livesEnded; }
    bool IsAlive() const { return initialized && !isDead; }

    Engine::Vector3 TargetPoint;
    std::vector<std::shared_ptr<BattleSkill>> skillsActive;
    std::vector<std::shared_ptr<BattleSkill>> skillsPassive;
    // Scratch of the synergy computation.
    Kelvo::JSON::JSONValue valueBoolean{Kelvo::JSON::JSONValueType::Boolean};
    Kelvo::JSON::JSONValue valueFloat{Kelvo::JSON::JSONValueType::Float};
    Kelvo::JSON::JSONValue valueInt{Kelvo::JSON::JSONValueType::Int};
    Kelvo::JSON::JSONValue valueString{Kelvo::JSON::JSONValueType::String};
    std::vector<const Data::SynergyItem*> synergiesToSort;
    float limit_attack_speed = -1;
    float limit_move_speed = -1;
    float limit_crit_chance = 1;

    // --- HP and mana ---
    float HPFraction() const { return hpFraction; }
    void SetHPFraction(float value);
    float ManaFraction() const { return manaFraction; }
    void SetManaFraction(float value);
    float HPActualFloat() const;
    int32_t HPActual() const;
    float DamageTaken() const;
    int32_t HPMax() const;
    float ManaActualFloat() const;
    int32_t ManaActual() const;
    int32_t ManaMax() const;
    // Stores (max - damageTaken) / max; with a maximum of 0 the fraction is kept.
    void UpdateHPFraction(float damageTaken);
    // Stores mana / max; with a maximum of 0 the fraction is kept.
    void UpdateManaFraction(float mana);

    // --- Skills and casting (BattleMonsterSkills.cpp) ---
    static constexpr const char* SkillBySlotNotFoundText = "SkillBySlot[{0}] not Found!";
    static constexpr const char* NullSkillText = "BattleMonster[{0}].CreateOrReturnBattleSkill({1}, {2}) skill is null!";
    static constexpr const char* PassiveNotAutoText = "Passive Skill[{0}] on Monster[{1}] must by AutoSelf!";
    static constexpr const char* ActiveBadEffectText = "Active Skill[{0}] has bad effect type[{1}].";
    static constexpr const char* UnsupportedSkillTypeText = "BattleMonster.CreateBattleSkill({0}, {1}) unsupported type!";
    static constexpr const char* CooldownNotReadyText = "Skill cooldown is not ready!";
    static constexpr const char* PickMainText = "Traying to Pick Main Skill. Forbidden!";
    static constexpr const char* CostBelowZeroText = "Skill cost[{0}] is bellow zero.";
    static constexpr const char* NotEnoughManaText = "Not enough mana({0}/{1}) to pick up skill.";
    static constexpr const char* NoSelectedSkillText =
        "[{0}][{1}]On Attack Animation Event No selected Skill! EventType[{2}]";
    static constexpr const char* TalentBadEffectText = "BattleMonster.PutOnTalent talent[{0}] has bad effect type[{1}].";
    static constexpr const char* TalentNotFoundText = "BattleMonster.PutOnTalent talent[{0}] NOT found!";

    // The active skill of the definition's slot; none for a missing or empty
    // slot (logged when the unit has no definition).
    BattleSkill* SkillBySlot(Data::SkillSlot slot) const;
    BattleSkill* SkillMain() const { return MainSkill(); }
    BattleSkill* SkillByID(std::string_view skillId) const;
    // Throws std::out_of_range outside the list.
    BattleSkill* SkillByIndex(int32_t index) const { return skillsActive.at(static_cast<size_t>(index)).get(); }
    int32_t SkillsActiveCount() const { return static_cast<int32_t>(skillsActive.size()); }
    // The definition's slot record holding the skill's id; none without one.
    const Data::SkillSlots::Slot* SlotForSkill(const BattleSkill* skill) const;
    bool IsSkillInSlot(std::string_view skillId, Data::SkillSlot slot) const;
    const Data::SkillSlots::Slot* SelectedSkillSlot() const { return SlotForSkill(pickedSkill); }
    BattleMonster* LastCastTarget() const { return lastCastTarget(); }
    // One active skill per id; passive skills are worn at once (headless) or
    // cast on the unit (embodied, automatic targeting only).
    BattleSkill* CreateOrReturnBattleSkill(std::shared_ptr<const Data::Skill> skill, SkillType type);
    void CastOnInitSkills();
    // Selects a non-Main skill for aiming; the first failing check decides.
    bool PickSkill(BattleSkill* skill);
    // The scene unit's answer to whether it is free to cast a picked skill
    // now (set when it binds itself; none: free).
    void SetFreeToCastPickedSkill(std::function<bool()> check) { freeToCastPickedSkill = std::move(check); }
    bool PickSkill(std::string_view skillId) { return PickSkill(SkillByID(skillId)); }
    bool PickSkillSlot(Data::SkillSlot slot) { return PickSkill(SkillBySlot(slot)); }
    bool PickSkillByIndex(int32_t index);
    void UnPickSkill();
    // The announcement of a cast: cooldown and mana, OnCastSkill, the pick let go.
    void CastSkillAuto(BattleSkill* skill);
    void CastSelectedSkillOnTarget(BattleSkill* skill, BattleMonster* castTarget);
    void CastSelectedSkillOnGround(BattleSkill* skill, Engine::Vector3 point);
    // The release at the cast animation's event, by the skill's targeting.
    void OnAnimationCastEvent(BattleSkill* skill, ::AnimationEventType eventType);
    void PutOnTalent(std::string_view talentId);
    void PutOffTalent(std::string_view talentId);

    // The unit's synergies applied to one number of one of its skills or of
    // their effects (effectId: the effect row id, or the parameter name for
    // SkillParameter). Silence does not switch synergies off.
    // A unit without synergy slots answers inline, at the cost of one test.
    float EffectSynergyzed(float value, Data::SynergyMode mode, std::string_view skillId,
                           std::string_view effectId) const
    {
        return synergySlots.empty() ? value : SynergyzedThroughSlots(value, mode, skillId, effectId);
    }
    // The same, remembered in the caller's memo for a question asked every
    // frame (one memo per question: the skill and key must not change).
    float EffectSynergyzed(float value, Data::SynergyMode mode, std::string_view skillId, std::string_view effectId,
                           SynergyMemo& memo) const
    {
        // Stamps come from one run-wide counter and are handed out once: an
        // equal one is this unit's current state (a memo filled by another
        // unit never matches). A memo is only filled while the unit has
        // synergy slots, so a match needs no look at them.
        if (memo.stamp == synergyStamp && memo.baseBits == std::bit_cast<uint32_t>(value)) return memo.result;
        if (synergySlots.empty()) return value;
        return SynergyzedRemembered(value, mode, skillId, effectId, memo);
    }
    // Enables or disables a slot of the unit; stacking and anything else that
    // switches a slot goes through here, so remembered synergy reads see it.
    void SetSlotEnabled(BattleEffectSlot& slot, bool enabled);
    bool EffectSynergyzed(bool value, Data::SynergyMode mode, std::string_view skillId,
                          std::string_view effectId) const;
    int32_t EffectSynergyzed(int32_t value, Data::SynergyMode mode, std::string_view skillId,
                             std::string_view effectId) const;
    std::string EffectSynergyzed(const std::string& value, Data::SynergyMode mode, std::string_view skillId,
                                 std::string_view effectId) const;
    void EffectSynergyzed(Kelvo::JSON::JSONValue& value, Data::SynergyMode mode, std::string_view skillId,
                          std::string_view effectId) const;
    bool HasSynergySlots() const { return !synergySlots.empty(); }
    // The definitions of the enabled synergy slots, in slot order (a buffer
    // the unit reuses; valid until the next call).
    const std::vector<const Data::Effect*>& SynergyEffects() const;

    // --- Target and range (BattleMonsterTargets.cpp) ---
    // Only a unit with a Main skill has a target, and only one alive and
    // accepted by that skill's target rule; a change raises OnChangeTarget.
    void SetTarget(BattleMonster* value);
    void SetTarget(Engine::Vector3 point) { TargetPoint = point; }
    bool HasTargetAlive() const;
    // The nearest accepted unit (distance less its radius, at least 0) within
    // maxDistance of center; ties go to the unit initialised first.
    void SeekTarget(Engine::Vector3 center, float maxDistance, bool forceChange);
    void SeekTargetWithinCameraFrustum(bool forceChange);
    bool SkillMainReady() const;
    bool TargetInMainRange() const;
    bool TargetInRangeOffset() const;
    bool CanAutoAttackTarget() const;
    void SetTowerTargetable(bool value) { towerTargetable += value ? 1 : -1; }
    bool TowerTargetable() const { return towerTargetable == 0; }
    static constexpr const char* NoLaneText = "BattleMonster[{0}] has no lane controller for lane [{1}]: position left unconstrained.";
    // The point kept inside the unit's lane; without a lane controller for it
    // the point unchanged (logged).
    static Engine::Vector3 ConstraintToLane(const BattleMonster& unit, Engine::Vector3 point);
    // The lane the unit was placed on (None off the lanes); set by whoever places it.
    ::Lane Lane() const { return lane; }
    void SetLane(::Lane value) { lane = value; }

    // --- Stats ---
    // The definition's value when it passes the sign filter, else 0.
    float ValBase(Data::PropertyType type, Data::PropertyValueType sign) const;
    // The statable effect sum plus the balance override (Silence and
    // ResistSilence_: the status counters).
    float ValEffect(Data::PropertyType type, Data::PropertyValueType sign) const;
    // ValBase + ValEffect, clamped per property; an unknown property logs and reads 0.
    float ValActual(Data::PropertyType type, Data::PropertyValueType sign) const;
    const Data::PropertyList& propertiesBalance() const { return balance; }
    void SetBalanceProperties(Data::PropertyList list)
    {
        balance = std::move(list);
        StatInputsChanged();
    }
    void SetBalanceProperty(Data::PropertyType type, float value)
    {
        balance.GetOrAdd(type).value = value;
        StatInputsChanged();
    }

    // Every change that can move the value of an effect on any unit (an
    // injection, a caster or parent skill going, a unit's synergy slots)
    // calls this, so no unit keeps a derived stat from before it.
    static void StatInputsChangedEverywhere() { statEpoch = ++statClock; }
    // Off: every derived stat is computed afresh on each read (the tests
    // compare remembered and fresh values this way). On by default.
    static void SetRememberStats(bool value) { rememberStats = value; }

    float HPMaxFloat() const;
    float ManaMaxFloat() const;
    float Power() const;
    float PowerTower() const;
    float PowerSkill() const;
    float ManaDamage() const;
    // What it takes from the base on reaching a tower: its ManaDamage as it
    // arrived, kept by the lane before the death that takes its effects off.
    float ArrivalDamage() const { return arrivalDamage; }
    void KeepArrivalDamage() { arrivalDamage = ManaDamage(); }
    float HPRegen() const;
    float HPRegenMax() const;
    float ManaRegen() const;
    float AttackSpeed() const;
    float MoveSpeed() const;
    // MoveSpeed over the definition's move speed (1 without one): how fast the
    // walk animation plays.
    float MoveSpeedFactor() const;
    // What the unit's navigation moves and turns it by.
    float Speed() const override { return MoveSpeed(); }
    float AngularSpeed() const override { return definition ? definition->angularSpeed : 0; }
    float DamageOverTime() const;
    float ArmorTower() const;
    float ArmorSkill() const;
    float MagicFind() const;
    float GoldDrop() const;
    float DamageReduction() const;
    float CriticalHitChance() const;
    float CriticalHitDamage() const;
    float Control() const;
    float CooldownReduction() const;
    float Stun() const;
    float Slow() const;
    float ResistToPushPull() const;
    float ResistGetHit() const;
    float ResistSlow() const;
    float ResistStun() const;
    float Evade() const;
    bool IsResistentToPushPull() const;
    bool IsResistentToSlow() const;
    bool IsResistentToStun() const;
    bool IsStunned() const;
    bool IsSilenced() const { return resistSilence <= 0 && silence > 0; }
    bool IsResistentToSilence() const { return resistSilence > 0; }
    // The status counters.
    int32_t SilenceCount() const { return silence; }
    float ResistSilenceSum() const { return resistSilence; }

    // --- Effect slots ---
    // Statable slots go to the passive list (raising OnEffectPutOn, counting
    // silence and its resistance), conditional and over-time slots to the
    // linked list; other types log and are refused.
    void AttachPassiveEffect(const std::shared_ptr<BattleEffectSlot>& slot);
    void DetachPassiveEffect(const std::shared_ptr<BattleEffectSlot>& slot);
    // Each slot's effect puts itself off, passive slots first.
    void DetachAllEffects();
    int32_t EffectStackByIDCount(std::string_view effectId) const;
    // callback(ordinal, slot) for each slot of that effect id, passive first.
    void EffectStackByID(std::string_view effectId,
                         const std::function<void(int32_t, BattleEffectSlot&)>& callback) const;
    // The stack of that effect id in one pass over both lists (passive first),
    // into a buffer the caller keeps, so stacking allocates nothing once warm.
    void CollectStackByID(std::string_view effectId, std::vector<BattleEffectSlot*>& out) const;
    bool IsAffectedBySkill(std::string_view skillId) const;
    int32_t EffectsPassiveCount() const { return static_cast<int32_t>(effectsPassive.size()); }
    // Throws std::out_of_range outside the list.
    BattleEffectSlot& GetEffectPassiveAt(int32_t index) const;
    int32_t EffectsLinkedCount() const { return static_cast<int32_t>(effectsLinked.size()); }
    BattleEffectSlot& GetEffectLinkedAt(int32_t index) const;

    // --- Events (see the raising operations below for their order) ---
    Engine::Event<> OnGetHitEffect;
    Engine::Event<BattleMonster*> OnChangeTarget;
    Engine::Event<> OnChangeTargetEmpty;
    Engine::Event<BattleMonster*> OnLevelUp;
    Engine::Event<> OnLevelUpEmpty;
    Engine::Event<HitInfo*> OnAttack;
    Engine::Event<> OnAttackEmpty;
    Engine::Event<HitInfo*> OnHitBegin;
    Engine::Event<> OnHitBeginEmpty;
    Engine::Event<HitInfo*> OnHit;
    Engine::Event<> OnHitEmpty;
    Engine::Event<HitInfo*> OnHitEnd;
    Engine::Event<> OnHitEndEmpty;
    Engine::Event<HitInfo*> OnGetHit;
    Engine::Event<> OnGetHitEmpty;
    Engine::Event<BattleMonster*> OnPreDeath;
    Engine::Event<> OnPreDeathEmpty;
    Engine::Event<BattleMonster*> OnDeath;
    Engine::Event<> OnDeathEmpty;
    Engine::Event<BattleMonster*> OnDeathFinal;
    Engine::Event<> OnDeathFinalEmpty;
    Engine::Event<HitInfo*> OnDamagedBegin;
    Engine::Event<HitInfo*> OnBeforeDamaged;
    Engine::Event<HitInfo*> OnDamaged;
    Engine::Event<HitInfo*> OnDamagedEnded;
    Engine::Event<BattleMonster*> OnEvade;
    Engine::Event<HitInfo*> OnHealed;
    Engine::Event<> OnPickSkill;
    Engine::Event<> OnUnPickSkill;
    Engine::Event<BattleSkill*, CastTarget> OnCastSkill;
    Engine::Event<> OnCastSkillEmpty;
    Engine::Event<SkillCastProjectile*> OnSkillProjectileLaunchInitialized;
    Engine::Event<> OnAppliedSkill;
    Engine::Event<> OnKillEmpty;
    Engine::Event<BattleMonster*, HitInfo*> OnKill;
    Engine::Event<BattleEffectSlot*> OnEffectPutOn;
    Engine::Event<BattleEffectSlot*> OnEffectPutOff;
    Engine::Event<> OnSilenced;
    Engine::Event<> OnUnSilenced;

    // Class-wide: every initialised unit, in initialisation order, and the
    // events raised for every unit (before the unit's own, OnDeathFinalAny last).
    static inline std::vector<BattleMonster*> bodies;
    static inline Engine::Event<HitInfo*, BattleMonster*> OnDeathFinalAny;
    static inline Engine::Event<HitInfo*> OnDamagedBeginAny;
    static inline Engine::Event<HitInfo*> OnBeforeDamagedAny;
    static inline Engine::Event<HitInfo*> OnDamagedAny;
    static inline Engine::Event<HitInfo*> OnDamagedEndedAny;
    static inline Engine::Event<BattleMonster*> OnEvadeAny;

    // Raising operations: the argument form, then its Empty twin (OnKillEmpty
    // first); a class-wide event before the unit's own (OnDeathFinalAny last).
    void Callback_OnGetHitEffect() { OnGetHitEffect.Raise(); }
    void Callback_OnChangeTarget(BattleMonster* newTarget);
    void Callback_OnLevelUp();
    void Callback_OnAttack(HitInfo* hit);
    void Callback_OnHitBegin(HitInfo* hit);
    void Callback_OnHit(HitInfo* hit);
    void Callback_OnHitEnd(HitInfo* hit);
    void Callback_OnGetHit(HitInfo* hit);
    void Callback_OnPreDeath();
    void Callback_OnDeath();
    void Callback_OnDeathFinal(HitInfo* killingHit);
    void Callback_OnDamagedBegin(HitInfo* hit);
    void Callback_OnBeforeDamaged(HitInfo* hit);
    void Callback_OnDamaged(HitInfo* hit);
    void Callback_OnDamagedEnded(HitInfo* hit);
    void Callback_OnEvade();
    void Callback_OnHealed(HitInfo* hit) { OnHealed.Raise(hit); }
    void Callback_OnPickSkill() { OnPickSkill.Raise(); }
    void Callback_OnUnPickSkill() { OnUnPickSkill.Raise(); }
    void Callback_OnCastSkill(BattleSkill* skill, CastTarget castTarget);
    void Callback_OnSkillProjectileLaunchInitialized(SkillCastProjectile* projectile)
    {
        OnSkillProjectileLaunchInitialized.Raise(projectile);
    }
    void Callback_OnAppliedSkill() { OnAppliedSkill.Raise(); }
    void Callback_OnKill(BattleMonster* killed, HitInfo* hit);

    // --- Pipeline (HP and mana changes, death) ---
    // Every HP loss: evasion, critical roll, defence, HP, the hit's events and
    // death, in a fixed order (see BattleMonsterPipeline.cpp). Takes the hit
    // record and releases it; a unit not initialised or dead only releases it.
    void Damage(HitInfo* hit, bool ignoreDefence);
    // A hit record without effect for this unit.
    void Damage(float value, bool ignoreDefence, std::string tag = {});
    // Every HP gain, up to the maximum; raises OnHealed only. Takes the hit record.
    void Heal(HitInfo* hit);
    void Heal(float amount);
    // Refuse (log) values not above 0; mana stays in [0, max].
    void ManaGain(float amount);
    void ManaSpend(float amount);
    // Immediate death without a hit record; nothing for a unit whose death
    // sequence already ran.
    void Kill();
    // The same death credited to a hit record (its effect's caster gets
    // OnKill, the death events carry the record, so rewards count the kill).
    // Takes the record and releases it; null is Kill().
    void Kill(HitInfo* creditedHit);
    // The death sequence, at most once per life: effects off, then OnDeath,
    // OnDeathFinal and OnDeathFinalAny.
    void Killed(HitInfo* killingHit);
    // The caster's active skill in its definition's Main slot; null without one.
    BattleSkill* MainSkill() const;

  private:
    struct Sums;
    // The derived stats that are remembered, one bit of StatMemo::filled each.
    enum class Remembered : uint8_t
    {
        HPMaxFloat,
        ManaMaxFloat,
        Power,
        PowerTower,
        PowerSkill,
        ManaDamage,
        HPRegen,
        HPRegenMax,
        ManaRegen,
        AttackSpeed,
        MoveSpeed,
        MoveSpeedFactor,
        DamageOverTime,
        IsStunned,
        Count
    };
    // The remembered values and what they were computed from: this unit's
    // stamp, the run's stamp, the synergy rows' values and the limits.
    struct StatMemo
    {
        uint64_t revision = 0;
        uint64_t epoch = 0;
        uint64_t values = 0;
        std::array<float, 3> limits{};
        uint32_t filled = 0;
        std::array<float, size_t(Remembered::Count)> value{};
    };
    // The remembered value of one derived stat, computed when missing.
    template <typename Compute> float Remember(Remembered which, Compute compute) const;
    // This unit's inputs changed (slots, flags, counters, overrides, definition).
    void StatInputsChanged() { statRevision = ++statClock; }
    // False when a statable slot's effect has a power source the effect value
    // does not know (it logs on every read, so such a sum is never remembered).
    template <size_t N> bool SumEffects(const std::array<Data::PropertyType, N>& types, Sums* sums) const;
    float Actual(Data::PropertyType type, Data::PropertyValueType sign, const Sums& sums) const;
    float Clamp(Data::PropertyType type, float value) const;
    void UnsubscribeTicks();
    // A definition that may crit without a critical multiplier: logged when the
    // unit is initialised, never per hit.
    void ReportMissingCriticalDamage() const;
    float SynergyzedThroughSlots(float value, Data::SynergyMode mode, std::string_view skillId,
                                 std::string_view effectId) const;
    // The memo's slow path, kept out of its callers' way.
    [[gnu::cold]] float SynergyzedRemembered(float value, Data::SynergyMode mode, std::string_view skillId,
                                             std::string_view effectId, SynergyMemo& memo) const;
    // A new stamp from a run-wide counter at every change of the synergy slots
    // and of any synergy row's value, so no two states of any two units share
    // one. A unit joins the units renewed on a row's change when it first has
    // synergy slots (before, it has never filled a memo).
    void SynergySlotsChanged()
    {
        synergyStamp = ++synergyStamps;
        if (synergyIndex == NotStamped && !synergySlots.empty()) JoinSynergyStamped();
        StatInputsChangedEverywhere();
    }
    void JoinSynergyStamped();
    static void RenewSynergyStamps();
    // Pipeline steps.
    void RaiseAttackIfNewTarget(BattleMonster& caster, HitInfo* hit);

    // Kept before the rest: read on every frame.
    mutable StatMemo statMemo;
    uint64_t statRevision = ++statClock;
    static inline uint64_t statClock = 0;
    static inline uint64_t livesEnded = 0;
    static inline uint64_t statEpoch = 0;
    static inline bool rememberStats = true;

    std::string id;
    std::shared_ptr<const Data::Monster> definition;
    BattleEffectSummon* summon = nullptr;
    BattleUnit* behaviour = nullptr;
    BattleSkill* pickedSkill = nullptr;
    Engine::Handle<BattleMonster> lastCastUnit;
    std::vector<std::shared_ptr<BattleEffectSlot>> effectsPassive;
    std::vector<std::shared_ptr<BattleEffectSlot>> effectsLinked;
    // The death sequence ran for this life.
    bool deathDone = false;
    Engine::Handle<BattleMonster> parent;
    Engine::Handle<BattleMonster> target;
    int32_t level = 0;
    Data::PropertyList balance;
    float resistSilence = 0;
    float arrivalDamage = 0;
    int32_t silence = 0;
    Engine::Handle<BattleMonster> lastAttackTarget;

    Engine::ListenerId effectTick = 0;
    Engine::ListenerId frameTick = 0;
    Engine::ListenerId parentDeath = 0;
    bool ticking = false;

    // Skills and synergies.
    ::Lane lane = ::Lane::None;
    // The attached statable Synergy slots, in slot order, so a synergised read
    // walks only them and a unit without any answers at once.
    std::vector<const BattleEffectSlot*> synergySlots;
    static inline uint64_t synergyStamps = 0;
    uint64_t synergyStamp = ++synergyStamps;
    static constexpr size_t NotStamped = SIZE_MAX;
    // Where this unit stands in synergyStamped (NotStamped: not there).
    size_t synergyIndex = NotStamped;
    static inline std::vector<BattleMonster*> synergyStamped;
    mutable std::vector<const Data::Effect*> synergyEffects;
    std::function<bool()> freeToCastPickedSkill;
    // Skills built by PutOnTalent, kept while their effects may be on the unit.
    std::vector<std::shared_ptr<BattleSkill>> talentSkills;
};

} // namespace BattleCore
