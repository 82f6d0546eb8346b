#pragma once
// What the summon abilities and boss entrances share: listeners on a unit's
// or skin's events that are removed together (and only from an object still
// there), the summon effect of a skill row, and the unit switches an ability
// holds and releases.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Object;
}

namespace BattleCore
{
class BattleEffectSummon;
class BattleMonster;
class BattleSkill;
class BattleUnit;
} // namespace BattleCore

namespace Ravik::Battle::Abilities
{

// Listeners on the events of one object, removed together. Adding for another
// object first removes those on the previous one; an object gone meanwhile
// took its listeners with it.
template <class T> class Listeners
{
  public:
    Listeners() = default;
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) = delete;
    ~Listeners() { Clear(); }

    template <class... A> void Add(T* owner, Engine::Event<A...> T::*event, std::function<void(A...)> listener)
    {
        if (!owner) return;
        if (holder.Get() != owner) Clear();
        holder = owner;
        const Engine::ListenerId id = (owner->*event).Add(std::move(listener));
        removers.push_back([event, id](T& o) { (o.*event).Remove(id); });
    }
    void Clear()
    {
        if (T* o = holder.Get())
            for (auto& remove : removers)
                remove(*o);
        removers.clear();
        holder.Reset();
    }
    T* Owner() const { return holder.Get(); }
    bool Empty() const { return removers.empty(); }

  private:
    Engine::Handle<T> holder;
    std::vector<std::function<void(T&)>> removers;
};

// The switches of a unit an ability may hold (display and behaviour requests
// on the scene unit, the tower-targetable request on its brain). Each is
// taken at most once and released only if taken, so an ability's end releases
// exactly what it still holds, however often it runs. Held requests are
// released before the unit goes back to its pool, since the pool keeps the
// display requests for the unit's next monster.
class HeldSwitches
{
  public:
    enum Switch : uint32_t
    {
        Shadow = 1u << 0,
        Effects = 1u << 1,
        HealthUI = 1u << 2,
        Numbers = 1u << 3,
        Busy = 1u << 4,
        Untargetable = 1u << 5,
    };

    HeldSwitches() = default;
    HeldSwitches(const HeldSwitches&) {}
    HeldSwitches& operator=(const HeldSwitches&) = delete;
    ~HeldSwitches();

    // Takes the switches on that monster's unit (those not yet held).
    void Take(BattleCore::BattleMonster* monster, uint32_t switches);
    // Releases those of the switches still held.
    void Release(uint32_t switches);
    void ReleaseAll() { Release(~0u); }
    bool Holds(Switch s) const { return (held & s) != 0; }
    uint32_t Held() const { return held; }

  private:
    void Apply(uint32_t switches, bool take);

    Engine::Handle<BattleCore::BattleMonster> brain;
    Engine::Handle<BattleCore::BattleUnit> unit;
    Engine::ListenerId disposed = 0;
    uint32_t held = 0;
};

// What the summon abilities and entrances share: one end, whichever way it
// comes (its own schedule, the caster's death, the level's stop), that cleans
// up what the class holds, ends the launch and returns the object to its pool.
class SummonProjectile : public BattleCore::SkillCastProjectile
{
  public:
    // The name of the delayed call of the end.
    static constexpr const char* LaunchEndCall = "LaunchEnd";

    SummonProjectile() = default;
    SummonProjectile(const SummonProjectile& other) : SkillCastProjectile(other) {}

    KELVO_RECORD_DERIVED(SummonProjectile, SkillCastProjectile)

  protected:
    void LaunchEnd() final;
    virtual void CleanUp() {}
};

// The summon effect of the skill's row; null when the row is missing or of
// another kind.
BattleCore::BattleEffectSummon* SummonEffectAt(const BattleCore::BattleSkill* skill, int32_t index);

// A point ahead of the origin (toward the towers, −z): sideways within
// width / 2, forward between the two distances; both draws from the battle's
// random.
Engine::Vector3 AheadOf(Engine::Vector3 origin, float width, float forwardMin, float forwardMax);

} // namespace Ravik::Battle::Abilities
