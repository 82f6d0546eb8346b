#pragma once
// One card of the player's hand: a pooled UI object the hand places into a
// slot. Placing it flies it in from the pool display and/or charges it up in
// its slot; once both have ended it flashes, pops and is in play. While in
// play it greys out and takes no touches as long as the player cannot pay its
// mana. The content fade and the burn dissolve serve aiming and burning.
//
// The card is aimed by pressing it and dragging onto the battlefield, or by
// tapping it (it becomes the selected card, lifted in its slot) and then
// touching the battlefield through the scene's pointer catcher. While aiming,
// a ray from the battlefield camera under the finger finds the aim surface
// of the skill's targeting kind; the release casts by that kind or cancels.
//
// The card template's parts are found below the card's object by the paths
// named here; a missing part is left out. Placement, dissolve and removal run
// on battle time, the fade, the selection and the affordable pop on unscaled
// time.

#include <cstdint>
#include <memory>
#include <optional>

#include "battle/flow/cards/SceneEvent.h"
#include "config/battle/SkillTargetingRavik.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{
class Animator;
}

namespace BattleCore
{
class BattleSkill;
class BattleUnit;
class LaneController;
}

namespace Ravik::Battle
{

class SkillCardsController;
class SkillCardPointer;

class SkillCardItem : public Engine::Component,
                      public Engine::IPressHandler,
                      public Engine::IReleaseHandler,
                      public Engine::IDragPendingHandler,
                      public Engine::IDragStartHandler,
                      public Engine::IDragStepHandler,
                      public Engine::IDragFinishHandler
{
  public:
    static constexpr const char* PointNotFoundText = "Error: Point NOT found!";
    static constexpr const char* BurnInProgressText = "BurnCardStart() already in progress!";
    static constexpr const char* ManaRoutineName = "CoManaAvailability";
    static constexpr const char* LevelProperty = "_Level";
    static constexpr double DissolveSeconds = 1;
    // The template's parts, below the card's object.
    static constexpr const char* InnerPath = "Inner";
    static constexpr const char* CardPath = "Inner/Card";
    static constexpr const char* IconRootPath = "Inner/Card/IconRoot";
    static constexpr const char* SelectedPath = "Inner/Card/IconRoot/Selected";
    static constexpr const char* IconPath = "Inner/Card/IconRoot/Icon";
    static constexpr const char* FillPath = "Inner/Card/IconRoot/Fill";
    static constexpr const char* ManaPath = "Inner/Card/IconRoot/Mana";
    static constexpr const char* ManaCostPath = "Inner/Card/IconRoot/Mana/Cost";
    static constexpr const char* AudioPlacedPath = "AudioPlaced";
    static constexpr const char* AudioSelectPath = "AudioSelect";
    static constexpr const char* AudioDeselectPath = "AudioDeselect";
    static constexpr const char* BlockedPath = "Inner/Card/Blocked";
    // The blocked indicator's animator parameter.
    static constexpr const char* BlockedShowParameter = "show";
    static constexpr const char* UnableToSelectText = "Unable to select skill[{0}]!";
    static constexpr const char* NotPickedText = "Skill[{0}] is not picked!";
    static constexpr const char* UnimplementedText = "Unimplemented[{0}].";
    static constexpr const char* CastBlockingLayerName = "SkillCastBlocking";
    // How far the aiming ray reaches.
    static constexpr float AimDistance = 1000;
    static constexpr double SelectSeconds = 0.2;
    static constexpr double ReturnSeconds = 0.2;

    SkillCardItem() = default;
    SkillCardItem(const SkillCardItem& other);
    ~SkillCardItem() override;

    static inline Engine::Event<SkillCardItem*> OnCardPlaced;
    // Raised when the player picks a card up to aim it, and when the aim
    // ends (casted: the release reached the cast).
    static inline Engine::Event<SkillCardItem*> OnCardSelected;
    static inline Engine::Event<SkillCardItem*, bool> OnCardDeselected;

    // What the aim points at, read by the targeting shapes and skills while
    // the aim runs and when a cast launches: the lane under the aim (null off
    // every lane, and once that lane is gone) and the world point. Skills that
    // re-aim overwrite them; the next aim update writes them again.
    static BattleCore::LaneController* CurrentLane();
    static Engine::Vector3 CurrentHitPoint() { return currentHitPoint; }
    static void OverrideCurrentLane(BattleCore::LaneController* lane);
    static void OverrideCurrentHitPoint(const Engine::Vector3& point) { currentHitPoint = point; }
    // The card chosen by a tap, waiting for a touch on the battlefield; none
    // while no card is selected.
    static SkillCardItem* SelectedCard() { return selectedCard.Get(); }
    // The physics mask of the cast-blocking areas.
    static uint32_t LayerSkillBlock();
    // The physics mask a kind aims at: 1 << its layer; none for a kind that
    // has no aim surface (Monster), which would otherwise aim at layer 31.
    static uint32_t AimMask(::SkillTargetingRavik kind);
    // Start time of the latest flight from the pool display (battle clock).
    static inline double lastCardMoveFromPoolTime = 0;

    // --- Template values ---
    float fadeDuration = 0.2f;
    Engine::Color burnColor{1, 0, 0, 1};
    float offsetSFXPlaced = -0.1f;
    float moveFromPoolDelay = 0.25f;
    float moveDuration = 0.5f;
    Engine::Curve curvePosX = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve curvePosY = Engine::Curve::Constant(0, 1, 0);
    Engine::Curve curveScaleX = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve curveScaleY = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve curveScaleZ = Engine::Curve::Linear(0, 0, 1, 1);
    float durationFlash = 0.2f;
    // How far the selected card's icon is lifted.
    float selectedUpPixels = 20;
    // Raised when the aim starts and when it ends; the template wires them
    // (to the slow-time controller).
    SceneEvent onCastStart, onCastEnd;
    Engine::Curve curvePop = Engine::Curve::Constant(0, 1, 1);
    float durationPop = 0.2f;
    Engine::Curve curvePopHasMana = Engine::Curve::Constant(0, 0.3f, 1);
    // The grey look of icon and badge, and the burn dissolve's template.
    std::string materialGrayscaleName = "UI_Grayscale";
    std::string materialDissolveName = "UI_Dissolve";
    std::string spriteCardEmptyName = "card_empty";

    // --- Parts (found at creation) and the hand's layers (set by the hand) ---
    Engine::Handle<SkillCardsController> controller;
    Engine::Handle<Engine::Component> raycaster;
    Engine::Handle<Engine::RectTransform> cardOverlayParent;
    Engine::Handle<Engine::RectTransform> rtRoot, rtInner, rtCard, rtIconRoot;
    Engine::Handle<Engine::CanvasGroup> cardGroup;
    Engine::Handle<Engine::Image> iconSelected, icon, iconFill, iconMana;
    Engine::Handle<Engine::TextLabel> labelMana;
    Engine::Handle<Engine::AudioSource> audioPlaced, audioSelect, audioDeselect;
    Engine::Handle<Engine::Animator> animatorBlocked;
    // The scene's pointer catcher, set by the hand.
    Engine::Handle<SkillCardPointer> cardPointer;
    Engine::Handle<Engine::RectTransform> rtransPool;
    std::shared_ptr<const Engine::Sprite> spriteCardEmpty;
    Engine::MaterialPtr materialGrayscale;
    Engine::MaterialPtr materialDissolve;
    // This card's own copy of the dissolve, made on first use.
    std::shared_ptr<Engine::Material> materialDissolveInstance;

    BattleCore::BattleSkill* BattleSkill() const;
    const std::string& SkillID() const;
    Engine::RectTransform* Root() const { return rtRoot.Get(); }
    Engine::RectTransform* RootCard() const { return rtCard.Get(); }
    int32_t Index() const { return index; }
    bool IsPlacing() const { return placing; }
    bool IsBurning() const { return burning; }
    bool IsFading() const { return fading; }
    // The card accepts touches.
    bool AcceptsTouches() const;

    // Set-up in a slot of the given size; returns itself.
    SkillCardItem* Initialize(BattleCore::BattleSkill* skill, int32_t slot, float width, float height);
    // (0, 1) flies in ready; (d, 0) appears empty and charges over d seconds;
    // (d, f) with f > 0 flies in and charges from f over d seconds.
    void PlaceWith(float duration, float fraction);
    void FadeContent(bool visible, std::function<void()> callback = {});
    void Dissolve(std::function<void()> callback = {});
    // Marks the card burning and fades it in; its screen point (z 0) through
    // the HUD camera. Zero (logged) when it already burns.
    Engine::Vector3 BurnCardStart();
    // Dissolves a burning card (after a running fade) and takes it out of
    // the hand as a cast does.
    void BurnCardComplete();
    // The card leaves the hand (the removal after a cast or a burn): its slot
    // closes sideways over 0.2 s of battle time, then the hand takes it back.
    void ReturnCardAfterCast();
    bool IsReturning() const { return ftReturn.IsRunning(); }

    // --- Aiming ---
    bool IsTargeting() const { return isTargeting; }
    bool IsCastBlocked() const { return isCastBlocked; }
    // Tints the blocked indicator and every targeting outline; the same value
    // does nothing.
    void SetIsCastBlocked(bool value);
    // The aim starts: the player's brain picks the skill (a refusal is logged
    // and the aim goes on). Nothing while aiming.
    void TargetingStart();
    // One aim update under the pointer.
    void Drag(const Engine::PointerEventData& eventData);
    // The release: a cast by the skill's kind, or a cancel. Nothing while not
    // aiming.
    void TargetingEnd();
    // Tap-to-cast: this card becomes the selected one (false when some card
    // already is) / stops being it (false when none is).
    bool CardSelect();
    bool CardDeselected();
    // The selected card's touch on the battlefield, and its lift.
    void TapDown(const Engine::PointerEventData& eventData);
    void TapCast(const Engine::PointerEventData& eventData);

    void OnPress(Engine::PointerEventData& data) override;
    void OnRelease(Engine::PointerEventData& data) override;
    void OnDragPending(Engine::PointerEventData& data) override;
    void OnDragStart(Engine::PointerEventData& data) override;
    void OnDragStep(Engine::PointerEventData& data) override;
    void OnDragFinish(Engine::PointerEventData& data) override;

    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override;

    KELVO_RECORD(SkillCardItem, KELVO_FIELD(fadeDuration), KELVO_FIELD(burnColor), KELVO_FIELD(offsetSFXPlaced),
                 KELVO_FIELD(moveFromPoolDelay), KELVO_FIELD(moveDuration), KELVO_FIELD(curvePosX),
                 KELVO_FIELD(curvePosY), KELVO_FIELD(curveScaleX), KELVO_FIELD(curveScaleY),
                 KELVO_FIELD(curveScaleZ), KELVO_FIELD(durationFlash), KELVO_FIELD(selectedUpPixels), KELVO_FIELD(onCastStart),
                 KELVO_FIELD(onCastEnd), KELVO_FIELD(curvePop),
                 KELVO_FIELD(durationPop), KELVO_FIELD(curvePopHasMana), KELVO_FIELD(materialGrayscaleName),
                 KELVO_FIELD(materialDissolveName), KELVO_FIELD(spriteCardEmptyName))

  private:
    static Engine::Handle<BattleCore::LaneController> currentLane;
    static inline Engine::Vector3 currentHitPoint{};
    static Engine::Handle<SkillCardItem> selectedCard;
    static inline int32_t layerSkillBlock = -1;
    void MoveFromPool();
    void FillUp(float duration, float fraction);
    void Finilize();
    // Where a flight that cannot start from the pool display ends: in the
    // slot, at full size, its task done.
    void PlaceInSlot();
    // The visible part back under its inner rectangle, at rest.
    void ReturnToInner();
    void ReturnCardAfterBurn();
    Engine::Routine CoManaAvailability();
    void SetRaycaster(bool on);
    void KillTweens();
    // The selection highlight's alpha to `to` (the lift with it when asked).
    void TweenSelected(float from, float to, bool lift);
    float SelectedAlpha() const;
    void SetSelectedAlpha(float alpha);
    void BindPointer(bool bind);
    // What the release casts on by the skill's kind: a unit, else a point;
    // none when there is nothing to cast on (the release is then a cancel).
    struct CastAim
    {
        BattleCore::BattleUnit* target = nullptr;
        Engine::Vector3 point;
    };
    std::optional<CastAim> AimOfRelease(const BattleCore::BattleSkill& skill) const;
    void Cancelled();
    Engine::Routine CoTapCastDelayed();
    static int32_t MaterialLevel();

    // The player's skill goes with the battle's units, which may leave before
    // the HUD's cards do.
    Engine::Handle<BattleCore::BattleSkill> battleSkill;
    int32_t index = 0;
    int32_t placeTasks = 0;
    bool placing = false;
    bool burning = false;
    bool fading = false;
    bool burnCompleteRequested = false;
    Engine::Vector2 cardAnchorMin, cardAnchorMax;
    Engine::TweenHandle ftPlace1, ftPlace2, ftFlash, ftPop, ftPopHasMana, ftDissolve, ftFade, ftSelect, ftReturn;
    Engine::RoutineHandle manaRoutine, tapCastRoutine;

    bool isTargeting = false;
    bool isDraggingLast = false;
    bool isCastBlocked = false;
    uint32_t targetingLayer = 0;
    Engine::Handle<Engine::Object> hitGO;
    std::optional<Engine::PointerEventData> dragLastEventData;
    int64_t dragLastFrame = -1;
    Engine::ListenerId pointerDown = 0, pointerTap = 0, pointerDrag = 0;
};

} // namespace Ravik::Battle
