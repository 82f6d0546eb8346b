/*
 * Runs one skill card of the player's hand, from its placement to its removal. Initialize fills
 * the card, PlaceWith brings it into its slot, and Finilize starts the routine that opens it to
 * touches while the mana covers its cost. A press opens an aim with TargetingStart, Drag ray-casts
 * the field and records what lies under the finger, and TargetingEnd turns that into a cast or a
 * cancel. One drag can carry the aim, or two taps, the first of which selects the card. The
 * selected card and the aimed lane are static, so the cards share them.
 */
#include "battle/flow/cards/SkillCardItem.h"

#include <algorithm>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cards/CardTargets.h"
#include "battle/flow/cards/PartOf.h"
#include "battle/flow/cards/SkillCardPointer.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/cards/SkillTargetingOutlineUI.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/SkillTargetingHelper.h"
#include "config/enums/EnumText.h"
#include "foundation/services/SettingsManager.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Shader.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

namespace
{
void SetScale(Engine::RectTransform* rect, float x, float y, float z)
{
    if (rect) rect->GetObject()->SetLocalScale(Engine::Vector3(x, y, z));
}
// The centre of a rectangle as a screen point through the camera (none:
// the screen directly).
Engine::Vector3 ScreenCentre(const Engine::RectTransform& rect, const Engine::Camera* camera)
{
    Engine::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    if (!camera) return Engine::Vector3(centre.x, centre.y, 0);
    Engine::Vector3 screen = camera->WorldToScreenPoint(centre);
    screen.z = 0;
    return screen;
}
using CardTargets::LaneOf;
using CardTargets::PlayerBrain;
using CardTargets::PlayerUnit;

// Clamps each axis on its own, so a point inside stays as it is and one outside moves to the
// nearest face: with x from 0 to 10, an x of 12 becomes 10.
Engine::Vector3 ClosestPoint(const Engine::Bounds& bounds, Engine::Vector3 point)
{
    return Engine::Vector3::Max(bounds.Min(), Engine::Vector3::Min(bounds.Max(), point));
}
} // namespace

// A copy is a new card of the template: the template's values only; its
// parts are found anew when it is created.
SkillCardItem::SkillCardItem(const SkillCardItem& other)
    : Component(other), fadeDuration(other.fadeDuration), burnColor(other.burnColor),
      offsetSFXPlaced(other.offsetSFXPlaced), moveFromPoolDelay(other.moveFromPoolDelay),
      moveDuration(other.moveDuration), curvePosX(other.curvePosX), curvePosY(other.curvePosY),
      curveScaleX(other.curveScaleX), curveScaleY(other.curveScaleY), curveScaleZ(other.curveScaleZ),
      durationFlash(other.durationFlash), selectedUpPixels(other.selectedUpPixels),
      onCastStart(other.onCastStart), onCastEnd(other.onCastEnd), curvePop(other.curvePop),
      durationPop(other.durationPop),
      curvePopHasMana(other.curvePopHasMana), materialGrayscaleName(other.materialGrayscaleName),
      materialDissolveName(other.materialDissolveName), spriteCardEmptyName(other.spriteCardEmptyName),
      controller(other.controller), cardOverlayParent(other.cardOverlayParent), rtransPool(other.rtransPool)
{
}

// The tweens' callbacks capture this card, so none may outlive it.
SkillCardItem::~SkillCardItem() { KillTweens(); }

// Shared by the cards: the selection belongs to the whole hand, and CardSelect refuses while a
// card is selected.
Engine::Handle<BattleCore::LaneController> SkillCardItem::currentLane;
Engine::Handle<SkillCardItem> SkillCardItem::selectedCard;

BattleCore::LaneController* SkillCardItem::CurrentLane() { return currentLane.Get(); }

// Holds until a Drag next hits a surface, which sets the lane anew.
void SkillCardItem::OverrideCurrentLane(BattleCore::LaneController* lane) { currentLane = lane; }

int32_t SkillCardItem::MaterialLevel()
{
    static const int32_t id = Engine::Shader::PropertyToID(LevelProperty);
    return id;
}

void SkillCardItem::OnCreate()
{
    Engine::Object* root = GetObject();
    rtRoot = Engine::RectTransform::Of(root);
    raycaster = Engine::Handle<Engine::Component>(root->GetComponent<Engine::GraphicRaycaster>());
    rtInner = PartOf<Engine::RectTransform>(root, InnerPath);
    rtCard = PartOf<Engine::RectTransform>(root, CardPath);
    cardGroup = PartOf<Engine::CanvasGroup>(root, CardPath);
    rtIconRoot = PartOf<Engine::RectTransform>(root, IconRootPath);
    iconSelected = PartOf<Engine::Image>(root, SelectedPath);
    icon = PartOf<Engine::Image>(root, IconPath);
    iconFill = PartOf<Engine::Image>(root, FillPath);
    iconMana = PartOf<Engine::Image>(root, ManaPath);
    labelMana = PartOf<Engine::TextLabel>(root, ManaCostPath);
    audioPlaced = PartOf<Engine::AudioSource>(root, AudioPlacedPath);
    audioSelect = PartOf<Engine::AudioSource>(root, AudioSelectPath);
    audioDeselect = PartOf<Engine::AudioSource>(root, AudioDeselectPath);
    animatorBlocked = PartOf<Engine::Animator>(root, BlockedPath);
    if (!materialGrayscaleName.empty()) materialGrayscale = std::make_shared<Engine::Material>(materialGrayscaleName);
    if (!materialDissolveName.empty())
    {
        auto dissolve = std::make_shared<Engine::Material>(materialDissolveName);
        dissolve->SetFloat(MaterialLevel(), 0);
        materialDissolve = dissolve;
    }
    if (!spriteCardEmptyName.empty())
        spriteCardEmpty = std::make_shared<Engine::Sprite>(Engine::Sprite{spriteCardEmptyName, 0, 0});
}

BattleCore::BattleSkill* SkillCardItem::BattleSkill() const
{
    return battleSkill.Get();
}

const std::string& SkillCardItem::SkillID() const
{
    static const std::string none;
    const BattleCore::BattleSkill* skill = battleSkill.Get();
    return skill ? skill->ID() : none;
}

bool SkillCardItem::AcceptsTouches() const
{
    const Engine::Component* input = raycaster.Get();
    return input && input->Enabled();
}

void SkillCardItem::SetRaycaster(bool on)
{
    if (Engine::Component* input = raycaster.Get()) input->SetEnabled(on);
}

// Readies the card for a skill, also after an earlier use: it undoes the burn colour, the icon's
// material, the faded content and the width of 0 that ReturnCardAfterCast leaves behind. Touches
// stay off until the placement ends, so PlaceWith has to follow. Without a skill the cost counts
// as 0.
SkillCardItem* SkillCardItem::Initialize(BattleCore::BattleSkill* skill, int32_t slot, float width, float height)
{
    battleSkill = Engine::Handle<BattleCore::BattleSkill>(skill);
    index = slot;
    burning = false;
    burnCompleteRequested = false;
    SetRaycaster(false);
    if (Engine::RectTransform* rootRect = rtRoot.Get()) rootRect->SetSize(Engine::Vector2(width, height));
    for (Engine::RectTransform* rect : {rtCard.Get(), rtIconRoot.Get()})
        if (rect) rect->SetAnchoredPosition(Engine::Vector2());
    if (Engine::CanvasGroup* group = cardGroup.Get()) group->SetAlpha(1);
    if (Engine::Image* selected = iconSelected.Get()) selected->SetEnabled(false);
    if (Engine::Image* image = icon.Get())
    {
        image->SetMaterial(nullptr);
        image->SetSprite(spriteCardEmpty);
        image->SetColor(Engine::Color::White());
    }
    const int32_t cost = skill ? skill->cost() : 0;
    if (Engine::Image* badge = iconMana.Get()) badge->GetObject()->SetActive(cost > 0);
    if (Engine::TextLabel* label = labelMana.Get(); label && cost > 0) label->SetText(std::to_string(cost));
    return this;
}

// Picks the parts of the placement from the two values. With (0, 0) the card both flies and
// charges, with (4, 0) it charges in the slot without a flight, with (4, 0.25) it does both, and a
// negative duration with a fraction of 0 does neither, so Finilize is called straight away.
void SkillCardItem::PlaceWith(float duration, float fraction)
{
    placing = true;
    const bool fly = duration == 0 || fraction > 0;
    const bool charge = duration >= 0;
    // Both tasks are counted before either starts: a flight that cannot
    // start ends at once and must not finish the placement alone.
    placeTasks = int32_t(fly) + int32_t(charge);
    if (fly) MoveFromPool();
    if (charge) FillUp(duration, fraction);
    if (placeTasks == 0) Finilize();
}

void SkillCardItem::MoveFromPool()
{
    Engine::RectTransform* card = rtCard.Get();
    Engine::RectTransform* overlay = cardOverlayParent.Get();
    Engine::RectTransform* poolDisplay = rtransPool.Get();
    const Engine::Canvas* canvas = card ? card->GetObject()->GetComponentInParent<Engine::Canvas>() : nullptr;
    const Engine::Camera* camera = canvas ? canvas->RootCanvas()->WorldCamera() : nullptr;
    Engine::Vector2 start;
    if (!card || !overlay || !poolDisplay)
    {
        Engine::Log::Error(PointNotFoundText);
        PlaceInSlot();
        return;
    }
    const Engine::Vector3 screen = ScreenCentre(*poolDisplay, camera);
    if (!overlay->ScreenPointToLocalPoint(Engine::Vector2(screen.x, screen.y), camera, start))
    {
        // Without its flight the card still belongs in its slot.
        Engine::Log::Error(PointNotFoundText);
        PlaceInSlot();
        return;
    }
    // The card's slot seen from the overlay: anchored at the overlay's pivot,
    // its anchored position is a point of the overlay's own space.
    const Engine::Vector2 end = overlay->RootToLocal(card->LocalToRoot(Engine::Vector2()));
    // Both ends of the flight are worked out by now, since after the move to the overlay the card
    // could no longer tell where its slot was. The anchors are kept for ReturnToInner to restore.
    cardAnchorMin = card->AnchorMin();
    cardAnchorMax = card->AnchorMax();
    card->GetObject()->SetParent(overlay->GetObject(), false);
    card->SetAnchors(overlay->Pivot(), overlay->Pivot());
    card->SetAnchoredPosition(start);
    SetScale(card, 0, 0, 0);

    // The sound's moment as a share of the flight: a moveDuration of 0.5 with an offset of -0.1
    // gives 0.4 / 0.5 = 0.8. An offset that reaches back past the start gives 0, so it plays at
    // the first step.
    const float soundAt = moveDuration > 0 ? std::max(0.0f, moveDuration + offsetSFXPlaced) / moveDuration : 0;
    const double now = Engine::Time::TimeSinceStart();
    double wait = 0;
    // Spaces the starts by moveFromPoolDelay. With the last start at 10 and a delay of 0.1, a
    // flight asked for at 10.05 is booked for 10.1 and waits 0.05. The booked time, which may lie
    // ahead of now, is what the next start is measured from.
    if (now >= lastCardMoveFromPoolTime + moveFromPoolDelay)
        lastCardMoveFromPoolTime = now;
    else
    {
        lastCardMoveFromPoolTime += moveFromPoolDelay;
        wait = lastCardMoveFromPoolTime - now;
    }
    auto soundPlayed = std::make_shared<bool>(false);
    ftPlace2 = Engine::Tween::To(0, 1, moveDuration)
                   .SetDelay(wait)
                   .SetLink(GetObject())
                   .OnStep(
                       [this, start, end, soundAt, soundPlayed](double value)
                       {
                           const float v = static_cast<float>(value);
                           Engine::RectTransform* flying = rtCard.Get();
                           if (!flying) return;
                           Engine::Vector2 at = start + (end - start) * Engine::Math::Clamp01(curvePosX.Evaluate(v));
                           at.y += curvePosY.Evaluate(v);
                           flying->SetAnchoredPosition(at);
                           SetScale(flying, curveScaleX.Evaluate(v), curveScaleY.Evaluate(v), curveScaleZ.Evaluate(v));
                           if (!*soundPlayed && v >= soundAt)
                           {
                               *soundPlayed = true;
                               if (Engine::AudioSource* sound = audioPlaced.Get()) sound->Play();
                           }
                       })
                   .OnComplete(
                       [this]
                       {
                           ftPlace2 = {};
                           PlaceInSlot();
                       });
}

// Puts the card back under its own parent with its saved anchors, centred and at full scale. When
// it is there already, the saved anchors are not applied, since they may not have been set yet.
void SkillCardItem::ReturnToInner()
{
    Engine::RectTransform* card = rtCard.Get();
    if (!card) return;
    if (Engine::RectTransform* inner = rtInner.Get(); inner && card->ParentRect() != inner)
    {
        card->GetObject()->SetParent(inner->GetObject(), false);
        card->SetAnchors(cardAnchorMin, cardAnchorMax);
    }
    card->SetAnchoredPosition(Engine::Vector2());
    SetScale(card, 1, 1, 1);
}

void SkillCardItem::PlaceInSlot()
{
    ReturnToInner();
    Finilize();
}

// Fills the icon from the fraction to 1 over the whole duration: (4, 0.25) starts at a quarter and
// spends the 4 on the other three quarters.
void SkillCardItem::FillUp(float duration, float fraction)
{
    if (Engine::Image* image = icon.Get()) image->SetMaterial(materialGrayscale);
    ftPlace1 = Engine::Tween::To(fraction, 1, duration)
                   .SetLink(GetObject())
                   .OnStep(
                       [this](double value)
                       {
                           if (Engine::Image* image = icon.Get()) image->SetFillAmount(static_cast<float>(value));
                       })
                   .OnComplete(
                       [this]
                       {
                           ftPlace1 = {};
                           Finilize();
                       });
}

// Called by each finished task, and the last one completes the placement: with placeTasks at 2 the
// first call leaves 1 and returns, the second reaches 0 and goes on. PlaceWith without a task
// calls it at 0, and the resulting -1 also goes on and is set back to 0.
void SkillCardItem::Finilize()
{
    if (--placeTasks > 0) return;
    placeTasks = 0;
    if (Engine::Image* selected = iconSelected.Get())
    {
        selected->SetEnabled(true);
        ftFlash = Engine::Tween::To(1, 0, durationFlash)
                      .SetLink(GetObject())
                      .OnStep(
                          [this](double alpha)
                          {
                              if (Engine::Image* flash = iconSelected.Get())
                              {
                                  Engine::Color color = flash->GetColor();
                                  color.a = static_cast<float>(alpha);
                                  flash->SetColor(color);
                              }
                          })
                      .OnComplete(
                          [this]
                          {
                              ftFlash = {};
                              if (Engine::Image* flash = iconSelected.Get()) flash->SetEnabled(false);
                          });
    }
    ftPop = Engine::Tween::To(0, 1, durationPop)
                .SetLink(GetObject())
                .OnStep(
                    [this](double v)
                    {
                        const float scale = curvePop.Evaluate(static_cast<float>(v));
                        SetScale(rtCard.Get(), scale, scale, scale);
                    })
                .OnComplete([this] { ftPop = {}; });
    placing = false;
    SetRaycaster(true);
    if (Engine::Image* image = icon.Get())
    {
        image->SetMaterial(nullptr);
        image->SetFillAmount(1);
    }
    manaRoutine = StartRoutine(CoManaAvailability());
    OnCardPlaced.Raise(this);
}

// Follows the caster's mana frame by frame until ReturnCardAfterCast or OnDeactivate stops it, as
// the loop has no end of its own. wasReady starts false, so a card placed with enough mana pops at
// once.
Engine::Routine SkillCardItem::CoManaAvailability()
{
    bool wasReady = false;
    const BattleCore::BattleSkill* skill = battleSkill.Get();
    const float cost = skill ? static_cast<float>(skill->cost()) : 0;
    SetRaycaster(false);
    for (Engine::Image* image : {icon.Get(), iconMana.Get()})
        if (image) image->SetMaterial(materialGrayscale);
    while (true)
    {
        skill = battleSkill.Get();
        const BattleCore::BattleMonster* caster = skill ? skill->Caster() : nullptr;
        const float mana = caster ? caster->ManaActualFloat() : 0;
        // A cost of 4 with 3 mana gives 0.75: the cover hides the remaining 0.25, and the card
        // stays grey and closed to touches. A cost of 0 counts as ready and avoids the division.
        const float f = cost > 0 ? Engine::Math::Clamp01(mana / cost) : 1;
        const bool ready = f >= 1;
        // A burning card is on its way out: it takes no touches, whatever the mana.
        SetRaycaster(ready && !burning);
        for (Engine::Image* image : {icon.Get(), iconMana.Get()})
            if (image) image->SetMaterial(ready ? nullptr : materialGrayscale);
        if (Engine::Image* cover = iconFill.Get()) cover->SetFillAmount(1 - f);
        if (ready && !wasReady)
        {
            const double length = curvePopHasMana.EndTime();
            ftPopHasMana.Kill();
            ftPopHasMana = Engine::Tween::To(0, length, length)
                               .SetUnscaled()
                               .SetLink(GetObject())
                               .OnStep(
                                   [this](double v)
                                   {
                                       const float scale = curvePopHasMana.Evaluate(static_cast<float>(v));
                                       SetScale(rtCard.Get(), scale, scale, scale);
                                   })
                               .OnComplete([this] { ftPopHasMana = {}; });
        }
        wasReady = ready;
        co_await Engine::NextFrame{};
    }
}

// Fades from the present alpha, so a reversal halfway does not jump. A new call replaces the fade
// under way, and fading stays true until the newest one completes, which BurnCardComplete reads to
// decide whether to wait.
void SkillCardItem::FadeContent(bool visible, std::function<void()> callback)
{
    fading = true;
    ftFade.Kill();
    const Engine::CanvasGroup* group = cardGroup.Get();
    ftFade = Engine::Tween::To(group ? group->Alpha() : 1, visible ? 1 : 0, fadeDuration)
                 .SetEase(Engine::Ease::InOutSine)
                 .SetUnscaled()
                 .SetLink(GetObject())
                 .OnStep(
                     [this](double alpha)
                     {
                         if (Engine::CanvasGroup* content = cardGroup.Get()) content->SetAlpha(static_cast<float>(alpha));
                     })
                 .OnComplete(
                     [this, callback = std::move(callback)]
                     {
                         ftFade = {};
                         fading = false;
                         if (callback) callback();
                     });
}

// The instance is made at the first burn and kept, and the tween starts again from level 0 each
// time. Without a material the callback still comes after DissolveSeconds, so the card's return
// does not depend on it.
void SkillCardItem::Dissolve(std::function<void()> callback)
{
    if (!materialDissolveInstance && materialDissolve)
        materialDissolveInstance = Engine::Material::Instantiate(*materialDissolve);
    if (Engine::Image* image = icon.Get()) image->SetMaterial(materialDissolveInstance);
    ftDissolve.Kill();
    ftDissolve = Engine::Tween::To(0, 1, DissolveSeconds)
                     .SetLink(GetObject())
                     .OnStep(
                         [this](double level)
                         {
                             if (materialDissolveInstance)
                                 materialDissolveInstance->SetFloat(MaterialLevel(), static_cast<float>(level));
                         })
                     .OnComplete(
                         [this, callback = std::move(callback)]
                         {
                             ftDissolve = {};
                             if (callback) callback();
                         });
}

// First half of a burn: tints the card, closes it to touches and shows its content again in case
// an aim had faded it. Returns the card's centre on screen, or zero when a burn is already under
// way or the card part is missing. The dissolve waits for BurnCardComplete.
Engine::Vector3 SkillCardItem::BurnCardStart()
{
    if (burning)
    {
        Engine::Log::Error(BurnInProgressText);
        return {};
    }
    burning = true;
    if (Engine::Image* image = icon.Get()) image->SetColor(burnColor);
    SetRaycaster(false);
    FadeContent(true,
                [this]
                {
                    if (!burnCompleteRequested) return;
                    burnCompleteRequested = false;
                    Dissolve([this] { ReturnCardAfterBurn(); });
                });
    const Engine::RectTransform* card = rtCard.Get();
    // Through the camera the card's canvas is seen by, as its flight in does.
    const Engine::Canvas* canvas = card ? card->GetObject()->GetComponentInParent<Engine::Canvas>() : nullptr;
    return card ? ScreenCentre(*card, canvas ? canvas->RootCanvas()->WorldCamera() : nullptr) : Engine::Vector3();
}

// May come before or after the fade of BurnCardStart has ended. During it the request is noted for
// that fade's callback; afterwards a fresh fade leads into the dissolve.
void SkillCardItem::BurnCardComplete()
{
    if (!burning) return;
    if (fading)
    {
        burnCompleteRequested = true;
        return;
    }
    FadeContent(true, [this] { Dissolve([this] { ReturnCardAfterBurn(); }); });
}

void SkillCardItem::ReturnCardAfterBurn()
{
    // With this false the mana routine could open the card to touches again, but the next call
    // stops that routine.
    burning = false;
    ReturnCardAfterCast();
}

// Closes the slot by narrowing the root to width 0 at its present height, then hands the card to
// the controller: from (120, 160), the halfway value gives (60, 160). A second call while the slot
// closes is ignored, so the card is not returned twice.
void SkillCardItem::ReturnCardAfterCast()
{
    if (ftReturn.IsRunning()) return;
    Engine::RectTransform* root = rtRoot.Get();
    const Engine::Vector2 from = root ? root->Size() : Engine::Vector2();
    const Engine::Vector2 to(0, from.y);
    // Stopped before touches go off, or its next pass could turn them on again.
    StopRoutine(manaRoutine);
    SetRaycaster(false);
    ftReturn = Engine::Tween::To(0, 1, ReturnSeconds)
                   .SetLink(GetObject())
                   .OnStep(
                       [this, from, to](double v)
                       {
                           if (Engine::RectTransform* slot = rtRoot.Get())
                               slot->SetSize(from + (to - from) * Engine::Math::Clamp01(static_cast<float>(v)));
                       })
                   .OnComplete(
                       [this]
                       {
                           ftReturn = {};
                           ftFade.Kill();
                           ftFade = {};
                           fading = false;
                           if (SkillCardsController* hand = controller.Get()) hand->ReturnCard(this);
                       });
}

void SkillCardItem::KillTweens()
{
    // A tween whose callback captures this card has to be in this list, as the destructor and
    // OnDeactivate rely on it.
    for (Engine::TweenHandle* tween :
         {&ftPlace1, &ftPlace2, &ftFlash, &ftPop, &ftPopHasMana, &ftDissolve, &ftFade, &ftSelect, &ftReturn})
    {
        tween->Kill();
        *tween = {};
    }
}

void SkillCardItem::OnDeactivate()
{
    // A card that leaves while held (burned, or the battle ends) ends its aim
    // as a cancel, so the skill and the slowed time are let go.
    if (isTargeting)
    {
        isTargeting = false;
        hitGO = nullptr;
        SetIsCastBlocked(false);
        if (BattleCore::BattleMonster* player = PlayerBrain()) player->UnPickSkill();
        OnCardDeselected.Raise(this, false);
        onCastEnd.Raise();
    }
    // CardDeselected acts on the shared selection, hence the check that it is this card. It starts
    // a tween, so KillTweens has to come later.
    if (selectedCard.Get() == this) CardDeselected();
    dragLastEventData.reset();
    StopRoutine(tapCastRoutine);
    KillTweens();
    // A card taken back in flight comes home with its visible part.
    ReturnToInner();
    StopRoutine(manaRoutine);
    fading = false;
}

// --- Aiming ---

uint32_t SkillCardItem::LayerSkillBlock()
{
    if (layerSkillBlock < 0) layerSkillBlock = Engine::Layers::NameToLayer(CastBlockingLayerName);
    // A table without the layer blocks nothing, rather than layer 31.
    return layerSkillBlock < 0 ? 0 : Engine::Layers::MaskOf(layerSkillBlock);
}

// A kind with a negative layer gets the mask 0, with which Drag finds no surface and the release
// ends as a cancel.
uint32_t SkillCardItem::AimMask(::SkillTargetingRavik kind)
{
    const int32_t layer = SkillTargetingRavikHelper::GetLayer(kind);
    return layer < 0 ? 0 : Engine::Layers::MaskOf(layer);
}

void SkillCardItem::SetIsCastBlocked(bool value)
{
    if (value == isCastBlocked) return;
    isCastBlocked = value;
    if (Engine::Animator* indicator = animatorBlocked.Get()) indicator->SetBool(BlockedShowParameter, value);
    SkillTargetingOutlineUI::SetBlocked(value);
}

float SkillCardItem::SelectedAlpha() const
{
    const Engine::Image* selected = iconSelected.Get();
    return selected ? selected->GetColor().a : 0;
}

void SkillCardItem::SetSelectedAlpha(float alpha)
{
    if (Engine::Image* selected = iconSelected.Get())
    {
        Engine::Color color = selected->GetColor();
        color.a = alpha;
        selected->SetColor(color);
    }
}

// Moves the highlight's alpha, and with lift also the icon, whose height goes by the square of the
// value: with selectedUpPixels at 20, a value of 0.5 lifts it by 5 and 1 by 20. Unscaled, so
// slowed time during an aim does not slow it.
void SkillCardItem::TweenSelected(float from, float to, bool lift)
{
    ftSelect.Kill();
    ftSelect = Engine::Tween::To(from, to, SelectSeconds)
                   .SetEase(Engine::Ease::OutSine)
                   .SetUnscaled()
                   .SetLink(GetObject())
                   .OnStep(
                       [this, lift](double value)
                       {
                           const float v = static_cast<float>(value);
                           SetSelectedAlpha(v);
                           if (Engine::RectTransform* iconRoot = rtIconRoot.Get(); iconRoot && lift)
                               iconRoot->SetAnchoredPosition(
                                   Engine::Vector2(0, selectedUpPixels * v * Engine::Math::Clamp01(v)));
                       })
                   .OnComplete([this] { ftSelect = {}; });
}

// Opens the aim at the press, for a drag and a tap alike. After a tap that selects the card it
// stays open until TargetingEnd or OnDeactivate closes it. A repeated call during an aim does
// nothing, so the skill is picked and the start events are raised once per aim.
void SkillCardItem::TargetingStart()
{
    if (isTargeting) return;
    isTargeting = true;
    BattleCore::BattleSkill* skill = battleSkill.Get();
    targetingLayer = skill ? AimMask(skill->targetingRavik()) : 0;
    hitGO = nullptr;
    Engine::RectTransform* card = rtCard.Get();
    if (Engine::RectTransform* overlay = cardOverlayParent.Get(); card && overlay && card->ParentRect() != overlay)
    {
        // Above the hand, where it stands now: the card follows the finger.
        const Engine::Vector2 at = overlay->RootToLocal(card->LocalToRoot(Engine::Vector2()));
        cardAnchorMin = card->AnchorMin();
        cardAnchorMax = card->AnchorMax();
        card->GetObject()->SetParent(overlay->GetObject(), false);
        card->SetAnchors(overlay->Pivot(), overlay->Pivot());
        card->SetAnchoredPosition(at);
    }
    BattleCore::BattleMonster* player = PlayerBrain();
    // A failed pick is just logged here: the aim goes on, and TargetingEnd checks PickedSkill
    // before it casts.
    if (!player || !player->PickSkill(skill)) Engine::Log::Error(Engine::Format(UnableToSelectText, SkillID()));
    if (Engine::AudioSource* sound = audioSelect.Get()) sound->Play();
    OnCardSelected.Raise(this);
    onCastStart.Raise();
    TweenSelected(0, 1, false);
}

// One pass of the aim: moves the card to the finger, then ray-casts the field for a blocker and
// for a surface on the skill's layer. TargetingEnd goes by what this leaves in hitGO,
// currentHitPoint and currentLane.
void SkillCardItem::Drag(const Engine::PointerEventData& eventData)
{
    // The raw position is kept, without the offset below, so that a repeat from OnFrame does not
    // add it twice.
    dragLastEventData = eventData;
    dragLastFrame = Engine::Time::FrameCount();
    // The offset raises this copy: 0.1 on a screen 1080 high turns a y of 400 into 508.
    Engine::Vector2 p = eventData.position;
    const BattleCore::BattleSkill* skill = battleSkill.Get();
    // Only a point on the ground is aimed above the finger, so the finger does
    // not hide it.
    if (skill && skill->targetingRavik() == ::SkillTargetingRavik::GroundPoint)
        p.y += Ravik::SettingsManager::SkillTargetOffsetY() * static_cast<float>(Engine::PlatformInfo::ScreenHeight());
    if (Engine::RectTransform* card = rtCard.Get())
        if (Engine::RectTransform* overlay = cardOverlayParent.Get())
        {
            Engine::Vector2 local;
            // Anchored at the overlay's pivot (TargetingStart), the anchored
            // position is a point of the overlay's own space.
            if (card->ParentRect() == overlay && overlay->ScreenPointToLocalPoint(p, BattleCamera2D::Camera(), local))
                card->SetAnchoredPosition(local);
        }
    const Engine::Camera* field = BattleCamera3D::Camera();
    if (!field) return;
    const Engine::Ray ray = field->ScreenPointToRay(p);
    SetIsCastBlocked(Engine::Physics::Raycast(ray, AimDistance, LayerSkillBlock()));
    Engine::PhysicsHit hit;
    if (!Engine::Physics::Raycast(ray, hit, AimDistance, targetingLayer))
    {
        // Fades on the change from a surface to none, and below on the change back; a fade on each
        // pass would keep restarting the tween.
        if (hitGO) FadeContent(true);
        hitGO = nullptr;
        return;
    }
    if (!hitGO) FadeContent(false);
    hitGO = hit.object;
    currentHitPoint = hit.point;
    currentLane = LaneOf(hit.object);
    if (BattleCore::BattleUnit* unit = PlayerUnit()) unit->TargetingOnHover(currentHitPoint);
}

void SkillCardItem::OnFrame()
{
    // A finger at rest sends nothing: its aim is re-run every other frame.
    if (!isTargeting || !dragLastEventData) return;
    const int64_t frame = Engine::Time::FrameCount();
    // With the last drag in frame 100, frame 101 is odd and skipped, and 102 repeats the aim. A
    // frame that already had its drag is not aimed twice.
    if (frame % 2 == 0 && frame != dragLastFrame)
    {
        // Copied because Drag assigns its argument to dragLastEventData, the very object it would
        // otherwise be reading from.
        const Engine::PointerEventData last = *dragLastEventData;
        Drag(last);
    }
}

// Turns the last hit into a unit to cast on or a point, where a null target means the point
// counts. No value makes the release a cancel. TargetingEnd asks just when hitGO is set, so even a
// Self skill has to be released over a surface.
std::optional<SkillCardItem::CastAim> SkillCardItem::AimOfRelease(const BattleCore::BattleSkill& skill) const
{
    // Needed for each kind, as this unit does the casting; TargetingEnd uses it without a check of
    // its own.
    BattleCore::BattleUnit* unit = PlayerUnit();
    if (!unit) return std::nullopt;
    const BattleCore::LevelController* level = BattleCore::LevelController::Current();
    const ::SkillTargetingRavik kind = skill.targetingRavik();
    switch (kind)
    {
    case ::SkillTargetingRavik::Self: return CastAim{unit, {}};
    case ::SkillTargetingRavik::Tower:
    {
        // A lane cleared by a trap, or an aim surface outside every lane, has
        // no tower to cast on.
        BattleCore::BattleUnit* target = CardTargets::TowerUnitOf(hitGO.Get());
        if (!target) return std::nullopt;
        return CastAim{target, {}};
    }
    case ::SkillTargetingRavik::GroundPoint:
        if (!level) return std::nullopt;
        return CastAim{nullptr, ClosestPoint(level->Bounds(), currentHitPoint)};
    case ::SkillTargetingRavik::Lane:
    {
        const BattleCore::LaneController* lane = currentLane.Get();
        if (!lane) return std::nullopt;
        // Takes x from the lane's centre and the rest from the hit: a centre x of 6 and a hit at
        // (5.2, 0, 14) give (6, 0, 14).
        return CastAim{nullptr, Engine::Vector3(lane->Bounds().center.x, currentHitPoint.y, currentHitPoint.z)};
    }
    case ::SkillTargetingRavik::Battlefield:
    {
        if (!level) return std::nullopt;
        Engine::Vector3 centre = level->Bounds().center;
        centre.y = 0;
        return CastAim{nullptr, centre};
    }
    default:
        // Casting nothing but removing the card would lose it: a cancel.
        Engine::Log::Error(Engine::Format(UnimplementedText, Ravik::EnumText(kind)));
        return std::nullopt;
    }
}

void SkillCardItem::Cancelled()
{
    // A release with the content faded out over a surface would leave the
    // card invisible in its slot.
    if (hitGO) FadeContent(true);
    hitGO = nullptr;
    if (Engine::AudioSource* sound = audioDeselect.Get()) sound->Play();
}

// Closes the aim and brings the card back to its slot before the outcome is decided. A skill that
// was not picked is logged and cancelled, a usable aim is cast, and anything else unpicks the
// skill and cancels. Listeners are told last, and onCastEnd answers the onCastStart of
// TargetingStart.
void SkillCardItem::TargetingEnd()
{
    if (!isTargeting) return;
    isTargeting = false;
    ReturnToInner();
    if (isCastBlocked)
    {
        // Emptying hitGO sends a blocked release to the last branch below. The fade is started
        // here because Cancelled skips it without a hitGO.
        SetIsCastBlocked(false);
        FadeContent(true);
        hitGO = nullptr;
    }
    BattleCore::BattleMonster* player = PlayerBrain();
    BattleCore::BattleSkill* skill = battleSkill.Get();
    bool casted = false;
    if (hitGO && skill && player && !player->PickedSkill())
    {
        Engine::Log::Error(Engine::Format(NotPickedText, SkillID()));
        Cancelled();
    }
    else if (const std::optional<CastAim> aim = hitGO && skill ? AimOfRelease(*skill) : std::nullopt)
    {
        Progress::AddTaskProgress(PlayerTaskType::CastSkills, 1, true);
        BattleCore::BattleUnit* unit = PlayerUnit();
        if (aim->target)
            unit->CastSkill(skill, aim->target, false);
        else
            unit->CastSkill(skill, aim->point, false);
        ReturnCardAfterCast();
        casted = true;
    }
    else
    {
        // Nothing under the aim, a blocked cast, or nothing to cast on.
        if (player) player->UnPickSkill();
        Cancelled();
    }
    dragLastEventData.reset();
    OnCardDeselected.Raise(this, casted);
    onCastEnd.Raise();
}

// --- Tap-to-cast ---

void SkillCardItem::BindPointer(bool bind)
{
    // While bound, presses, taps and drags on the catcher aim this card. The ids from the Add
    // calls are needed for removal, so each bind has to be paired with an unbind.
    SkillCardPointer* catcher = cardPointer.Get();
    if (!catcher) return;
    if (bind)
    {
        pointerDown = catcher->AddOnDown([this](const Engine::PointerEventData& data) { TapDown(data); });
        pointerTap = catcher->AddOnTap([this](const Engine::PointerEventData& data) { TapCast(data); });
        pointerDrag = catcher->AddOnDrag([this](const Engine::PointerEventData& data) { Drag(data); });
        return;
    }
    catcher->RemoveOnDown(pointerDown);
    catcher->RemoveOnTap(pointerTap);
    catcher->RemoveOnDrag(pointerDrag);
    pointerDown = pointerTap = pointerDrag = 0;
}

// Makes this the selected card, or returns false when one is selected already, this one included.
// The aim opened by the press stays open.
bool SkillCardItem::CardSelect()
{
    if (selectedCard) return false;
    selectedCard = this;
    if (Engine::Image* selected = iconSelected.Get()) selected->SetEnabled(true);
    BindPointer(true);
    TweenSelected(SelectedAlpha(), 1, true);
    return true;
}

// Drops the shared selection, whichever card it is called on, and returns false when there was
// none.
bool SkillCardItem::CardDeselected()
{
    SkillCardItem* selected = selectedCard.Get();
    if (!selected) return false;
    selectedCard = nullptr;
    selected->BindPointer(false);
    if (Engine::Image* highlight = selected->iconSelected.Get()) highlight->SetEnabled(false);
    // Runs although the highlight is now off, because the same tween lowers the icon.
    selected->TweenSelected(selected->SelectedAlpha(), 0, true);
    return true;
}

void SkillCardItem::TapDown(const Engine::PointerEventData& eventData)
{
    if (selectedCard.Get() != this) return;
    if (Engine::CanvasGroup* group = cardGroup.Get()) group->SetAlpha(0);
    Drag(eventData);
}

// Takes the last aim from the tap and leaves the cast to the routine. Deselecting first unbinds
// the catcher, so further taps on it do not reach this card.
void SkillCardItem::TapCast(const Engine::PointerEventData& eventData)
{
    if (selectedCard.Get() != this) return;
    CardDeselected();
    Drag(eventData);
    StopRoutine(tapCastRoutine);
    tapCastRoutine = StartRoutine(CoTapCastDelayed());
}

Engine::Routine SkillCardItem::CoTapCastDelayed()
{
    // The aim is still open during this wait, so OnFrame may repeat it. OnDeactivate stops the
    // routine if the card leaves first.
    co_await Engine::NextPhysicsStep{};
    TargetingEnd();
}

// --- Pointer input ---

void SkillCardItem::OnPress(Engine::PointerEventData&)
{
    // Ends the other card's aim before this one starts. An empty hitGO makes that a cancel,
    // whatever it last aimed at, and its UnPickSkill has to come before this card's PickSkill so
    // that it does not drop the new pick.
    if (SkillCardItem* selected = selectedCard.Get(); selected && selected != this)
    {
        selected->CardDeselected();
        selected->hitGO = nullptr;
        selected->TargetingEnd();
    }
    TargetingStart();
}

// A drag is ended by OnDragFinish instead. The first tap on a card selects it and leaves its aim
// open; a second tap on it deselects it and ends the aim. wasSelected is read beforehand, since
// CardDeselected empties the selection.
void SkillCardItem::OnRelease(Engine::PointerEventData& data)
{
    if (data.dragging) return;
    const bool wasSelected = selectedCard.Get() == this;
    if (SkillCardItem* selected = selectedCard.Get()) selected->CardDeselected();
    if (wasSelected)
        TargetingEnd();
    else
        CardSelect();
}

void SkillCardItem::OnDragPending(Engine::PointerEventData&)
{
    // Keeps OnFrame from repeating an older touch's aim until the drag sends its first position.
    dragLastEventData.reset();
}

void SkillCardItem::OnDragStart(Engine::PointerEventData& data)
{
    // A selection may have lifted the icon; it is put back here because the tween below runs
    // without lift.
    if (Engine::RectTransform* iconRoot = rtIconRoot.Get()) iconRoot->SetAnchoredPosition(Engine::Vector2());
    if (Engine::Image* selected = iconSelected.Get()) selected->SetEnabled(true);
    TweenSelected(SelectedAlpha(), 1, false);
    Drag(data);
}

void SkillCardItem::OnDragStep(Engine::PointerEventData& data)
{
    Drag(data);
}

// Aims once more at the final position before the aim is closed. CardDeselected takes down the
// highlight of a selected card; when there was none, the highlight of this drag is faded here.
void SkillCardItem::OnDragFinish(Engine::PointerEventData& data)
{
    Drag(data);
    TargetingEnd();
    if (!CardDeselected()) TweenSelected(1, 0, false);
}

} // namespace Ravik::Battle
