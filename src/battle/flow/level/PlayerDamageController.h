#pragma once
// Makes the damage of a monster reaching a tower visible and deals it late: a
// pooled marker shows up above the monster, waits, flies to the HUD's HP bar
// and only then hits the player's base with the monster's player damage.
// Clearing the battle before the hit deals nothing. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "foundation/services/TPool.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Camera;
class ParticleSystem;
} // namespace Engine

namespace BattleCore
{
class BattleUnit;
}

namespace Ravik::Battle
{

class PlayerDamageController;

// What the markers need of the HUD's HP bar: the world point they fly to and
// its pulse at a hit.
class IPlayerHPBar
{
  public:
    virtual ~IPlayerHPBar() = default;
    virtual Engine::Vector3 DamageTargetWorldPosition() const = 0;
    virtual void Pulse(float duration, float delay) = 0;
};

// One pooled marker.
class PlayerDamageItem : public Engine::Component
{
  public:
    PlayerDamageItem() = default;
    PlayerDamageItem(const PlayerDamageItem& other);

    // Scene data. Unset, `root` is the marker's first child and `particles`
    // every particle system below the marker, found when it is created.
    Engine::Handle<Engine::Object> root;
    std::vector<Engine::Handle<Engine::ParticleSystem>> particles;
    float durationMonsterScale = 0.3f;
    Engine::Curve curveMonsterScale;
    Engine::Curve scaleCurve;
    Engine::Curve curveZAddition;
    float startDelay = 1;
    float endDelay = 1;
    float duration = 0.5f;
    float barPulseDuration = 0.25f;
    float barPulseDelay = 0;
    Engine::Event<> onDamage;

    // Shows the marker above the unit and starts its wait, flight and hit;
    // the damage and how it meets defence are read from the monster now.
    void Launch(BattleCore::BattleUnit* unit, PlayerDamageController* controller,
                std::function<Engine::Vector3()> getEndPoint);
    // Stops where it is: no hit, no return.
    void ForceReturn();
    // True from launch until the hit.
    bool Flying() const { return launched && !hit; }

    void OnCreate() override;
    void OnDeactivate() override;

    KELVO_RECORD(PlayerDamageItem, KELVO_FIELD(durationMonsterScale), KELVO_FIELD(curveMonsterScale),
                 KELVO_FIELD(scaleCurve), KELVO_FIELD(curveZAddition), KELVO_FIELD(startDelay),
                 KELVO_FIELD(endDelay), KELVO_FIELD(duration), KELVO_FIELD(barPulseDuration),
                 KELVO_FIELD(barPulseDelay))

  private:
    void Hit();
    void Returned();
    // Stops the shrink where it is; ForgetShrink after it ended by itself.
    void StopShrink();
    void ForgetShrink();

    Engine::Object* trans = nullptr;
    PlayerDamageController* owner = nullptr;
    Engine::TweenHandle ftScale;
    // The unit the shrink scales, while it has not been disposed.
    Engine::Handle<BattleCore::BattleUnit> shrinking;
    Engine::ListenerId shrinkDisposeListener = 0;
    Engine::TweenHandle ftFly;
    int32_t idDelay = -1;
    float damage = 0;
    bool ignoreDefence = false;
    bool launched = false;
    bool hit = false;
};

class PlayerDamageController : public Engine::Component
{
  public:
    PlayerDamageController() = default;
    PlayerDamageController(const PlayerDamageController& other);

    // Scene data: the markers, the HUD camera and the battle camera, the bar
    // the markers fly to (a component implementing IPlayerHPBar) and an offset
    // added to its target point.
    Engine::Handle<Kelvo::TPool> pool;
    Engine::Handle<Engine::Camera> camera2D;
    Engine::Handle<Engine::Camera> camera3D;
    Engine::Handle<Engine::Component> hpBar;
    Engine::Vector3 worldPositionOffset;
    // From data: the marker template a pool is made of when none is set.
    std::string markerTemplate;

    const std::vector<PlayerDamageItem*>& ActiveItems() const { return activeItems; }

    // Stops every marker, last first, without damage (the scene goes next).
    void ReturnAll();
    void PulseHPBar(float duration, float delay);
    // The battle-camera world point the markers fly to; converted again only
    // when the bar's point moved.
    Engine::Vector3 GetTargetPoint();
    void ReturnItem(PlayerDamageItem* item);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(PlayerDamageController, KELVO_FIELD(worldPositionOffset), KELVO_FIELD(markerTemplate))

  private:
    void MonsterReachedTower(BattleCore::BattleUnit* unit);
    IPlayerHPBar* Bar() const;

    Engine::ListenerId reachedListener = 0;
    Engine::Vector3 lastDamageTargetWorldPosition;
    Engine::Vector3 lastEndPoint;
    std::vector<PlayerDamageItem*> activeItems;
};

} // namespace Ravik::Battle
