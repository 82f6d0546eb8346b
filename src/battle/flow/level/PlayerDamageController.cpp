/*
 * Turns each monster arrival that finds a free marker into a delayed hit on the player's base. The
 * controller listens to the static lane event, pulls an item from its pool, lists it in
 * activeItems and calls Launch. From there the item runs on tweens and one delayed call, from
 * Launch to Hit to Returned, and ends in the controller's ReturnItem, which unlists it and pushes
 * it back. During the flight it asks the controller for the target point at each step. ForceReturn
 * cuts this chain at any stage.
 */
#include "battle/flow/level/PlayerDamageController.h"

#include <algorithm>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/hud/CanvasPlayHPBar.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "foundation/services/Invoker.h"
#include "foundation/services/R.h"
#include "foundation/services/ResourceManager.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace Ravik::Battle
{

namespace
{
// The HUD point comes into the battle camera's world this far behind its plane.
constexpr float EndPointDepth = -10.0f;
} // namespace

// --- PlayerDamageItem ---

PlayerDamageItem::PlayerDamageItem(const PlayerDamageItem& other)
    : Component(other), root(other.root), particles(other.particles),
      durationMonsterScale(other.durationMonsterScale), curveMonsterScale(other.curveMonsterScale),
      scaleCurve(other.scaleCurve), curveZAddition(other.curveZAddition), startDelay(other.startDelay),
      endDelay(other.endDelay), duration(other.duration), barPulseDuration(other.barPulseDuration),
      barPulseDelay(other.barPulseDelay)
{
}

// Fills in only what the scene left unset, so assigned parts win. The search for particle systems
// includes inactive children, since the visible part may be switched off. Only `root` is hidden,
// not the marker's own object, which Launch still moves and scales.
void PlayerDamageItem::OnCreate()
{
    trans = GetObject();
    if (!root && trans->ChildCount() > 0) root = Engine::Handle<Engine::Object>(trans->Child(0));
    if (particles.empty())
        for (Engine::ParticleSystem* system : trans->GetComponentsInChildren<Engine::ParticleSystem>(true))
            particles.emplace_back(system);
    if (Engine::Object* shown = root.Get()) shown->SetActive(false);
}

void PlayerDamageItem::Launch(BattleCore::BattleUnit* unit, PlayerDamageController* controller,
                              std::function<Engine::Vector3()> getEndPoint)
{
    owner = controller;
    launched = true;
    hit = false;
    // The flight starts one unit above the monster's position, and this value is captured once:
    // the unit may move or be reused without bending the path.
    const Engine::Vector3 start = unit->GetObject()->Position() + Engine::Vector3(0, 1, 0);
    const BattleCore::BattleMonster* monster = unit->Brain();
    damage = monster ? monster->ArrivalDamage() : 0.0f;
    const auto definition = monster ? monster->info() : nullptr;
    ignoreDefence = definition && definition->manaDamageIgnoreDefence;
    trans->SetPosition(start);

    // The unit goes back to its pool when it is disposed, and the pool may
    // hand it out again before the shrink ends: the shrink stops there.
    StopShrink();
    shrinking = Engine::Handle<BattleCore::BattleUnit>(unit);
    shrinkDisposeListener = unit->OnDispozed.Add([this](bool) { StopShrink(); });
    // Each step multiplies a unit scale by the curve, so a curve value of 0.5 sets (0.5, 0.5,
    // 0.5). The unit is looked up through its handle every time because it can vanish while the
    // marker lives on.
    ftScale = Engine::Tween::To(0, 1, durationMonsterScale,
                                [this](double t)
                                {
                                    if (BattleCore::BattleUnit* u = shrinking.Get())
                                        u->GetObject()->SetLocalScale(Engine::Vector3(1, 1, 1) *
                                                                      curveMonsterScale.Evaluate(static_cast<float>(t)));
                                });
    ftScale.OnComplete([this] { ForgetShrink(); });
    if (Engine::Object* shown = root.Get()) shown->SetActive(true);
    for (const auto& system : particles)
        if (Engine::ParticleSystem* s = system.Get()) s->Play(true);

    // The end point is asked for at every step, so the flight follows a bar that moves. The
    // position is a straight blend plus a depth offset: from (0, 1, 0) to (4, 5, -10), t = 0.5
    // gives (2, 3, -5), and a curve value of 2 there lifts z to -3. Only the blend clamps t; the
    // curves get it as it comes.
    ftFly = Engine::Tween::To(0, 1, duration,
                              [this, start, getEndPoint](double value)
                              {
                                  const float t = static_cast<float>(value);
                                  Engine::Vector3 p = Engine::Vector3::Lerp(start, getEndPoint(), Engine::Math::Clamp01(t));
                                  p.z += curveZAddition.Evaluate(t);
                                  trans->SetPosition(p);
                                  trans->SetLocalScale(Engine::Vector3(1, 1, 1) * scaleCurve.Evaluate(t));
                              });
    // With the default values the hit comes 1 + 0.5 = 1.5 seconds after launch, and the return one
    // further second later.
    ftFly.SetDelay(startDelay).OnComplete([this] { Hit(); });
}

// Runs when the flight completes. The pulse, the particle stop and onDamage happen even when
// damage is ignored or no base exists; only the damage itself depends on those. It uses the values
// stored by Launch, so the monster need not exist any more.
void PlayerDamageItem::Hit()
{
    hit = true;
    if (owner) owner->PulseHPBar(barPulseDuration, barPulseDelay);
    // Only emission stops: particles already in the air live out their time while the root stays
    // visible for endDelay.
    for (const auto& system : particles)
        if (Engine::ParticleSystem* s = system.Get()) s->Stop(true, Engine::ParticleStopBehavior::StopEmitting);
    if (!R::BattleIgnoreDamage())
        if (BattleCore::PlayerController* player = BattleCore::PlayerController::Instance())
            if (BattleCore::BattleMonster* base = player->unit ? player->unit->Brain() : nullptr)
                base->Damage(damage, ignoreDefence);
    onDamage.Raise();
    if (Kelvo::InvokerRuntime* invoker = Kelvo::Invoker::runtime())
        idDelay = invoker->Invoke([this] { Returned(); }, endDelay);
}

// The call has fired, so its id is cleared before anything else and a later ForceReturn has
// nothing to cancel. Handing the item back comes last, because from then on the pool may give it
// to another monster.
void PlayerDamageItem::Returned()
{
    idDelay = -1;
    ftFly = {};
    launched = false;
    if (Engine::Object* shown = root.Get()) shown->SetActive(false);
    if (owner) owner->ReturnItem(this);
}

void PlayerDamageItem::ForgetShrink()
{
    ftScale = {};
    // The listener has to go while the handle still names the unit. Left in place, it would stop
    // the shrink of a later launch when this old unit is disposed.
    if (BattleCore::BattleUnit* u = shrinking.Get()) u->OnDispozed.Remove(shrinkDisposeListener);
    shrinkDisposeListener = 0;
    shrinking = {};
}

void PlayerDamageItem::StopShrink()
{
    ftScale.Kill();
    ForgetShrink();
}

void PlayerDamageItem::ForceReturn()
{
    StopShrink();
    ftFly.Kill();
    ftFly = {};
    // An id is held only between Hit and Returned; -1 means none is pending, and 0 counts as a
    // valid id.
    if (idDelay >= 0)
        if (Kelvo::InvokerRuntime* invoker = Kelvo::Invoker::runtime()) invoker->CancelInvoke(idDelay);
    idDelay = -1;
    launched = false;
}

void PlayerDamageItem::OnDeactivate()
{
    ForceReturn();
}

// --- PlayerDamageController ---

PlayerDamageController::PlayerDamageController(const PlayerDamageController& other)
    : Component(other), pool(other.pool), camera2D(other.camera2D), camera3D(other.camera3D), hpBar(other.hpBar),
      worldPositionOffset(other.worldPositionOffset), markerTemplate(other.markerTemplate)
{
}

// The scene's handle holds a plain component, so the cast finds out whether it is a bar; an empty
// handle or another kind of component falls through to the HUD. The result is looked up on each
// call and may be null, which callers check.
IPlayerHPBar* PlayerDamageController::Bar() const
{
    if (IPlayerHPBar* bar = dynamic_cast<IPlayerHPBar*>(hpBar.Get())) return bar;
    // Unset in the scene: the HUD's HP bar.
    const LevelPlayController* battle = LevelPlayController::Current();
    const UI::CanvasPlay* hud = battle ? battle->canvasPlay.Get() : nullptr;
    return hud ? hud->HPBar() : nullptr;
}

void PlayerDamageController::OnActivate()
{
    // A pool is built only when none is set, a template is named and this object is not itself a
    // template. The handle stays set afterwards, so a second activation reuses the pool.
    if (!pool && !markerTemplate.empty() && !GetObject()->IsTemplate())
        if (Engine::Object* sample = Kelvo::ResourceManager::Instantiate(markerTemplate, Kelvo::ResourceType::MiscTemplate))
        {
            sample->SetParent(GetObject(), false);
            // The first copy is the pool's sample and its first marker.
            Kelvo::TPool* markers = GetObject()->AddComponent<Kelvo::TPool>();
            markers->sample = Engine::Handle<Engine::Object>(sample);
            markers->Initialize();
            pool = Engine::Handle<Kelvo::TPool>(markers);
        }
    lastDamageTargetWorldPosition = Engine::Vector3();
    lastEndPoint = Engine::Vector3();
    // A nonzero id means already subscribed. Adding a second listener would launch two markers,
    // and deal the damage twice, for one monster.
    if (!reachedListener)
        reachedListener = BattleCore::LaneController::OnMonsterReachedTower.Add(
            [this](BattleCore::BattleUnit* unit) { MonsterReachedTower(unit); });
}

void PlayerDamageController::OnDeactivate()
{
    BattleCore::LaneController::OnMonsterReachedTower.Remove(reachedListener);
    reachedListener = 0;
}

// The event is static and can outlive this object, so the lambda holding `this` has to be removed
// here too.
void PlayerDamageController::OnDestroyed()
{
    OnDeactivate();
}

// The damage travels with the marker: with no unit, no pool or no item to pull, the arrival deals
// nothing here.
void PlayerDamageController::MonsterReachedTower(BattleCore::BattleUnit* unit)
{
    Kelvo::TPool* markers = pool.Get();
    if (!unit || !markers) return;
    PlayerDamageItem* item = markers->Pull<PlayerDamageItem>();
    if (!item) return;
    activeItems.push_back(item);
    item->Launch(unit, this, [this] { return GetTargetPoint(); });
}

// Carries the bar's point from the HUD camera's view into the battle camera's world, keeping its
// place on the screen. The result is cached against the offset target point. If either camera is
// missing, the point is used unconverted.
Engine::Vector3 PlayerDamageController::GetTargetPoint()
{
    const IPlayerHPBar* bar = Bar();
    const Engine::Vector3 p = (bar ? bar->DamageTargetWorldPosition() : Engine::Vector3()) + worldPositionOffset;
    if (!(p == lastDamageTargetWorldPosition))
    {
        lastDamageTargetWorldPosition = p;
        // Scene data reaches only objects below this one: without handles of
        // their own, the markers use the cameras the battle publishes.
        const Engine::Camera* hud = camera2D.Get() ? camera2D.Get() : BattleCamera2D::Camera();
        const Engine::Camera* battle = camera3D.Get() ? camera3D.Get() : BattleCamera3D::Camera();
        if (hud && battle)
        {
            Engine::Vector3 viewport = hud->WorldToViewportPoint(p);
            // The depth measured by the HUD camera means nothing to the battle camera, so it is
            // replaced; x and y carry over.
            viewport.z = EndPointDepth;
            lastEndPoint = battle->ViewportToWorldPoint(viewport);
        }
        else
            lastEndPoint = p;
    }
    return lastEndPoint;
}

void PlayerDamageController::PulseHPBar(float duration, float delay)
{
    if (IPlayerHPBar* bar = Bar()) bar->Pulse(duration, delay);
}

void PlayerDamageController::ReturnItem(PlayerDamageItem* item)
{
    activeItems.erase(std::remove(activeItems.begin(), activeItems.end(), item), activeItems.end());
    if (Kelvo::TPool* markers = pool.Get()) markers->Push(item->GetObject());
}

// ForceReturn leaves activeItems alone, so the iterators stay valid through the loop.
void PlayerDamageController::ReturnAll()
{
    for (auto it = activeItems.rbegin(); it != activeItems.rend(); ++it)
        (*it)->ForceReturn();
}

} // namespace Ravik::Battle
