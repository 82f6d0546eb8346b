#pragma once
// The trigger relay of an ability: placed on the ability template (usually on
// a child object with a trigger collider), it reports the units and the other
// projectiles inside its trigger to the ability's callbacks. Units count when
// they are alive and valid targets of the skill; each is reported once until
// it leaves; a unit that goes back to its pool inside (dead or not) is
// reported as leaving then. A tracked projectile that ends its launch inside
// is reported as leaving at once. Disabled (its state cleared) between uses; contacts while
// disabled, or after its projectile let go of the skill, change nothing.

#include <functional>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Engine
{
class Collider;
}

namespace BattleCore
{

class BattleMonster;
class BattleSkill;
class BattleUnit;
class SkillCastProjectile;

class SkillCastProjectileCollisions : public Engine::Component
{
  public:
    using MonsterCallback = std::function<void(BattleMonster*)>;
    using RocketCallback = std::function<void(SkillCastProjectile*)>;

    SkillCastProjectileCollisions() = default;
    SkillCastProjectileCollisions(const SkillCastProjectileCollisions& other) : Component(other) {}
    ~SkillCastProjectileCollisions() override;

    std::vector<BattleMonster*> targets;
    static constexpr size_t TargetsReserved = 16;
    std::vector<SkillCastProjectile*> rockets;
    BattleSkill* skill = nullptr;
    SkillCastProjectile* proj = nullptr;
    MonsterCallback OnMonsterEnter;
    MonsterCallback OnMonsterExit;
    RocketCallback OnRocketEnter;
    RocketCallback OnRocketExit;

    // Binds to the projectile and its skill, keeps the callbacks (any may be
    // empty) and enables the relay.
    void Init(SkillCastProjectile* projectile, MonsterCallback monsterEnter, MonsterCallback monsterExit,
              RocketCallback rocketEnter, RocketCallback rocketExit);
    // Disables the relay.
    void Dispose() { SetEnabled(false); }

    void OnCreate() override;
    void OnDeactivate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    KELVO_RECORD(SkillCastProjectileCollisions)

  private:
    struct Tracked
    {
        Engine::Handle<SkillCastProjectile> rocket;
        uint64_t listener;
    };
    // A listed unit's disposal: its brain is freed when the pooled unit is
    // used again, and no contact exit comes for it. One listener for the
    // relay's life, so that contacts subscribe nothing.
    void UnitGone(BattleUnit* unit);
    uint64_t disposals = 0;
    static BattleMonster* MonsterOf(Engine::Collider& other);
    static SkillCastProjectile* RocketOf(Engine::Collider& other);
    void Untrack(SkillCastProjectile* rocket);
    void RocketEnded(SkillCastProjectile* rocket);
    std::vector<Tracked> tracked;
};

} // namespace BattleCore
