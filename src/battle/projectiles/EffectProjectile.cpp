/*
 * Shows a visual on a unit for as long as a timed effect lasts. PutOn records the effect and unit,
 * subscribes to the effect tick and places the visual; PutOff undoes the subscription and hands
 * the object to its pool. The listener id in tick links the two and is 0 while not subscribed.
 */
#include "battle/projectiles/EffectProjectile.h"

#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/unit/BattleUnit.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

EffectProjectile::~EffectProjectile() { Unsubscribe(); }

BattleMonster* EffectProjectile::target() const { return targetUnit.Get(); }

void EffectProjectile::PutOn(BattleEffect* shown, BattleMonster* unit)
{
    shownEffect = shown;
    targetUnit = unit;
    on = true;
    // A second PutOn without PutOff would otherwise overwrite the first listener's id, which could
    // then no longer be removed.
    Unsubscribe();
    TimeManager::Subscribe<&EffectProjectile::tick, &EffectProjectile::OnEffectUpdate>(
        TimeManager::OnUpdateEffects, *this);
    Place();
    Engine::Object* self = GetObject();
    self->SetLocalRotation(Engine::Quaternion::Identity());
    self->SetLocalScale(Engine::Vector3::One());
}

void EffectProjectile::Place()
{
    const Data::EffectProjectilePosition where =
        shownEffect ? shownEffect->rocketPosition() : Data::EffectProjectilePosition::Custom;
    // Also taken when no effect is given.
    if (where == Data::EffectProjectilePosition::Custom) return;
    BattleMonster* unit = targetUnit.Get();
    if (!unit) return;
    BattleUnit* body = unit->Behaviour();
    // A unit without a scene unit's anchors carries the visual on its own object.
    Engine::Object* anchor = body ? (where == Data::EffectProjectilePosition::Top ? body->TransformEffectsTop()
                                                                                 : body->TransformEffectsBottom())
                                  : nullptr;
    if (!anchor) anchor = unit->transform();
    if (!anchor) return;
    Engine::Object* self = GetObject();
    self->SetParent(anchor, false);
    // With Extents().y of 1.5, Center sits 1.5 above the bottom anchor; Bottom and Top sit at 0.
    const float up = where == Data::EffectProjectilePosition::Center && body ? body->Extents().y : 0;
    self->SetLocalPosition(Engine::Vector3::Up() * up);
}

void EffectProjectile::PutOff()
{
    on = false;
    // Before the push, so a stored visual gets no ticks.
    Unsubscribe();
    ObjectPoolSkillEffectProjectile::Instance()->Push(this);
}

void EffectProjectile::Unsubscribe()
{
    if (tick != 0) TimeManager::OnUpdateEffects.Remove(tick);
    tick = 0;
}

} // namespace BattleCore
