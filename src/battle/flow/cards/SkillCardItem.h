#pragma once
// One card of the player's hand: a pooled UI object the hand places into a
// slot. Placing it flies it in from the pool display and/or charges it up in
// its slot; once both have ended it flashes, pops and is in play. While in
// play it greys out and takes no touches as long as the player cannot pay its
// mana. The content fade and the burn dissolve serve aiming and burning.
//
// The card template's parts are found below the card's object by the paths
// named here; a missing part is left out. Placement, dissolve and removal run
// on battle time, the fade and the affordable pop on unscaled time.

#include <cstdint>
#include <memory>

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
#include "platform/ui/RectTransform.h"

namespace BattleCore
{
class BattleSkill;
class LaneController;
}

namespace Ravik::Battle
{

class SkillCardsController;

class SkillCardItem : public Engine::Component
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
    Engine::Handle<Engine::AudioSource> audioPlaced;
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
    // The card leaves the hand (the removal after a cast or a burn).
    void ReturnCardAfterCast();

    void OnCreate() override;
    void OnDeactivate() override;

    KELVO_RECORD(SkillCardItem, KELVO_FIELD(fadeDuration), KELVO_FIELD(burnColor), KELVO_FIELD(offsetSFXPlaced),
                 KELVO_FIELD(moveFromPoolDelay), KELVO_FIELD(moveDuration), KELVO_FIELD(curvePosX),
                 KELVO_FIELD(curvePosY), KELVO_FIELD(curveScaleX), KELVO_FIELD(curveScaleY),
                 KELVO_FIELD(curveScaleZ), KELVO_FIELD(durationFlash), KELVO_FIELD(curvePop),
                 KELVO_FIELD(durationPop), KELVO_FIELD(curvePopHasMana), KELVO_FIELD(materialGrayscaleName),
                 KELVO_FIELD(materialDissolveName), KELVO_FIELD(spriteCardEmptyName))

  private:
    static Engine::Handle<BattleCore::LaneController> currentLane;
    static inline Engine::Vector3 currentHitPoint{};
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
    Engine::TweenHandle ftPlace1, ftPlace2, ftFlash, ftPop, ftPopHasMana, ftDissolve, ftFade;
    Engine::RoutineHandle manaRoutine;
};

} // namespace Ravik::Battle
