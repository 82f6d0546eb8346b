/*
 * Keeps one slot per application of a lasting effect, from put-on to removal. PutOn appends a
 * slot, attaches it to the unit and lets the stacking rule enable it. A clock listener calls
 * TimeCountDown, which drops slots of dead units, runs Update and then counts time down. Removal
 * runs Take before Dettach, so a slot is out of items and marked removed before other code can
 * react. Conditional classes also add a unit event listener per slot, whose handler rolls a chance
 * and puts a child effect on a chosen unit.
 */
#include "battle/model/BattleEffectLinked.h"

#include <algorithm>
#include <cmath>

#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffectActiveLinkedConditional.h"
#include "battle/model/BattleEffectActiveLinkedOverTime.h"
#include "battle/model/BattleEffectActiveLinkedTemporal.h"
#include "battle/model/BattleEffectPassiveConditional.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/projectiles/EffectProjectile.h"
#include "config/battle/EffectHelpers.h"
#include "config/battle/SkillTargetingHelper.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace BattleCore
{

using Data::EffectCondition;

BattleEffectLinked::~BattleEffectLinked()
{
    // The listener holds only a weak reference, so a late tick would do nothing, but without this
    // it would stay in the event for good.
    if (countdown) TimeManager::OnUpdateEffects.Remove(countdown);
}

void BattleEffectLinked::PutOn(BattleMonster& target, int32_t castId)
{
    BattleMonster* caster = Caster();
    BattleMonster* unit = Data::SkillTargetingHelper::GetRealTarget(this->target(), caster, &target);
    if (!unit)
    {
        if (caster && caster->transform()) Engine::Log::Error(Engine::Format(PutOnNoTargetText, "", castId));
        return;
    }
    auto slot = std::make_shared<BattleEffectSlot>(unit, shared_from_this(), duration(), castId, false);
    items.push_back(slot);
    // The life walk has not seen this unit yet, so the next tick must walk even if no life has
    // ended since the last one.
    targetsAlive = false;
    Attach(*slot);
    // Only a sole slot starts the countdown, so an effect with slots on five units still ticks
    // once per period. The stored id doubles as the flag: 0 means not subscribed.
    if (unit->transform() && items.size() == 1 && countdown == 0)
    {
        // Weak: a tick already under way may still call an effect that went away.
        countdown = TimeManager::OnUpdateEffects.Add([weak = weak_from_this()](float period) {
            if (auto self = weak.lock()) static_cast<BattleEffectLinked&>(*self).TimeCountDown(period);
        });
    }
    // Comes after Attach because the rule collects its slots from the unit, which must already
    // carry the new one.
    CheckStackabilityAndReset(*unit);
}

// Takes a slot out of items and hands back the shared reference, which keeps it alive through the
// Dettach that follows. The removed flag is for code that still holds the slot: ForSlot handlers
// and the ApplyOverTime walk skip it. The index must be below items.size().
std::shared_ptr<BattleEffectSlot> BattleEffectLinked::Take(size_t index)
{
    std::shared_ptr<BattleEffectSlot> slot = items[index];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    slot->removed = true;
    return slot;
}

void BattleEffectLinked::PutOff(BattleMonster& target, int32_t castId)
{
    BattleMonster* unit = Data::SkillTargetingHelper::GetRealTarget(this->target(), Caster(), &target);
    if (!unit)
    {
        Engine::Log::Error(Engine::Format(PutOffNoTargetText, "", castId));
        return;
    }
    // Backwards, since an erase shifts only the entries behind it. Dettach can reach code that
    // removes further slots, hence the index test: if two slots are left when i is 3, the rounds
    // for 3 and 2 are skipped.
    for (size_t i = items.size(); i-- > 0;)
    {
        if (i >= items.size()) continue;
        if (items[i]->target != unit || items[i]->castId != castId) continue;
        std::shared_ptr<BattleEffectSlot> slot = Take(i);
        Dettach(*slot);
    }
    CheckStackabilityAndReset(*unit);
}

// Drops one slot by identity and does nothing if it is already out. Unlike PutOff, it does not run
// the stacking rule.
void BattleEffectLinked::Forget(BattleEffectSlot& slot)
{
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& s) { return s.get() == &slot; });
    if (it == items.end()) return;
    std::shared_ptr<BattleEffectSlot> kept = Take(static_cast<size_t>(it - items.begin()));
    Dettach(*kept);
}

void BattleEffectLinked::CheckStackabilityAndReset(BattleMonster& unit)
{
    // Collected by effect id from the unit, so slots put on by other effect instances with the
    // same id count too.
    unit.CollectStackByID(ID(), stack);
    const int32_t count = static_cast<int32_t>(stack.size());
    if (stackType() == Data::EffectStackability::Resetable)
    {
        const float full = duration();
        // Disabled slots get the full time as well, so a waiting application does not run out
        // ahead of the enabled ones.
        for (BattleEffectSlot* slot : stack)
            slot->timeLeft = full;
    }
    int32_t enabled = 0;
    for (BattleEffectSlot* slot : stack)
        if (slot->enabled) ++enabled;
    const int32_t allowed = stackCount();
    // Slots are only ever enabled here, never disabled. With stackCount 3, five slots and one
    // enabled, toEnable is 2, and the walk enables the first two disabled slots. It leaves early
    // when the allowance is used up or no slot is waiting.
    if (enabled >= allowed || enabled >= count) return;
    int32_t toEnable = allowed - enabled;
    for (BattleEffectSlot* slot : stack)
    {
        if (toEnable <= 0) break;
        if (slot->enabled) continue;
        unit.SetSlotEnabled(*slot, true);
        --toEnable;
    }
}

void BattleEffectLinked::TimeCountDown(float period)
{
    // Kept alive for the tick: a handler inside may drop the last outside reference.
    std::shared_ptr<BattleEffect> self = shared_from_this();
    // The walk for slots whose unit is no longer alive finds none while no
    // slot came and no unit's life ended since the last one (which a handler
    // during this walk may change: then the next tick walks again).
    const uint64_t livesEnded = BattleMonster::LivesEnded();
    if (!targetsAlive || livesEnded != livesEndedSeen)
    {
        // Both marks are written before the walk. Written after it, they would wipe out the false
        // that PutOn sets when a handler adds a slot during the walk.
        targetsAlive = true;
        livesEndedSeen = livesEnded;
        for (size_t i = items.size(); i-- > 0;)
        {
            if (i >= items.size()) continue;
            const BattleMonster* unit = items[i]->target;
            if (unit && unit->IsAlive()) continue;
            std::shared_ptr<BattleEffectSlot> slot = Take(i);
            Dettach(*slot);
        }
    }
    // Runs before the countdown, so a slot about to run out still gets its value for the time it
    // has left.
    Update(period);
    // Slots live apart on the heap: the ones a few steps ahead are fetched
    // while this one counts down.
    constexpr size_t Ahead = 32;
    // An effect that is not Timed starts the loop at 0, so its slots keep their time.
    for (size_t i = Timed() ? items.size() : 0; i-- > 0;)
    {
        if (i >= items.size()) continue;
        // The test keeps the unsigned i - Ahead from wrapping round below zero.
        if (i >= Ahead) __builtin_prefetch(items[i - Ahead].get());
        items[i]->DecreaseTime(period);
        if (items[i]->timeLeft > 0) continue;
        std::shared_ptr<BattleEffectSlot> slot = Take(i);
        Dettach(*slot);
    }
    if (items.empty() && countdown)
    {
        // The id goes back to 0 so that a later PutOn can subscribe again.
        TimeManager::OnUpdateEffects.Remove(countdown);
        countdown = 0;
    }
}

void BattleEffectLinked::ApplyOverTime(float deltaTime)
{
    // A copy kept in a reused buffer: a hit may kill a unit, whose clean-up
    // takes slots out of items while this walks.
    walk.assign(items.begin(), items.end());
    for (const auto& slot : walk)
    {
        // An earlier hit in this same walk may have taken the slot off; a disabled slot is waiting
        // for a place in the stack.
        if (slot->removed || !slot->enabled) continue;
        BattleMonster* unit = slot->target;
        if (!unit) continue;
        // The effect value is a rate, scaled by the tick but by no more than the time left: a
        // value of -10 with a tick of 0.5 and 0.2 left gives -2, so 2 damage.
        const float v = EffectValue(Caster(), unit, ConditionalHitInfo()) * std::min(deltaTime, slot->timeLeft);
        // Comparisons with NaN are false, so without the second test a NaN would end up as a heal.
        if (v < 0 || std::isnan(v))
        {
            unit->Damage(HitInfo::Create(this, unit, std::fabs(v)), false);
        }
        else
        {
            // Skips this slot only. Its time still counts down, so healing missed under silence is
            // lost, not postponed.
            if (unit->IsSilenced() && !ignoreSilence()) continue;
            unit->Heal(HitInfo::Create(this, unit, v));
        }
    }
    // Lets go of the slots, including any removed during the walk, but keeps the capacity for the
    // next tick.
    walk.clear();
}

BattleEffectLinked::ProjectileMap& BattleEffectLinked::Projectiles() const
{
    // The table is static, so all instances with this id share one map; the first use of an id
    // creates it empty.
    return attachedEffectProjectiles[ID()];
}

void BattleEffectLinked::ProjectileOn(BattleMonster& unit)
{
    if (!unit.transform() || rocket().empty()) return;
    ProjectileMap& shown = Projectiles();
    auto it = shown.find(&unit);
    if (it != shown.end())
    {
        // A visual that was taken back from outside no longer counts.
        if (EffectProjectile* visual = it->second.Get(); visual && visual->isOn()) return;
        shown.erase(it);
    }
    // A visual taken back from outside is therefore not replaced while the unit still carries an
    // older slot of this id.
    if (unit.EffectStackByIDCount(ID()) > 0) return;
    EffectProjectile* visual = ObjectPoolSkillEffectProjectile::Instance()->Pool(rocket());
    if (!visual) return;
    visual->PutOn(this, &unit);
    shown[&unit] = visual;
}

void BattleEffectLinked::ProjectileOff(BattleMonster& unit)
{
    if (!unit.transform() || rocket().empty()) return;
    // The leaving slot is still on the unit and counts. With two slots, the first removal sees 2
    // and keeps the visual, the second sees 1 and takes it down.
    if (unit.EffectStackByIDCount(ID()) != 1) return;
    ProjectileMap& shown = Projectiles();
    auto it = shown.find(&unit);
    if (it == shown.end()) return;
    // Read before the erase, since the handle lives in the map entry.
    EffectProjectile* visual = it->second.Get();
    shown.erase(it);
    if (visual && visual->isOn()) visual->PutOff();
}

void BattleEffectLinked::Attach(BattleEffectSlot& slot)
{
    if (!slot.target) return;
    // The visual first, so it sees the unit before it carries the slot.
    ProjectileOn(*slot.target);
    slot.target->AttachPassiveEffect(slot.shared_from_this());
}

void BattleEffectLinked::Dettach(BattleEffectSlot& slot)
{
    if (!slot.target) return;
    // Must come before the detach, because ProjectileOff expects to find this slot still counted
    // on the unit.
    ProjectileOff(*slot.target);
    slot.target->DetachPassiveEffect(slot.shared_from_this());
}

// --- Conditions ---

namespace
{
// A handler of one slot: it runs only while the slot is still on and enabled,
// and holds the slot (and so its effect) while it runs, since a handler that
// ran before it in the same raise may have taken the slot off.
template <typename Call> auto ForSlot(BattleEffectSlot& slot, Call call)
{
    // Weak, because the listener sits in the unit's event and must not keep a finished slot alive.
    return [weak = slot.weak_from_this(), call](auto... args) {
        std::shared_ptr<BattleEffectSlot> held = weak.lock();
        if (!held || held->removed || !held->enabled || !held->effect) return;
        call(static_cast<BattleEffectLinked&>(*held->effect), args...);
    };
}
} // namespace

// Adds one listener per slot and files its id under the slot's address for UnbindCondition. Three
// enabled slots on a unit therefore react three times to one event, each with its own roll.
void BattleEffectLinked::BindCondition(BattleEffectSlot& slot)
{
    BattleMonster* unit = slot.target;
    if (!unit) return;
    Engine::ListenerId id = 0;
    switch (condition())
    {
    case EffectCondition::None:
        return;
    case EffectCondition::OnAttack:
        id = unit->OnAttack.Add(ForSlot(slot, [](BattleEffectLinked& e, HitInfo* hit) { e.OnAttack(hit); }));
        break;
    case EffectCondition::OnHit:
        id = unit->OnHit.Add(ForSlot(slot, [](BattleEffectLinked& e, HitInfo* hit) { e.OnHit(hit); }));
        break;
    case EffectCondition::OnGetHit:
        id = unit->OnGetHit.Add(ForSlot(slot, [](BattleEffectLinked& e, HitInfo* hit) { e.OnGetHit(hit); }));
        break;
    case EffectCondition::OnDeath:
        // Bound to OnPreDeath, so the removal has to go to that event too.
        id = unit->OnPreDeath.Add(ForSlot(slot, [](BattleEffectLinked& e, BattleMonster* u) { e.OnDeath(u); }));
        break;
    case EffectCondition::OnLevelUp:
        id = unit->OnLevelUp.Add(ForSlot(slot, [](BattleEffectLinked& e, BattleMonster* u) { e.OnLevelUp(u); }));
        break;
    case EffectCondition::OnCastSkill:
        id = unit->OnCastSkill.Add(
            ForSlot(slot, [](BattleEffectLinked& e, BattleSkill* skill, CastTarget) { e.OnCastSkill(skill); }));
        break;
    case EffectCondition::OnKill:
        id = unit->OnKill.Add(
            ForSlot(slot, [](BattleEffectLinked& e, BattleMonster* killed, HitInfo* hit) { e.OnKill(killed, hit); }));
        break;
    default:
        Engine::Log::Error(Engine::Format(ConditionNotImplementedText, Data::ToText(condition())));
        return;
    }
    bindings.push_back({&slot, id});
}

// A listener id is only good for the event that gave it, so this switch must pair conditions and
// events exactly as BindCondition does. A new condition needs a case in both. A slot with no
// binding is left alone.
void BattleEffectLinked::UnbindCondition(BattleEffectSlot& slot)
{
    auto it = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& b) { return b.slot == &slot; });
    if (it == bindings.end()) return;
    const Engine::ListenerId id = it->listener;
    bindings.erase(it);
    BattleMonster* unit = slot.target;
    if (!unit) return;
    switch (condition())
    {
    case EffectCondition::OnAttack: unit->OnAttack.Remove(id); break;
    case EffectCondition::OnHit: unit->OnHit.Remove(id); break;
    case EffectCondition::OnGetHit: unit->OnGetHit.Remove(id); break;
    case EffectCondition::OnDeath: unit->OnPreDeath.Remove(id); break;
    case EffectCondition::OnLevelUp: unit->OnLevelUp.Remove(id); break;
    case EffectCondition::OnCastSkill: unit->OnCastSkill.Remove(id); break;
    case EffectCondition::OnKill: unit->OnKill.Remove(id); break;
    default: break;
    }
}

// A roll above the chance stops the trigger: with 0.25, a roll of 0.3 ends here and 0.2 goes on.
// Null means a failed roll or a missing child, and callers stop on either.
BattleEffect* BattleEffectLinked::ChildToFire()
{
    if (Engine::Random::Value() > chanceToExecute()) return nullptr;
    BattleEffect* child = ConditionalEffect().get();
    if (!child) Engine::Log::Error(NoConditionalEffectText);
    return child;
}

namespace
{
BattleSkill* SkillOf(const HitInfo* hit)
{
    return hit && hit->effect ? hit->effect->ParentSkill() : nullptr;
}
} // namespace

void BattleEffectLinked::OnAttack(HitInfo* hit)
{
    if (!hit) return;
    // Rolled before the source test, so a hit from the wrong source uses up a random number too;
    // swapping the two would change the sequence of rolls.
    if (Engine::Random::Value() > chanceToExecute()) return;
    if (!Data::EffectConditionSourceHelper::RightSource(conditionSource(), *this, SkillOf(hit))) return;
    BattleEffect* child = ConditionalEffect().get();
    if (!child)
    {
        Engine::Log::Error(NoConditionalEffectText);
        return;
    }
    // Set before PutOn, since an immediate child reads the hit there to compute its value.
    child->SetConditionalHitInfo(hit);
    // Target means the unit that was hit; otherwise the child goes to this effect's caster, which
    // need not be the unit carrying the slot.
    BattleMonster* on = conditionTarget() == Data::EffectConditionTarget::Target ? hit->target : Caster();
    if (on) child->PutOn(*on, 0);
}

void BattleEffectLinked::OnHit(HitInfo* hit)
{
    // Same roll, source test and choice of unit as an attack; only the event differs.
    OnAttack(hit);
}

void BattleEffectLinked::OnGetHit(HitInfo* hit)
{
    // The hit's effect is needed further down to find who dealt it, so a hit without one is
    // dropped before the roll.
    if (!hit || !hit->effect) return;
    if (Engine::Random::Value() > chanceToExecute()) return;
    if (!Data::EffectConditionSourceInHelper::RightSource(conditionSourceIn(), *this, SkillOf(hit))) return;
    BattleEffect* child = ConditionalEffect().get();
    if (!child)
    {
        Engine::Log::Error(NoConditionalEffectText);
        return;
    }
    child->SetConditionalHitInfo(hit);
    // The direction is reversed from OnAttack: Target here is the caster of the incoming effect,
    // so the child can strike back.
    BattleMonster* on =
        conditionTarget() == Data::EffectConditionTarget::Target ? hit->effect->Caster() : Caster();
    if (on) child->PutOn(*on, 0);
}

void BattleEffectLinked::OnDeath(BattleMonster* unit)
{
    BattleEffect* child = ChildToFire();
    // Goes to the dying unit whatever conditionTarget says; the child then resolves its own target
    // from it. BattleEffectActive::Check lets such a child act even if the unit no longer counts
    // as alive.
    if (child && unit) child->PutOn(*unit, 0);
}

void BattleEffectLinked::OnLevelUp(BattleMonster* unit)
{
    BattleEffect* child = ChildToFire();
    // As with OnDeath, neither conditionTarget nor the source is consulted.
    if (child && unit) child->PutOn(*unit, 0);
}

void BattleEffectLinked::OnCastSkill(BattleSkill* skill)
{
    if (Engine::Random::Value() > chanceToExecute()) return;
    if (!Data::EffectConditionSourceHelper::RightSource(conditionSource(), *this, skill)) return;
    BattleEffect* child = ConditionalEffect().get();
    if (!child)
    {
        Engine::Log::Error(NoConditionalEffectText);
        return;
    }
    BattleMonster* caster = Caster();
    // A cast brings no hit, so Target is whatever the caster is aiming at now. With no such unit
    // the child is not put on.
    BattleMonster* on =
        conditionTarget() == Data::EffectConditionTarget::Target ? (caster ? caster->Target() : nullptr) : caster;
    if (on) child->PutOn(*on, 0);
}

void BattleEffectLinked::OnKill(BattleMonster* killed, HitInfo* hit)
{
    BattleEffect* child = ChildToFire();
    if (!child) return;
    // No source test here: any kill that passes the roll fires the child, with the killing hit as
    // its hit info.
    child->SetConditionalHitInfo(hit);
    BattleMonster* on = conditionTarget() == Data::EffectConditionTarget::Target ? killed : Caster();
    if (on) child->PutOn(*on, 0);
}

// --- The family ---

void BattleEffectPassiveConditional::Attach(BattleEffectSlot& slot)
{
    BattleEffectLinked::Attach(slot);
    // The slot is still disabled at this point, so the listener stays silent until the stacking
    // rule enables it.
    BindCondition(slot);
}

void BattleEffectPassiveConditional::Dettach(BattleEffectSlot& slot)
{
    BattleEffectLinked::Dettach(slot);
    // The listener outlasts the detach for a moment, but Take has already set removed, so ForSlot
    // ignores an event raised in between.
    UnbindCondition(slot);
}

void BattleEffectActiveLinkedConditional::Attach(BattleEffectSlot& slot)
{
    BattleEffectLinked::Attach(slot);
    // Without this the area's slot would sit on the unit and never react.
    BindCondition(slot);
}

void BattleEffectActiveLinkedConditional::Dettach(BattleEffectSlot& slot)
{
    BattleEffectLinked::Dettach(slot);
    UnbindCondition(slot);
}

BattleEffectActiveLinkedTemporal::BattleEffectActiveLinkedTemporal(std::shared_ptr<const Data::Effect> info,
                                                                   BattleSkill* parentSkill, BattleMonster* caster)
    : BattleEffectLinked(std::move(info), parentSkill, caster)
{
    // Asks property() and not info, which was moved into the base. A wrong property is only
    // logged; the effect is still built.
    if (property() == Data::PropertyType::HP) Engine::Log::Error(TemporalHPText);
}

BattleEffectActiveLinkedOverTime::BattleEffectActiveLinkedOverTime(std::shared_ptr<const Data::Effect> info,
                                                                   BattleSkill* parentSkill, BattleMonster* caster)
    : BattleEffectLinked(std::move(info), parentSkill, caster)
{
    // Also just a log: ApplyOverTime does not look at the property, so the value still goes to HP.
    if (property() != Data::PropertyType::HP)
        Engine::Log::Error(std::string(OverTimeNotHPText) + Data::ToText(property()));
}

} // namespace BattleCore
