/*
 * Hooks a logging handler onto battle events so that a test can compare the order in which they
 * fired with a list of strings. The constructor subscribes to the class-wide events at once, while
 * a unit's own events are logged only from the moment it is passed to Watch. Both go through one
 * private template and append to the same list, so their entries interleave as raised.
 */
#pragma once
// Records, in raise order, the events of the units it watches and the
// class-wide events, each as "<name>.<event>"; unsubscribes when it goes.

#include <memory>
#include <string>
#include <vector>

#include "battle/model/BattleMonster.h"
#include "platform/engine/Event.h"

namespace BattleTest
{

class EventRecorder
{
  public:
    EventRecorder()
    {
        using M = BattleCore::BattleMonster;
        // Class-wide entries carry no unit prefix: they read "OnDamagedAny", not
        // "hero.OnDamagedAny".
        Hook(M::OnDamagedBeginAny, "OnDamagedBeginAny");
        Hook(M::OnBeforeDamagedAny, "OnBeforeDamagedAny");
        Hook(M::OnDamagedAny, "OnDamagedAny");
        Hook(M::OnDamagedEndedAny, "OnDamagedEndedAny");
        Hook(M::OnEvadeAny, "OnEvadeAny");
        Hook(M::OnDeathFinalAny, "OnDeathFinalAny");
    }
    void Watch(BattleCore::BattleMonster& unit, const std::string& name)
    {
        // With the name "hero", a hit is logged as "hero.OnHit"; distinct names keep two watched
        // units apart.
        const std::string p = name + ".";
        Hook(unit.OnGetHitEffect, p + "OnGetHitEffect");
        Hook(unit.OnAttack, p + "OnAttack");
        Hook(unit.OnAttackEmpty, p + "OnAttackEmpty");
        Hook(unit.OnHitBegin, p + "OnHitBegin");
        Hook(unit.OnHitBeginEmpty, p + "OnHitBeginEmpty");
        Hook(unit.OnHit, p + "OnHit");
        Hook(unit.OnHitEmpty, p + "OnHitEmpty");
        Hook(unit.OnHitEnd, p + "OnHitEnd");
        Hook(unit.OnHitEndEmpty, p + "OnHitEndEmpty");
        Hook(unit.OnGetHit, p + "OnGetHit");
        Hook(unit.OnGetHitEmpty, p + "OnGetHitEmpty");
        Hook(unit.OnPreDeath, p + "OnPreDeath");
        Hook(unit.OnPreDeathEmpty, p + "OnPreDeathEmpty");
        Hook(unit.OnDeath, p + "OnDeath");
        Hook(unit.OnDeathEmpty, p + "OnDeathEmpty");
        Hook(unit.OnDeathFinal, p + "OnDeathFinal");
        Hook(unit.OnDeathFinalEmpty, p + "OnDeathFinalEmpty");
        Hook(unit.OnDamagedBegin, p + "OnDamagedBegin");
        Hook(unit.OnBeforeDamaged, p + "OnBeforeDamaged");
        Hook(unit.OnDamaged, p + "OnDamaged");
        Hook(unit.OnDamagedEnded, p + "OnDamagedEnded");
        Hook(unit.OnEvade, p + "OnEvade");
        Hook(unit.OnHealed, p + "OnHealed");
        Hook(unit.OnKill, p + "OnKill");
        Hook(unit.OnKillEmpty, p + "OnKillEmpty");
    }

    // Grows until the caller clears it; clearing leaves the subscriptions in place.
    std::vector<std::string> calls;

  private:
    template <typename... Args> void Hook(Engine::Event<Args...>& event, std::string name)
    {
        // The handler drops the event's arguments, so one template fits every signature. It
        // captures this, so the recorder must stay at the same address while subscribed.
        subscriptions.push_back(std::make_unique<Engine::Subscription>(
            event, event.Add([this, name](Args...) { calls.push_back(name); })));
    }
    // Declared after calls, so destroyed before it: the handlers' subscriptions end while the list
    // still exists.
    std::vector<std::unique_ptr<Engine::Subscription>> subscriptions;
};

} // namespace BattleTest
