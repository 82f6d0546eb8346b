/*
 * Cast handlers for cards played on a tower: each runs the base launch first, then acts on the
 * launch target through the skill's effects, the tower's scale or a flag on its AI. A cast that
 * ends itself does so through one delayed call, LaunchEnd followed by Return, so clean-up belongs
 * in LaunchEnd. The quad damage card alone spans two steps: LaunchStart arms the tower and
 * listens, and OnTowerLaunch disarms it at the shot and schedules the end. Towers and nodes are
 * held by handles, which are tested at each use because the object may be gone by then.
 */
#include "battle/abilities/towers/TowerCards.h"

#include <algorithm>

#include "battle/abilities/towers/ProjectileParameters.h"
#include "battle/abilities/towers/TowerShotSupport.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "config/battle/PropertyEnums.h"
#include "config/battle/SynergyEnums.h"
#include "config/battle/SynergyItem.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Ravik::Battle::Abilities
{

using BattleCore::BattleMonster;
using BattleCore::BattleSkill;

namespace
{
using TowerShot::SetActive;
float BattleTime() { return static_cast<float>(Engine::Time::TimeSinceStart()); }


using QuadParameters = ProjectileParameters<Orlun_TowerQuadDamage>;
const QuadParameters::Table& QuadTable()
{
    // Registering and declaring both read this one table, so a key cannot be bound to different
    // fields in the two places.
    static const QuadParameters::Table table = {
        {Orlun_TowerQuadDamage::DamageAmplifierKey, &Orlun_TowerQuadDamage::damageAmplifier},
    };
    return table;
}

// The card's effects on the tower under the skill's own cast id, or off again.
void PutOn(BattleSkill* skill, BattleMonster* tower)
{
    if (skill && tower) skill->PutOn_NoneCollisionBasedEffects(tower);
}
} // namespace

// --- Quad damage ---

Orlun_TowerQuadDamage::~Orlun_TowerQuadDamage() { Unsubscribe(); }

void Orlun_TowerQuadDamage::RegisterParameters() { QuadParameters::Register(ComponentName, QuadTable()); }

void Orlun_TowerQuadDamage::DeclareParameters(ParameterFields& fields)
{
    QuadParameters::Declare(QuadTable(), *this, fields);
}

void Orlun_TowerQuadDamage::OnCreate()
{
    SkillCastProjectile::OnCreate();
    // An empty path leaves the handle null, and SetActive then does nothing.
    vfxNode = TowerShot::Child(*GetObject(), vfx);
    SetActive(vfxNode.Get(), false);
}

void Orlun_TowerQuadDamage::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    startTime = BattleTime();
    BattleSkill* card = skill();
    BattleMonster* target = this->target();
    if (!card || !target) return;
    // The card's synergies carry its factor into the tower's next shot. The
    // items belong to the card's definition: every cast of the card writes
    // the same factor.
    for (int32_t i = 0; i < card->EffectsCount(); ++i)
    {
        const BattleCore::BattleEffect& effect = card->EffectByIndex(i);
        if (effect.property() != Data::PropertyType::Synergy) continue;
        for (const Data::SynergyItem& item : effect.Synergies())
            if (item.Mode() == Data::SynergyMode::SkillParameter && item.RocketParameter() == proxyProjectileParamName)
                const_cast<Data::SynergyItem&>(item).Inject(Data::SynergyItem::BoxedValue(damageAmplifier));
    }
    // Comes after the loop, so the items already hold the factor when the effects reach the tower.
    PutOn(card, target);
    // Off the tower it was added to, before tower names the new one.
    Unsubscribe();
    tower = target;
    // Subscribed before the cooldown reset and the AI run below, so a shot launched from within
    // either of them is still heard.
    launchListener = target->OnSkillProjectileLaunchInitialized.Add(
        [this](BattleCore::SkillCastProjectile* projectile) { OnTowerLaunch(projectile); });
    if (BattleSkill* main = target->SkillMain()) main->ForceResetCooldown();
    if (Engine::Object* body = target->transform())
    {
        if (auto* skin = body->GetComponentInChildren<BattleCore::BattleUnitSkin3D>())
            if (Engine::Animator* animator = skin->anim()) animator->SetTrigger(InstantResetTrigger);
        if (auto* ai = body->GetComponent<BattleCore::BattleUnitAIHelper>()) ai->ForceAIUpdate();
    }
    SetActive(vfxNode.Get(), true);
}

void Orlun_TowerQuadDamage::OnTowerLaunch(BattleCore::SkillCastProjectile* projectile)
{
    // Launches of the tower's other skills are passed over and leave the listener in place.
    if (!projectile || !projectile->skill() || !projectile->skill()->IsMain()) return;
    // Dropped at the first Main shot so that later ones cannot schedule the end again. The tower
    // handle stays set, as the next line needs it to take the effects off.
    Unsubscribe();
    if (BattleSkill* card = skill(); card && tower.Get()) card->PutOff_NoneCollisionBasedEffects(tower.Get());
    // Time is counted from the cast: with a life span of 3 s, a shot after 1.2 s leaves 1.8 s, and
    // one after 4 s is clamped to 0.
    const float left = std::max(0.0f, RocketLifeSpan() - (BattleTime() - startTime));
    Invoke(LaunchEndCall, left, [this] {
        LaunchEnd();
        Return();
    });
}

void Orlun_TowerQuadDamage::Unsubscribe()
{
    // If the tower is gone there is nothing to remove from and only the id is forgotten. Id 0
    // means no listener, so repeated calls do no harm.
    if (BattleMonster* t = tower.Get(); t && launchListener) t->OnSkillProjectileLaunchInitialized.Remove(launchListener);
    launchListener = 0;
}

void Orlun_TowerQuadDamage::LaunchEnd()
{
    // Must come before the handle is reset, since the removal goes through the tower.
    Unsubscribe();
    tower.Reset();
    SetActive(vfxNode.Get(), false);
    SkillCastProjectile::LaunchEnd();
}

// --- Power ---

void Orlun_TowerPower::OnCreate()
{
    SkillCastProjectile::OnCreate();
    hammer = TowerShot::Child(*GetObject(), hammer3D);
    proxy = TowerShot::Child(*GetObject(), targetProxy);
    SetActive(hammer.Get(), false);
}

void Orlun_TowerPower::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    BattleMonster* t = target();
    // Kept for OnFrame, which copies nothing while this is null.
    transTarget = t ? t->transform() : nullptr;
    SetActive(hammer.Get(), true);
    if (auto* animator = GetComponent<Engine::Animator>()) animator->SetTrigger(BlowTrigger);
    Invoke(Orlun_TowerQuadDamage::LaunchEndCall, RocketLifeSpan(), [this] {
        LaunchEnd();
        Return();
    });
}

void Orlun_TowerPower::OnFrame()
{
    Engine::Object* tower = transTarget.Get();
    const Engine::Object* node = proxy.Get();
    // The proxy's scale replaces the tower's and is not multiplied into it: a proxy at 1.2 sets
    // the tower to 1.2.
    if (tower && node && InProgress()) tower->SetLocalScale(node->LocalScale());
}

void Orlun_TowerPower::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == ApplyEffectsEvent) ApplyEffects();
}

void Orlun_TowerPower::ApplyEffects()
{
    // A blow event that arrives when the launch is no longer in progress puts nothing on.
    if (InProgress()) PutOn(skill(), target());
}

void Orlun_TowerPower::LaunchEnd()
{
    SetActive(hammer.Get(), false);
    transTarget.Reset();
    SkillCastProjectile::LaunchEnd();
}

// --- Frenzy ---

void Orlun_TowerFrenzy::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    PutOn(skill(), target());
    Invoke(Orlun_TowerQuadDamage::LaunchEndCall, RocketLifeSpan(), [this] {
        LaunchEnd();
        Return();
    });
}

// --- Turn ---

void Orlun_TowerTurn::LaunchStart()
{
    SkillCastProjectile::LaunchStart();
    // The helper is looked up among the parents, so the object must already be attached to the
    // tower here. The handle is kept so that LaunchEnd clears the flag on the same helper.
    helper = GetComponentInParent<BattleCore::BattleUnitAIHelper>();
    if (BattleCore::BattleUnitAIHelper* h = helper.Get()) h->HasTowerTurnEffect = true;
}

void Orlun_TowerTurn::LaunchEnd()
{
    if (BattleCore::BattleUnitAIHelper* h = helper.Get()) h->HasTowerTurnEffect = false;
    helper.Reset();
    SkillCastProjectile::LaunchEnd();
}

} // namespace Ravik::Battle::Abilities
