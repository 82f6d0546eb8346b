#pragma once
// Base of the effects that hold slots on units over time: the conditional,
// timed and over-time effects. Each put-on appends a slot (disabled until the
// stacking rule enables it) and attaches it to its unit; the battle clock's
// effect tick counts every slot down and drops the slots of dead units and
// the slots that ran out. How many applications of one effect id count at once
// on a unit is the definition's stackCount.
//
// A PassiveConditional effect without a duration is a trait of its unit (the
// trigger of a passive skill, of a talent, or an active skill's self trigger):
// its slots do not run out, they last until they are put off or the unit dies.
//
// Stacking is evaluated on put-on and put-off only: a slot that runs out does
// not enable a waiting one (a None stack keeps its first application's time).
// A conditional slot reacts to its condition only while it is enabled, so a
// trigger never fires more often than stackCount allows.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/model/BattleEffect.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{

class BattleEffectSlot;
class EffectProjectile;

class BattleEffectLinked : public BattleEffect
{
  public:
    static constexpr const char* PutOnNoTargetText = "BattleEffectLinked.PutOn({0}, {1}) has no target!";
    static constexpr const char* PutOffNoTargetText = "BattleEffectLinked.PutOff({0}, {1}) has no target!";
    static constexpr const char* ConditionNotImplementedText =
        "BattleEffectActiveLinkedConditional.Condition NOT implemented[{0}].";
    static constexpr const char* NoConditionalEffectText = "Conditional effect is NULL!";

    using BattleEffect::BattleEffect;
    ~BattleEffectLinked() override;

    // Without a real target logs PutOnNoTargetText when the caster has a scene
    // presence; else a new slot, attached, counted down from the next effect
    // tick, then the stacking rule for the unit.
    void PutOn(BattleMonster& target, int32_t castId) override;
    // Removes every slot of (unit, cast id), then the stacking rule. Without a
    // real target logs PutOffNoTargetText.
    void PutOff(BattleMonster& target, int32_t castId) override;
    void Forget(BattleEffectSlot& slot) override;
    // Resetable: the whole stack back to the full duration; then enables the
    // first disabled slots until stackCount count.
    void CheckStackabilityAndReset(BattleMonster& unit);
    // The effect tick: slots of dead units go, the over-time value, then every
    // slot of a timed effect counts down and those at 0 go; the countdown ends
    // with the last slot.
    void TimeCountDown(float period);
    // The effect visual (the definition's rocket) on a unit that has a scene
    // presence and carries no slot of this id yet; off when its last slot of
    // this id leaves. So a unit shows one visual per effect id, whichever
    // effect instance put the slots on.
    void ProjectileOn(BattleMonster& unit);
    void ProjectileOff(BattleMonster& unit);
    using ProjectileMap = std::unordered_map<BattleMonster*, Engine::Handle<EffectProjectile>>;
    // The visuals shown for this effect's id, by unit.
    ProjectileMap& Projectiles() const;
    // Effect id -> (unit -> visual), for the whole run.
    static inline std::unordered_map<std::string, ProjectileMap> attachedEffectProjectiles;

    virtual void Attach(BattleEffectSlot& slot);
    virtual void Update(float deltaTime) { (void)deltaTime; }
    virtual void Dettach(BattleEffectSlot& slot);
    // Whether the slots run out with their time; those that do not stay until
    // they are put off (or their unit dies).
    virtual bool Timed() const { return true; }

    // Condition handlers (bound by the conditional classes).
    void OnAttack(HitInfo* hit) override;
    void OnHit(HitInfo* hit) override;
    void OnGetHit(HitInfo* hit) override;
    void OnDeath(BattleMonster* unit) override;
    void OnLevelUp(BattleMonster* unit) override;
    void OnCastSkill(BattleSkill* skill) override;
    void OnKill(BattleMonster* killed, HitInfo* hit) override;

    // Every application of this effect, on any unit, in put-on order.
    std::vector<std::shared_ptr<BattleEffectSlot>> items;
    // Every unit of items was alive at the last tick's walk, and how many
    // lives had ended then (see TimeCountDown).
    bool targetsAlive = false;
    uint64_t livesEndedSeen = 0;
    bool CountdownSubscribed() const { return countdown != 0; }

  protected:
    // The over-time value of every enabled slot (both over-time classes).
    void ApplyOverTime(float deltaTime);
    // Subscribes the slot's unit event of the definition's condition.
    void BindCondition(BattleEffectSlot& slot);
    void UnbindCondition(BattleEffectSlot& slot);
    std::shared_ptr<BattleEffectSlot> Take(size_t index);

  private:
    // The roll of chanceToExecute, then the child (logged when missing).
    BattleEffect* ChildToFire();
    struct Binding
    {
        BattleEffectSlot* slot;
        Engine::ListenerId listener;
    };
    std::vector<Binding> bindings;
    std::vector<BattleEffectSlot*> stack;
    std::vector<std::shared_ptr<BattleEffectSlot>> walk;
    Engine::ListenerId countdown = 0;
};

} // namespace BattleCore
