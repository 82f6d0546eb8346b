#pragma once
// A Summon effect: spawns units of the definition's summonID from the unit
// pool, keeps at most summonsMax of them alive and tells every listener of
// OnSummonAny (the wave director) about each new one. Put on through a skill
// it places its summons in a ring around the summoner; abilities (boss spawns,
// death summons, egg hatching) call Summon with positions of their own.
//
// A summon counts from its creation until its final death, or until its unit
// is disposed alive (a level that stops), so a summon that is gone never holds
// a place under the cap.

#include <cstdint>
#include <functional>
#include <vector>

#include "battle/model/BattleEffect.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"

namespace BattleCore
{

class BattleUnit;

class BattleEffectSummon : public BattleEffect
{
  public:
    // The ring of GetRandomPosition starts this far outside the summoner's radius.
    static constexpr float ParentRadiusMargin = 0.1f;

    BattleEffectSummon(std::shared_ptr<const Data::Effect> info, BattleSkill* parentSkill, BattleMonster* caster);
    const char* ClassName() const override { return "BattleEffectSummon"; }

    // Fewer than summonsMax summons alive.
    bool IsRelevantToCast() const override;
    // summonCount times, while fewer than summonsMax live: Summon(GetRandomPosition()).
    void PutOn(BattleMonster& target, int32_t castId) override;
    // A uniform point of the ring around the summoner between the minimum
    // distance (0 with summonIgnoreParentRadius, else the summoner's radius +
    // 0.1) and the effect's range (raised to the minimum), both included, kept
    // inside the summoner's lane when it has one.
    Engine::Vector3 GetRandomPosition() const;
    // One unit at position, initialised as this effect's summon; the oldest
    // summon is killed when this one goes over summonsMax. Null without a unit
    // object (the pool logs).
    BattleUnit* Summon(Engine::Vector3 position);
    // summonCount times, while fewer than summonsMax live: Summon at the point
    // the source gives (asked once per summon).
    void Summon(const std::function<Engine::Vector3()>& positionSource);
    void OnSummonDeath(BattleMonster* unit);

    // The living summons, oldest first.
    int32_t SummonsCount() const;
    BattleMonster* SummonAt(int32_t index) const;

    // Every unit summoned by any summon effect, after it is initialised and
    // before it joins its effect's summons.
    static inline Engine::Event<BattleEffectSummon*, BattleMonster*> OnSummonAny;

  private:
    // The summoner: the parent skill's caster, else this effect's caster.
    BattleMonster* Summoner() const;
    void Prune() const;

    mutable std::vector<Engine::Handle<BattleMonster>> summons;
};

} // namespace BattleCore
