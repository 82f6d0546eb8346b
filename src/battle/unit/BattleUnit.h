#pragma once
// The scene unit: the object of the unit template "monster" that embodies one
// BattleMonster (its Brain) in a battle: the player, each tower, every
// monster, boss and summon. It owns the unit's view and movement (skin,
// navigation, HP bar, shadow, targeting ring, floating numbers, the marker of
// a picked skill), turns the brain's events into visuals, moves the unit,
// performs push and pull hops, and on death fades the shadow, dissolves the
// skin and returns itself to the unit pool.
//
// Several parties may hide the HP bar, shadow, numbers or effect anchors, lock
// the position or mark the unit busy at once: each pairs a Set...(true) with a
// Set...(false), and the request holds while any is outstanding.
//
// From data: the anchors, canvases, sprites and the skin override are paths
// of objects below the unit (resolved once, on first need); the numbers and
// the navigation are found on the unit. Timings run on game time, except the
// target highlight, which runs on unscaled time.
//
// Casts start here (cooldown and mana through the brain) and are released by
// the cast animation's events; a slot without a cast animation, or whose mask
// names no clip, releases at once. A cast asked for while the unit casts is
// queued (not the Main skill) and decided on its first free frame: a ready,
// non-Main skill it can pay for is cast at what the queuing call aimed at,
// while that is still there; anything else is dropped.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/pools/PoolMember.h"
#include "battle/skin/ISkin3DInfo.h"
#include "config/Monster.h"
#include "config/enums/AnimationEventType.h"
#include "config/enums/AnimationType.h"
#include "config/enums/Lane.h"
#include "config/enums/TeamMember.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "foundation/services/ResourceValue.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Canvas;
class Image;
class SpriteRenderer;
class MaterialPropertyBlock;
} // namespace Engine

namespace BattleCore
{

class BattleEffectSummon;
class BattleMonster;
class BattleSkill;
class BattleUnitNavigation;
class BattleUnitNumbersUI;
class BattleUnitSkin3D;
class BattleUnitSkin3DMaterialsHandler;
class HitInfo;
class LaneController;
class SkillTargetingProjectile;

enum class QueuedActionType : int32_t
{
    None = 0,
    Move = 1,
    Cast = 2,
};

// The one action waiting until the unit is free. A new request sets the type
// and its own fields and leaves the others as they were.
class QueuedAction
{
  public:
    QueuedActionType type = QueuedActionType::None;
    Engine::Vector3 moveDestination;
    std::string castSkillID;
    Engine::Vector3 castTargetPoint;
    Engine::Handle<BattleMonster> castTargetMonster;
};

class BattleUnit : public Engine::Component, public PoolMember, public ISkin3DInfo
{
  public:
    // {0} has-target flag, {1} targeting, {2} skill id.
    static constexpr const char* CastNoTargetText = "BattleUnit.CastSelectedSkill({2}) has target:[{0}], skill_targeting:[{1}]";
    static constexpr const char* ZeroAnimationsText = "Zero animations on skill[{0}].";
    static constexpr const char* NoMaterialHandlerText = "Skin[{0}] does NOT have material handler script.";
    static constexpr const char* PositionToCastErrorText = "BattleUnit.GetPositionToCastOnTarget Error!";
    static constexpr const char* DissolveAmountName = "_DissolveAmount";
    static constexpr const char* GetHitEdgeName = "Vector1_GJD1RT65";
    static constexpr const char* TargetEdgeName = "Vector1_AF5A4312";
    // The delayed call of a skin without materials handler.
    static constexpr const char* DisposeCallName = "Dispose";
    static constexpr double LateDisposeDelay = 2.05;
    static constexpr float DissolveDefaultDuration = 2.5f;
    static constexpr float DissolveDelay = 0.5f;
    // The dissolve runs from this far above the skin's bounds to this far below.
    static constexpr float DissolveMargin = 0.5f;
    // A hop lasts its distance times this, within the two bounds.
    static constexpr float HopSecondsPerUnit = 0.25f;
    static constexpr float HopMinDuration = 0.3f;
    static constexpr float HopMaxDuration = 1.5f;
    // The part of the hop after which the unit turns toward its origin.
    static constexpr float HopTurnFraction = 0.25f;
    // Closer than this to a hop's destination is already there.
    static constexpr float HopSameSpot = 0.00001f;
    // Numbers float this far above the skin's height.
    static constexpr float NumbersHeightOffset = 0.1f;
    // A number is shown only for values above this.
    static constexpr float NumberThreshold = 0.5f;

    static int32_t materialDissolveAmmount();
    static int32_t materialGetHitEdge();
    static int32_t materialTargetEdge();

    BattleUnit();
    BattleUnit(const BattleUnit& other);
    ~BattleUnit() override;

    // --- Template fields (paths are relative to the unit's object) ---
    std::string transformCameraOriented;
    std::string transformCameraOrientedTop;
    std::string transformEffectsTop;
    std::string transformEffectsBottom;
    // Objects holding the outer and inner Canvas and the fill Image.
    std::string canvasHPBar;
    std::string canvasHPBarInner;
    std::string hpBarFill;
    // Objects holding the shadow's and the targeting ring's SpriteRenderer.
    std::string shadowTransform;
    std::string targetingTransform;
    // A skin placed on the template, used instead of a pooled one (empty: none).
    std::string skinOverride;
    float getHitDuration = 0.1f;
    Engine::Curve getHitCurve;
    float highlightDuration = 0.25f;
    float highlightMinValue = 0;
    float highlightMaxValue = 1;
    float shadowAlphaMax = 0.7f;
    bool autoInit = false;
    Kelvo::ResourceValue monsterID{Kelvo::ResourceType::Monster, true};
    Data::TeamMember team = Data::TeamMember::Player;

    // --- Events ---
    Engine::Event<> OnInitialized;
    // died: the brain was no longer alive when the unit was disposed.
    Engine::Event<bool> OnDispozed;
    // Any unit's disposal, its brain still readable (after its own OnDispozed).
    static inline Engine::Event<BattleUnit*> OnAnyDispozed;
    static inline Engine::Event<BattleUnit*> OnBattleUnitInitialized;
    static inline Engine::Event<BattleUnit*> OnBattleUnitTapped;
    // Every initialised unit, in initialisation order.
    static inline std::vector<BattleUnit*> units;

    // --- Lifecycle and placement ---
    // Builds a new brain and brings the unit to life; a unit already
    // initialised is returned unchanged.
    BattleUnit* Initialize(std::shared_ptr<const Data::Monster> monster, Data::TeamMember team, int32_t level,
                           BattleMonster* parent, BattleEffectSummon* summonEffect, float lifeSpan);
    // Back to the pool with every pending call and tween stopped; nothing
    // when not initialised.
    void Dispose();
    // Every unit of `units`, last first.
    static void DisposeAll();
    void SkinLoad();
    void SkinUnload();
    // The lane's controller of the current level (none without a battle scene
    // or a match).
    void SetLane(Lane value);

    // --- Movement ---
    void MoveTo(Engine::Vector3 destination);
    void StopMoving();
    // The push or pull hop; ignored without a living brain or onto its own spot.
    void PositionAlteration(Engine::Vector3 destination, bool syncRotationOnLanding);

    // --- Casting ---
    // An automatic cast: while casting a non-Main skill is queued and the Main
    // skill dropped; a skill that needs a target the brain lacks is logged and
    // not cast.
    void CastSkill(BattleSkill* skill);
    // A cast on a unit / on a ground point; queued or dropped while casting
    // as the automatic form.
    void CastSkill(BattleSkill* skill, BattleUnit* target, bool ignoreRotation);
    void CastSkill(BattleSkill* skill, Engine::Vector3 point, bool ignoreRotation);
    // The Main skill, when the brain may attack its target and the unit is free to.
    void UseSkillMain();
    // The point castRange short of the skill's target (the target point for a
    // Point skill), or the unit's own position when in range; the zero vector
    // (logged) on failure.
    Engine::Vector3 GetPositionToCastOnTarget(BattleSkill* skill) const;
    bool SkillInRange(BattleSkill* skill) const;
    float GetAttackRange() const;
    bool ReadyToHit() const;
    bool MainSkillInRange() const;
    Engine::Vector3 PositionToAttackTarget() const;

    // --- Aiming ---
    void TargetingOnHover(Engine::Vector3 point);
    void OnSkillPickedHover(Engine::Vector3 point) { TargetingOnHover(point); }

    // --- Visual requests ---
    bool ForceHideHealthUI() const { return forceHideHealthUI != 0; }
    void SetForceHideHealthUI(bool value);
    bool ForceHideShadow() const { return forceHideShadow != 0; }
    void SetForceHideShadow(bool value);
    bool ForceHideNumbers() const { return forceHideNumbers != 0; }
    void SetForceHideNumbers(bool value);
    bool ForceHideEffects() const { return forceHideEffects != 0; }
    void SetForceHideEffects(bool value);
    bool ForceLockPosition() const { return forceLockPosition != 0; }
    void SetForceLockPosition(bool value);
    bool ForceBusy() const { return forceBusy != 0; }
    void SetForceBusy(bool value);
    void SetTargeted(bool yes);
    // Shadow opacity = shadowAlphaMax x value.
    void SetShadowAlpha(float value);
    // Shadow scale = the definition's shadowRadius x value.
    void SetShadowScaleMultiply(float value);
    void SimmulateAttack();

    // --- Reads ---
    Engine::Object* Trans() const { return GetObject(); }
    BattleMonster* Brain() const { return brain.get(); }
    BattleUnitSkin3D* Skin() const;
    BattleUnitNavigation* Navigation() const;
    BattleUnitNumbersUI* NumbersUI() const;
    Engine::Object* TransformCameraOriented() const;
    Engine::Object* TransformCameraOrientedTop() const;
    Engine::Object* TransformEffectsTop() const;
    Engine::Object* TransformEffectsBottom() const;
    Engine::Canvas* CanvasHPBar() const;
    Engine::Canvas* CanvasHPBarInner() const;
    Engine::Image* HPBarFill() const;
    Engine::SpriteRenderer* ShadowSpriteRenderer() const;
    Engine::SpriteRenderer* TargetingSpriteRenderer() const;
    Engine::Vector3 Extents() const { return extents; }
    bool IsTargeted() const { return isTargeted; }
    Lane GetLaneFlag() const { return lane; }
    LaneController* GetLaneController() const;
    BattleSkill* skillInUse() const { return skillUsed; }
    bool BeingPushedOrPulled() const { return beingPushedOrPulled; }
    bool Initialized() const { return initialized; }
    float LifeSpan() const { return lifeSpan; }
    float ShadowScaleMultiplier() const { return shadowScaleMultiplier; }
    QueuedActionType ActionTypeInQueue() const { return queuedAction.type; }
    const QueuedAction& Queued() const { return queuedAction; }
    // The skin's spawn bone, or the unit's own transform without one.
    Engine::Object* SpownBone() const;
    // The scene unit of the brain's parent, or none.
    BattleUnit* Parent() const;
    Engine::Vector3 ChestPosition() const;
    // A position-lock request, a brain that cannot move, or a skin neither
    // idle nor walking.
    bool LockedPosition() const;
    // No busy request, a skin, a brain that can attack, a skin idle or walking.
    bool IsFreeToCastMainSkill() const;
    bool FreeToCastPickedSkill() const { return IsFreeToCastMainSkill(); }
    // The skin casts or plays a custom clip, or a hop is running.
    bool IsCasting() const;
    bool WaitingForTargeting() const;
    AnimationType AnimState() const;
    SkillTargetingProjectile* Targeting() const;
    // When the distance to point exceeds the definition's radius, the point
    // that far toward it; otherwise the point itself.
    Engine::Vector3 ClosestPositionFromPoint(Engine::Vector3 point) const;

    // --- ISkin3DInfo ---
    float Radius() const override;
    float MoveSpeedFactor() const override;
    float AttackSpeed() const override;

    // --- Engine callbacks ---
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(BattleUnit, KELVO_FIELD(transformCameraOriented), KELVO_FIELD(transformCameraOrientedTop),
                 KELVO_FIELD(transformEffectsTop), KELVO_FIELD(transformEffectsBottom), KELVO_FIELD(canvasHPBar),
                 KELVO_FIELD(canvasHPBarInner), KELVO_FIELD(hpBarFill), KELVO_FIELD(shadowTransform),
                 KELVO_FIELD(targetingTransform), KELVO_FIELD(skinOverride), KELVO_FIELD(getHitDuration),
                 KELVO_FIELD(getHitCurve), KELVO_FIELD(highlightDuration), KELVO_FIELD(highlightMinValue),
                 KELVO_FIELD(highlightMaxValue), KELVO_FIELD(shadowAlphaMax), KELVO_FIELD(autoInit),
                 KELVO_FIELD(monsterID), KELVO_FIELD(team))

  private:
    // Keeps a camera-facing part (directly below the unit: cheaply) at a world rotation of identity;
    // local is FaceWorldLocal() of this frame's rotation (read once for all the parts).
    void FaceWorld(Engine::Object* part, const Engine::Quaternion& local);
    // The local rotation that cancels the unit's current rotation.
    const Engine::Quaternion& FaceWorldLocal();
    // Brain handlers.
    void OnDeath();
    void OnDamaged(HitInfo* hit);
    void OnHealed(HitInfo* hit);
    void OnSkillPick();
    void OnSkillUnPick();
    void OnSkillCast();
    void OnGetHitEffect();
    void OnSilenced();
    void OnEvade();
    // Skin and navigation handlers.
    void OnTap();
    void OnSkinEvent(AnimationEventType eventType);
    void OnDeathAnimationEnded();
    void OnMoveStart();
    void OnMoveEnd();

    // A cast starts with that skill; it is released once (ReleaseCast), at
    // whichever releasing event comes first.
    void BeginCast(BattleSkill* skill);
    void ReleaseCast(AnimationEventType eventType);
    // Plays the slot's cast animation; without one (or with an empty mask,
    // logged) the skill is released at once. True when an animation started.
    bool InitiateSkillCastAnimation();
    // The queued cast, decided on the first free frame.
    void PerformQueuedCast();
    void Queue(BattleSkill* skill);
    void TargetingBegin();
    void TargetingEnd(bool castCancelled);
    // The brain's picked skill let go of (OnUnPickSkill, then none).
    void UnPickBrainSkill();
    void ShowNumber(float value, int32_t mode);
    void RefreshHealthUI();
    void RefreshShadow();
    void RefreshEffects();
    void StopTweens();
    void Resolve() const;
    const Data::Monster* Definition() const;

    Engine::Routine coCountDownLifeSpawn(float seconds);
    Engine::Routine coAlter(Engine::Vector3 destination, bool syncRotationOnLanding);
    Engine::Routine coShadowFade(float duration);

    // Resolved anchors and parts.
    struct Parts;
    std::unique_ptr<Parts> parts;

    std::unique_ptr<BattleMonster> brain;
    // The last use's brain, kept until the next use so that whatever still
    // points at it reads a disposed unit rather than freed memory.
    std::unique_ptr<BattleMonster> retiredBrain;
    Engine::Handle<BattleUnitSkin3D> skin;
    std::string skinName;
    Engine::Handle<SkillTargetingProjectile> targeting;
    Engine::Handle<LaneController> laneController;
    BattleSkill* skillUsed = nullptr;
    // The running cast has gone off.
    bool castReleased = false;
    QueuedAction queuedAction;
    // Which CastSkill form queued the waiting cast.
    enum class QueuedCastForm
    {
        Auto,
        Target,
        Point,
    };
    QueuedCastForm queuedCastForm = QueuedCastForm::Auto;
    Lane lane = Lane::None;
    Engine::Vector3 extents;
    float shadowScaleMultiplier = 1;
    float lifeSpan = 0;
    int32_t forceHideHealthUI = 0;
    int32_t forceHideShadow = 0;
    int32_t forceHideNumbers = 0;
    int32_t forceHideEffects = 0;
    int32_t forceLockPosition = 0;
    int32_t forceBusy = 0;
    bool initialized = false;
    bool isTargeted = false;
    bool beingPushedOrPulled = false;
    bool bossHidesBar = false;
    Engine::TweenHandle floatTweenGetHit;
    // What the running get-hit tween tints.
    Engine::Handle<BattleUnitSkin3DMaterialsHandler> getHitMaterials;
    Engine::MaterialPropertyBlock* getHitBlock = nullptr;
    Engine::TweenHandle floatTweenDeathBurry;
    Engine::TweenHandle floatTweenAlterPosition;
    Engine::TweenHandle floatTweenTargetHighlight;
    std::array<Engine::ListenerId, 9> brainListeners{};
    std::array<Engine::ListenerId, 3> skinListeners{};
    std::array<Engine::ListenerId, 2> navigationListeners{};
    // The camera-facing parts' local rotation for the unit's rotation faceWorldFrom.
    Engine::Quaternion faceWorldFrom;
    Engine::Quaternion faceWorldLocal;
    bool faceWorldValid = false;
};

} // namespace BattleCore
