/*
 * Plays a scripted battle that teaches four skill cards in turn, with the battle slowed while the
 * player is shown how to cast the one being taught. OnCreate finds the scene parts and decides
 * whether this battle is the script's to run; the coroutine coScript then walks through the
 * lessons and records its progress in `state`. Card events reach the handlers here, which set the
 * `placed` and `casted` flags in `lessons`, and the coroutine waits on conditions instead of being
 * called back. For a lesson, SubscribePlaced has to come before the wait for Ready, and
 * FreezeForCard, which also starts listening for the cast, before the wait for the cast.
 * `targetCard` is shared by the lessons and holds the card placed last.
 */
#include "battle/flow/tutorial/BattleTutorialController.h"

#include <algorithm>

#include "battle/clock/TimeManager.h"
#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/cards/SkillCardsProvider.h"
#include "battle/flow/cards/SlowTimeController.h"
#include "battle/flow/hud/BattleTutorialLayout.h"
#include "battle/flow/hud/UiRelays.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/tutorial/BattleTutorialText.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/render/CameraLayer.h"
#include "foundation/ui/UIUtils.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

namespace
{
using Lesson = BattleTutorialController::Lesson;
using BattleCore::TimeManager;

// A missing object and an object without the component both give an empty handle, so callers have
// one case to test.
template <typename T> Engine::Handle<T> Part(const Engine::Object& root, const char* path)
{
    const Engine::Object* found = root.Find(path);
    return Engine::Handle<T>(found ? found->GetComponent<T>() : nullptr);
}

Engine::Handle<Engine::RectTransform> RectPart(const Engine::Object& root, const char* path)
{
    const Engine::Object* found = root.Find(path);
    return Engine::Handle<Engine::RectTransform>(found ? Engine::RectTransform::Of(found) : nullptr);
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    // The separator goes in front of a part once there is text: "a" and "b" give "a; b", a single
    // part stays as it is, and no parts give an empty text.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

// A rectangle's name for the error lines.
std::string NameOf(const Engine::RectTransform* rect)
{
    return rect ? rect->GetObject()->Name() : std::string("none");
}
} // namespace

const char* BattleTutorialController::LessonName(Lesson lesson)
{
    switch (lesson)
    {
    case Lesson::Boulder: return "boulder";
    case Lesson::Meteor: return "meteor";
    case Lesson::Frenzy: return "frenzy";
    case Lesson::Lightning: return "lightning";
    }
    return "";
}

// Copies the settings alone. Part handles, listener ids, fades and lesson progress start afresh:
// FindParts fills only empty handles, so copied ones would keep pointing at the other object's
// parts, and copied listener ids would let this object's destructor remove the other's listeners.
BattleTutorialController::BattleTutorialController(const BattleTutorialController& other)
    : Component(other), chapterName(other.chapterName), level(other.level), skillSet(other.skillSet),
      skillIDBoulder(other.skillIDBoulder), skillIDMeteor(other.skillIDMeteor),
      skillIDLightning(other.skillIDLightning), skillIDFrenzy(other.skillIDFrenzy),
      lightningTargetID(other.lightningTargetID), fullCardsSlotSize(other.fullCardsSlotSize),
      timeScaleRestoreSpeed(other.timeScaleRestoreSpeed), groupFadeDuration(other.groupFadeDuration),
      delayInitial(other.delayInitial), delayLevelStart(other.delayLevelStart),
      delayWarningOff(other.delayWarningOff), delayTooltipProgressBarOn(other.delayTooltipProgressBarOn),
      delayTooltipProgressBarOff(other.delayTooltipProgressBarOff),
      delayTooltipFinishEnemiesOn(other.delayTooltipFinishEnemiesOn),
      delayTooltipFinishEnemiesOff(other.delayTooltipFinishEnemiesOff), minTimeScale(other.minTimeScale)
{
}

BattleTutorialController::~BattleTutorialController()
{
    // The listeners capture `this`, so none may outlive the object. OnDestroyed does the same
    // earlier; running both is harmless because Unsubscribe clears the ids it has used.
    for (size_t i = 0; i < LessonCount; ++i)
        Unsubscribe(Lesson(i));
}

const std::string& BattleTutorialController::SkillID(Lesson lesson) const
{
    switch (lesson)
    {
    case Lesson::Boulder: return skillIDBoulder;
    case Lesson::Meteor: return skillIDMeteor;
    case Lesson::Frenzy: return skillIDFrenzy;
    case Lesson::Lightning: break;
    }
    // Lightning leaves the switch and ends here, so there is a string to refer to whatever the
    // value. InfoGroup and OutlineGroup are built the same way.
    return skillIDLightning;
}

Engine::CanvasGroup* BattleTutorialController::InfoGroup(Lesson lesson) const
{
    switch (lesson)
    {
    case Lesson::Boulder: return tooltipBoulderInfo.Get();
    case Lesson::Meteor: return tooltipMeteorInfo.Get();
    case Lesson::Frenzy: return tooltipFrenzyInfo.Get();
    case Lesson::Lightning: break;
    }
    // Lightning has two info groups and this gives the first. The second is faded in by coScript
    // and hidden by OnCardDeselected, so code that works through InfoGroup does not touch it.
    return tooltipLightningInfo1.Get();
}

Engine::CanvasGroup* BattleTutorialController::OutlineGroup(Lesson lesson) const
{
    switch (lesson)
    {
    case Lesson::Boulder: return tooltipBoulderOutline.Get();
    case Lesson::Meteor: return tooltipMeteorOutline.Get();
    case Lesson::Frenzy: return tooltipFrenzyOutline.Get();
    case Lesson::Lightning: break;
    }
    return tooltipLightningOutline.Get();
}

// Fills only the handles that are still empty, so parts bound beforehand are kept. A path that
// finds nothing leaves its handle empty, and the code that uses the part has to test for that.
void BattleTutorialController::FindParts()
{
    const Engine::Object& root = *GetObject();
    auto group = [&](Engine::Handle<Engine::CanvasGroup>& handle, const char* path) {
        if (!handle) handle = Part<Engine::CanvasGroup>(root, path);
    };
    auto rect = [&](Engine::Handle<Engine::RectTransform>& handle, const char* path) {
        if (!handle) handle = RectPart(root, path);
    };
    group(tooltipWarning, WarningPath);
    group(tooltipFinishRemainingEnemies, FinishRemainingEnemiesPath);
    group(tooltipProgressbar, ProgressbarPath);
    group(handDynamicCanvas, HandPath);
    group(tooltipBoulderInfo, BoulderInfoPath);
    group(tooltipBoulderOutline, BoulderOutlinePath);
    group(tooltipMeteorInfo, MeteorInfoPath);
    group(tooltipMeteorOutline, MeteorOutlinePath);
    group(tooltipFrenzyInfo, FrenzyInfoPath);
    group(tooltipFrenzyOutline, FrenzyOutlinePath);
    group(tooltipLightningInfo1, LightningInfo1Path);
    group(tooltipLightningInfo2, LightningInfo2Path);
    group(tooltipLightningOutline, LightningOutlinePath);
    rect(rectBoulderTooltip, BoulderTooltipPath);
    rect(rectBoulderTargetPoint, BoulderTargetPointPath);
    rect(rectMeteorTooltip, MeteorTooltipPath);
    rect(rectMeteorHole, MeteorHolePath);
    rect(rectFrenzyTooltip, FrenzyTooltipPath);
    rect(rectFrenzyHole, FrenzyHolePath);
    rect(rectLightningTooltip1, LightningTooltip1Path);
    rect(rectLightningTooltip2, LightningTooltip2Path);
    rect(rectLightningHole, LightningHolePath);
    if (!animatorHero) animatorHero = Part<Engine::Animator>(root, HeroPath);
    // The hand's animator, its mover and its canvas group all sit on the one object at HandPath.
    if (!handDynamicAnimator) handDynamicAnimator = Part<Engine::Animator>(root, HandPath);
    if (!handDynamicRect) handDynamicRect = Part<AnimatorRectTransformAnchorPosition>(root, HandPath);
    // The battle is not below this object; it is whichever one is current at this moment. If there
    // is none, coScript stops at its setup step.
    if (!playController) playController = Engine::Handle<LevelPlayController>(LevelPlayController::Current());
}

std::vector<Engine::CanvasGroup*> BattleTutorialController::Groups() const
{
    return {tooltipWarning.Get(),        tooltipBoulderInfo.Get(),    tooltipBoulderOutline.Get(),
            tooltipMeteorInfo.Get(),     tooltipMeteorOutline.Get(),  tooltipFrenzyInfo.Get(),
            tooltipFrenzyOutline.Get(),  tooltipLightningInfo1.Get(), tooltipLightningInfo2.Get(),
            tooltipLightningOutline.Get(), tooltipProgressbar.Get(),  handDynamicCanvas.Get()};
}

void BattleTutorialController::OnCreate()
{
    FindParts();
    for (Engine::CanvasGroup* group : Groups())
        if (group) group->SetAlpha(0);
    // A template has its parts looked up and its groups hidden, but it takes over no battle and
    // moves no camera.
    if (GetObject()->IsTemplate()) return;
    // The battle scene serves every level: the script takes over only the
    // battle the level entry leaves to it, or a scene that does not play
    // itself alone.
    const PlayController* entry = PlayController::self();
    const LevelPlayController* battle = playController.Get();
    // With a level entry its answer alone counts and autoPlaySolo is not read. With no entry, a
    // battle whose autoPlaySolo is set makes the script stand aside; a battle without it, or no
    // battle at all, lets the script go on. Disabling the component also matters later:
    // OnLevelComplete tests it before it marks the tutorial finished.
    if (entry ? !entry->TutorialPlaysQuest() : (battle && battle->autoPlaySolo))
    {
        // Its parts cost a battle it stands aside in no frame either.
        SetEnabled(false);
        GetObject()->SetActive(false);
        return;
    }
    // The hand moves once a lesson has placed it.
    if (AnimatorRectTransformAnchorPosition* mover = handDynamicRect.Get()) mover->SetEnabled(false);
    for (BattleTutorialText* text : GetObject()->GetComponentsInChildren<BattleTutorialText>(true))
        text->Apply();
    CameraLayer::TransitionToLayer(CameraLayer::Layer::Battle);
}

void BattleTutorialController::OnFirstFrame()
{
    StartRoutine(coScript());
}

void BattleTutorialController::OnDestroyed()
{
    for (size_t i = 0; i < LessonCount; ++i)
        Unsubscribe(Lesson(i));
}

// Keeps at most one fade for a group: a new one first kills the one still running, since two
// tweens would both write the alpha and the older could undo the newer. A null group is ignored,
// so a scene without some tooltip still plays its lessons.
void BattleTutorialController::AnimateGroupAlpha(Engine::CanvasGroup* group, float value, float duration,
                                                 bool unscaledTime)
{
    if (!group) return;
    auto running = std::find_if(fades.begin(), fades.end(), [group](const auto& fade) { return fade.first.Get() == group; });
    if (running != fades.end())
    {
        running->second.Kill();
        fades.erase(running);
    }
    // Fades of destroyed groups or that have ended are dropped as new ones come.
    std::erase_if(fades, [](const auto& fade) { return !fade.first || !fade.second.IsRunning(); });
    Engine::TweenHandle fade = Kelvo::UI::UIUtils::AnimateGroupAlpha(group, value, duration, unscaledTime);
    // A fade that is already over when it comes back has nothing left to kill and is not kept.
    if (fade.IsRunning()) fades.emplace_back(Engine::Handle<Engine::CanvasGroup>(group), fade);
}

// Gathers what the lessons need and lack, one text for each gap; an empty list means they can be
// taught. It does not stop at the first gap, so one error line can name them together. Without a
// deck the card checks are skipped, and without a level the monster check.
std::vector<std::string> BattleTutorialController::MissingContent() const
{
    std::vector<std::string> missing;
    const std::shared_ptr<Data::SkillSet>& deck = skillSet.Get();
    const std::shared_ptr<Data::Level>& toPlay = level.Get();
    if (!toPlay) missing.emplace_back(NoLevelText);
    if (!deck) missing.emplace_back(NoSkillSetText);
    if (deck)
    {
        // The four ids in the sequence in their order (other cards may come between).
        std::vector<std::string> ids;
        for (size_t i = 0; i < LessonCount; ++i)
            ids.push_back(SkillID(Lesson(i)));
        // dealt[i] answers for ids[i], so the ids must stay in the index order of the lessons.
        const std::vector<bool> dealt = Data::SkillSet::DealtInOrder(deck->overrideSequence, ids);
        for (size_t i = 0; i < LessonCount; ++i)
        {
            const Lesson lesson = Lesson(i);
            const std::string& id = ids[i];
            const bool held = std::any_of(deck->items.begin(), deck->items.end(), [&](const Data::SkillSet::Item& item) {
                return item.skill && item.skill->id == id;
            });
            // An empty id counts as not held even when some skill in the deck has an empty id too,
            // which the search above would take for a match.
            if (!held || id.empty())
                missing.push_back(Engine::Format(CardNotInDeckText, LessonName(lesson), id));
            if (!dealt[i]) missing.push_back(Engine::Format(CardNotDealtText, LessonName(lesson), id));
        }
    }
    if (toPlay)
    {
        bool found = false;
        // Looks for the lightning's target in the sets that are in use, in any wave. An empty
        // lightningTargetID matches nothing and is reported as a missing monster.
        for (const auto& wave : toPlay->waveTemplates)
            for (const auto& set : wave.monsters)
                found = found || (set.used && set.monster && !lightningTargetID.empty() && set.monster->id == lightningTargetID);
        if (!found) missing.push_back(Engine::Format(NoTargetMonsterText, lightningTargetID));
    }
    const LevelPlayController* battle = playController.Get();
    // The battle reaches OnLevelComplete through this scene event alone as far as the script is
    // concerned, so without the binding a won tutorial would not be recorded. The match is on the
    // names of component and method, not on the object called.
    const bool bound = battle && std::any_of(battle->onLevelComplete.calls.begin(), battle->onLevelComplete.calls.end(),
                                             [](const SceneCall& call) {
                                                 return call.target == ComponentName && call.method == OnLevelCompleteName;
                                             });
    if (!bound) missing.emplace_back(UnboundCompleteText);
    return missing;
}

void BattleTutorialController::OnLevelComplete()
{
    // Only the battle this script took over teaches the lessons.
    if (!Enabled() || !PlayController::self()) return;
    // Tested first so that replaying a finished tutorial does not set the step again.
    if (!Progress::Tutorial::IsFinished(TutorialStep::BattleTutorial))
        Progress::Tutorial::SetFinished(TutorialStep::BattleTutorial);
}

// No card, a card that has been destroyed and a card without a skill all count as not payable, so
// a wait on this simply goes on.
bool BattleTutorialController::TargetHasMana() const
{
    const SkillCardItem* card = targetCard.Get();
    const BattleCore::BattleSkill* skill = card ? card->BattleSkill() : nullptr;
    return skill && skill->HasMana();
}

// Both halves are needed. targetCard may still be the card of the lesson before, and its mana
// would answer for the wrong card until this lesson's own card has been placed.
bool BattleTutorialController::Ready(Lesson lesson) const
{
    return lessons[size_t(lesson)].placed && TargetHasMana();
}

void BattleTutorialController::SetSlowTime(bool on)
{
    if (SlowTimeController* slow = slowTimeController.Get()) slow->SetEnabled(on);
}

void BattleTutorialController::SetHandTrigger(const char* trigger)
{
    if (Engine::Animator* hand = handDynamicAnimator.Get()) hand->SetTrigger(trigger);
}

void BattleTutorialController::FreezeForCard(Lesson lesson)
{
    // A card dealt while time still ran (during the hints before the
    // lightning) is pointed at where its target stands now, not where it
    // stood when the card could first be paid.
    if (lesson == Lesson::Frenzy || lesson == Lesson::Lightning) PositionLesson(lesson);
    // The scale and its cap go down together. While the cap is at minTimeScale, coReleaseTime
    // finds nothing to raise and ends at once, so coScript has to lift the cap after the cast
    // before it can ramp time up.
    TimeManager::SetTimeScale(minTimeScale);
    TimeManager::SetTimeScaleMax(minTimeScale);
    // Unscaled, because battle time has just been slowed and a fade on it would slow down as well.
    AnimateGroupAlpha(handDynamicCanvas.Get(), 1, groupFadeDuration, true);
    SetHandTrigger(TriggerAct);
    SubscribeAim(lesson);
}

// Raises the time scale step by step to the cap and ends when it gets there. The step uses
// unscaled time, since scaled time would make the ramp crawl from a low scale. For example, at
// scale 0.1 with a speed of 2, a frame of 0.02 s gives 0.14; the min makes the last step land on
// the cap instead of beyond it.
Engine::Routine BattleTutorialController::coReleaseTime()
{
    while (TimeManager::TimeScale() < TimeManager::TimeScaleMax())
    {
        // A pause holds the ramp; its end restores the running speed at once.
        if (!TimeManager::IsPaused())
            TimeManager::SetTimeScale(std::min(
                TimeManager::TimeScale() + float(Engine::Time::UnscaledDeltaTime()) * timeScaleRestoreSpeed,
                TimeManager::TimeScaleMax()));
        co_await Engine::NextFrame();
    }
}

// Starts waiting for the lesson's card, whether it is still to come or already in the hand. A
// non-zero listener id means the lesson is listening, and a second call then does nothing.
void BattleTutorialController::SubscribePlaced(Lesson lesson)
{
    LessonState& at = lessons[size_t(lesson)];
    if (at.placedListener) return;
    at.placedListener = SkillCardItem::OnCardPlaced.Add([this, lesson](SkillCardItem* card) { OnCardPlaced(lesson, card); });
    // A card dealt before its lesson began (its mana came late for the one
    // before) raised its placement unheard: the hand holds it already.
    if (const SkillCardsController* hand = skillCardsController.Get())
        for (int32_t i = 0; i < hand->CardsCount(); ++i)
            if (SkillCardItem* card = hand->Card(i);
                card && !card->IsPlacing() && !card->IsBurning() && !card->IsReturning() && card->SkillID() == SkillID(lesson))
            {
                // The listener has to be registered before this call: OnCardPlaced removes it
                // through its id. In the opposite order it would stay registered and the lesson
                // would react to a later copy of the card.
                OnCardPlaced(lesson, card);
                return;
            }
}

// Listens for the player picking up and letting go of cards. The listeners last until the cast, so
// a cancelled aim can be tried again, and the id tests keep repeated calls from registering twice.
void BattleTutorialController::SubscribeAim(Lesson lesson)
{
    LessonState& at = lessons[size_t(lesson)];
    if (!at.selectedListener)
        at.selectedListener =
            SkillCardItem::OnCardSelected.Add([this, lesson](SkillCardItem* card) { OnCardSelected(lesson, card); });
    if (!at.deselectedListener)
        at.deselectedListener = SkillCardItem::OnCardDeselected.Add(
            [this, lesson](SkillCardItem* card, bool casted) { OnCardDeselected(lesson, card, casted); });
}

// Each id is set to 0 as it is handed to Remove, so a listener is removed once however often this
// runs: after the cast, in OnDestroyed and in the destructor.
void BattleTutorialController::Unsubscribe(Lesson lesson)
{
    LessonState& at = lessons[size_t(lesson)];
    if (at.placedListener) SkillCardItem::OnCardPlaced.Remove(std::exchange(at.placedListener, 0));
    if (at.selectedListener) SkillCardItem::OnCardSelected.Remove(std::exchange(at.selectedListener, 0));
    if (at.deselectedListener) SkillCardItem::OnCardDeselected.Remove(std::exchange(at.deselectedListener, 0));
}

void BattleTutorialController::OnCardPlaced(Lesson lesson, SkillCardItem* card)
{
    // Another card leaves the listener in place, and the lesson goes on waiting for its own.
    if (!card || card->SkillID() != SkillID(lesson)) return;
    LessonState& at = lessons[size_t(lesson)];
    // Set before PositionLesson, which reads the card's place on the screen through targetCard.
    targetCard = Engine::Handle<SkillCardItem>(card);
    SkillCardItem::OnCardPlaced.Remove(std::exchange(at.placedListener, 0));
    at.placed = true;
    // The frenzy's tower and the lightning's monster are found when their
    // lesson shows (FreezeForCard).
    if (lesson == Lesson::Boulder || lesson == Lesson::Meteor) PositionLesson(lesson);
}

void BattleTutorialController::OnCardSelected(Lesson lesson, SkillCardItem* card)
{
    // Picking up the lesson's card clears its info so that the player can see where to aim. The
    // outline stays until the cast, and so does the lightning's second info.
    if (!card || card->SkillID() != SkillID(lesson)) return;
    if (lesson == Lesson::Lightning)
    {
        if (Engine::CanvasGroup* info = tooltipLightningInfo1.Get()) info->SetAlpha(0);
    }
    else
        AnimateGroupAlpha(InfoGroup(lesson), 0, groupFadeDuration, true);
    SetHandTrigger(TriggerActAlternative);
}

void BattleTutorialController::OnCardDeselected(Lesson lesson, SkillCardItem* card, bool casted)
{
    if (!card || card->SkillID() != SkillID(lesson)) return;
    // The aim was given up: what OnCardSelected hid comes back and the listeners stay, so the
    // lesson returns to where it was before the card was picked up.
    if (!casted)
    {
        if (lesson == Lesson::Lightning)
        {
            if (Engine::CanvasGroup* info = tooltipLightningInfo1.Get()) info->SetAlpha(1);
        }
        else
            AnimateGroupAlpha(InfoGroup(lesson), 1, groupFadeDuration, true);
        SetHandTrigger(TriggerCancel);
        return;
    }
    // This removes the listener that is being run right now. The lesson and the card came in by
    // value, so nothing below reads the lambda's captures, which may be gone.
    Unsubscribe(lesson);
    lessons[size_t(lesson)].casted = true;
    AnimateGroupAlpha(OutlineGroup(lesson), 0, groupFadeDuration, true);
    // Stops the hand's movement for these two lessons. PositionLesson switches the mover on again
    // when it next places the hand.
    if (lesson == Lesson::Meteor || lesson == Lesson::Lightning)
        if (AnimatorRectTransformAnchorPosition* mover = handDynamicRect.Get()) mover->SetEnabled(false);
    if (lesson == Lesson::Lightning)
    {
        // A duration of 0 hides at once, yet it still goes through AnimateGroupAlpha: that kills a
        // fade-in which may be running and would otherwise raise the alpha again.
        if (Engine::CanvasGroup* hand = handDynamicCanvas.Get()) AnimateGroupAlpha(hand, 0, 0, true);
        if (Engine::CanvasGroup* info = tooltipLightningInfo2.Get()) AnimateGroupAlpha(info, 0, 0, true);
    }
}

namespace
{
// The HUD's camera, when its canvas renders through one; else screen points
// are the canvas's world points.
const Engine::Camera* UiCamera(const Engine::Object& inCanvas)
{
    const Engine::Canvas* canvas = inCanvas.GetComponentInParent<Engine::Canvas>(true);
    return canvas ? canvas->EventCamera() : nullptr;
}

// The screen point in the space of `rect`'s parent, where its anchored
// position lives; false, after the error naming `rect`, when it cannot be had.
bool ToLocal(const Engine::RectTransform* rect, Engine::Vector2 screen, const Engine::Camera* ui,
             Engine::Vector2& local)
{
    // A null rect ends here as well, and its error line then says "none".
    const Engine::RectTransform* space = rect ? rect->ParentRect() : nullptr;
    if (space && space->ScreenPointToLocalPoint(screen, ui, local)) return true;
    Engine::Log::Error(Engine::Format(BattleTutorialController::ConversionFailedText, NameOf(rect)));
    return false;
}

const Engine::RectTransform* ParentOf(const Engine::RectTransform* rect)
{
    return rect ? rect->ParentRect() : nullptr;
}
} // namespace

// Takes the middle of two opposite corners, which is the centre wherever the pivot lies. Corners
// at (100, 50) and (300, 150) give (200, 100).
Engine::Vector2 BattleTutorialController::ScreenCentre(const Engine::RectTransform& rect)
{
    Engine::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    const Engine::Camera* ui = UiCamera(*rect.GetObject());
    const Engine::Vector3 screen = ui ? ui->WorldToScreenPoint(centre) : centre;
    return Engine::Vector2(screen.x, screen.y);
}

// Tells where on the screen the hand's movement ends. position2 is kept in the space of the hand's
// parent, hence the conversion. While the mover is off the point may belong to an earlier lesson,
// so the answer is false and `screen` is left alone.
bool BattleTutorialController::HandEndScreenPoint(Engine::Vector2& screen) const
{
    const AnimatorRectTransformAnchorPosition* mover = handDynamicRect.Get();
    const Engine::RectTransform* hand = mover ? Engine::RectTransform::Of(mover->GetObject()) : nullptr;
    const Engine::RectTransform* space = ParentOf(hand);
    if (!space || !mover->Enabled()) return false;
    screen = space->LocalToScreen(mover->position2);
    return true;
}

// Finds where the hand starts, the centre of the target card, and brings the tooltip over the
// card. The hand and the tooltip may have different parents, so the same screen point is converted
// once for each.
void BattleTutorialController::PositionFromCard(Engine::RectTransform* tooltip, Engine::Vector2& handStart)
{
    const SkillCardItem* card = targetCard.Get();
    const Engine::RectTransform* rtCard = card ? card->rtCard.Get() : nullptr;
    const AnimatorRectTransformAnchorPosition* mover = handDynamicRect.Get();
    const Engine::RectTransform* hand = mover ? Engine::RectTransform::Of(mover->GetObject()) : nullptr;
    const Engine::Camera* ui = UiCamera(*GetObject());
    const Engine::Vector2 screen = rtCard ? ScreenCentre(*rtCard) : Engine::Vector2();
    if (!ToLocal(hand, screen, ui, handStart)) handStart = Engine::Vector2();
    Engine::Vector2 local;
    if (!tooltip || !ToLocal(tooltip, screen, ui, local)) return;
    // Only x follows the card; the height is the scene's. A card at local x 120 moves a tooltip
    // from (0, 300) to (120, 300).
    tooltip->SetAnchoredPosition(Engine::Vector2(local.x, tooltip->AnchoredPosition().y));
    // Refreshed after the move, so that the fitter works from the tooltip's new position.
    if (BattleTutorialRectFitter* fitter = tooltip->GetObject()->GetComponent<BattleTutorialRectFitter>())
        fitter->Refresh();
}

// Finds where the hand should end, in the space of the hand's parent. Boulder and meteor aim at
// points of the HUD. Frenzy and lightning aim at things on the battlefield, which takes two
// cameras: the battlefield's turns the world point into a screen point, and the HUD's turns that
// into a local one. On false, handEnd is not to be relied on.
bool BattleTutorialController::HandEnd(Lesson lesson, Engine::Vector2& handEnd)
{
    const AnimatorRectTransformAnchorPosition* mover = handDynamicRect.Get();
    const Engine::RectTransform* hand = mover ? Engine::RectTransform::Of(mover->GetObject()) : nullptr;
    const Engine::Camera* ui = UiCamera(*GetObject());
    const Engine::Camera* battlefield = BattleCamera3D::Camera();
    auto throughUi = [&](const Engine::RectTransform* target) {
        return target && ToLocal(hand, ScreenCentre(*target), ui, handEnd);
    };
    switch (lesson)
    {
    case Lesson::Boulder: return throughUi(rectBoulderTargetPoint.Get());
    case Lesson::Meteor: return throughUi(rectMeteorHole.Get());
    case Lesson::Frenzy:
    {
        Engine::RectTransform* hole = rectFrenzyHole.Get();
        const BattleCore::LevelController* map = BattleCore::LevelController::Current();
        const BattleCore::LaneController* lane =
            map && map->lanes.size() > FrenzyLaneIndex ? map->lanes[FrenzyLaneIndex] : nullptr;
        // Each link may be missing, and a missing one makes those after it null, so the single
        // test below covers the map, the lane, the tower and its unit.
        const BattleCore::TowerController* tower = lane ? lane->tower.Get() : nullptr;
        const BattleCore::BattleUnit* unit = tower ? tower->Unit() : nullptr;
        if (!hole || !unit || !battlefield)
        {
            Engine::Log::Error(TargetNotFoundText);
            return false;
        }
        // The hole goes over the tower as the battlefield camera shows it.
        const Engine::Vector3 above =
            battlefield->WorldToScreenPoint(unit->GetObject()->Position() + Engine::Vector3(0, FrenzyRaise, 0));
        Engine::Vector2 local;
        if (!ToLocal(hole, Engine::Vector2(above.x, above.y), ui, local)) return false;
        // The hole is moved first and the hand's end is then read from it. Read the other way
        // round, the hand would point at where the hole was before.
        hole->SetAnchoredPosition(local);
        return throughUi(hole);
    }
    case Lesson::Lightning:
    {
        const BattleCore::BattleMonster* target = nullptr;
        // The first living monster with the wanted id is taken; others of the same kind are
        // ignored.
        for (const BattleCore::BattleMonster* body : BattleCore::BattleMonster::bodies)
            if (body && body->IsAlive() && body->transform() && body->info() && body->info()->id == lightningTargetID)
            {
                target = body;
                break;
            }
        if (!target || !battlefield)
        {
            Engine::Log::Error(TargetNotFoundText);
            return false;
        }
        const Engine::Vector3 at = target->transform()->Position();
        const Engine::Vector3 top = battlefield->WorldToScreenPoint(at + Engine::Vector3(0, LightningRaise, 0));
        const Engine::Vector2 screen(top.x, top.y);
        // The hand's point alone decides the result. If the hole or the tooltip cannot be
        // converted, that is logged and the part stays where it is.
        const bool found = ToLocal(hand, screen, ui, handEnd);
        Engine::Vector2 local;
        if (Engine::RectTransform* hole = rectLightningHole.Get(); hole && ToLocal(hole, screen, ui, local))
            hole->SetAnchoredPosition(local);
        // The shift is added in the world, before projection, so its width on the screen follows
        // the battlefield camera.
        const Engine::Vector3 side =
            battlefield->WorldToScreenPoint(at + Engine::Vector3(LightningTooltipShift, LightningRaise, 0));
        if (Engine::RectTransform* tooltip = rectLightningTooltip2.Get();
            tooltip && ToLocal(tooltip, Engine::Vector2(side.x, side.y), ui, local))
            tooltip->SetAnchoredPosition(local);
        return found;
    }
    }
    return false;
}

// Places one lesson's tooltip and gives the hand its two end points. It needs targetCard to be
// set. It may run again for the same lesson, since both points are simply overwritten.
void BattleTutorialController::PositionLesson(Lesson lesson)
{
    Engine::RectTransform* tooltip = lesson == Lesson::Boulder  ? rectBoulderTooltip.Get()
                                     : lesson == Lesson::Meteor ? rectMeteorTooltip.Get()
                                     : lesson == Lesson::Frenzy ? rectFrenzyTooltip.Get()
                                                                : rectLightningTooltip1.Get();
    Engine::Vector2 start, end;
    PositionFromCard(tooltip, start);
    // A target that cannot be found does not stop the lesson: the hand then ends at its parent's
    // local (0, 0).
    if (!HandEnd(lesson, end)) end = Engine::Vector2();
    if (AnimatorRectTransformAnchorPosition* mover = handDynamicRect.Get())
    {
        mover->position1 = start;
        mover->position2 = end;
        mover->SetEnabled(true);
    }
}

// The whole course of the tutorial. `state` counts up from 0 to 21 as it goes, and -1 means that
// the setup or the content failed and no lesson was given. Handles that are already set are kept;
// those for the hand, the slots and the slow time may stay empty, and the steps that use them are
// then skipped.
Engine::Routine BattleTutorialController::coScript()
{
    if (!skillCardsProvider) skillCardsProvider = Engine::Handle<SkillCardsProvider>(SkillCardsProvider::Current());
    if (Engine::Runtime* runtime = Engine::Runtime::Current())
    {
        if (!skillCardsController)
            skillCardsController = Engine::Handle<SkillCardsController>(runtime->FindComponentOfType<SkillCardsController>(true));
        if (!slowTimeController)
            slowTimeController = Engine::Handle<SlowTimeController>(runtime->FindComponentOfType<SlowTimeController>(true));
    }
    auto fade = [this](const Engine::Handle<Engine::CanvasGroup>& group, float value) {
        AnimateGroupAlpha(group.Get(), value, groupFadeDuration, true);
    };
    // Real seconds, so the hints last equally long whatever the battle's time scale is.
    auto waitReal = [](float seconds) { return Engine::WaitRealSeconds(seconds); };
    auto ready = [this](Lesson lesson) { return Engine::WaitUntil([this, lesson] { return Ready(lesson); }); };
    auto casted = [this](Lesson lesson) { return Engine::WaitUntil([this, lesson] { return Casted(lesson); }); };

    state = 0;
    co_await Engine::NextFrame();

    state = 1;
    LevelPlayController* battle = playController.Get();
    // Comes before the content check, because a battle that could not be prepared must not be
    // started, while one that merely lacks lesson content can be.
    if (!battle || !battle->LevelPrepare(chapterName, level.Get(), skillSet.Get(), true))
    {
        state = -1;
        co_return; // the setup has named what the scene lacks
    }
    if (const std::vector<std::string> missing = MissingContent(); !missing.empty())
    {
        Engine::Log::Error(Engine::Format(ContentMissingText, Join(missing)));
        state = -1;
        // The battle is prepared, so it is started without lessons rather than left standing.
        battle->LevelStart();
        co_return;
    }
    co_await waitReal(delayInitial);

    state = 2;
    fade(tooltipWarning, 1);
    if (Engine::Animator* hero = animatorHero.Get()) hero->SetInteger(HeroStateParameter, 1);
    co_await waitReal(delayLevelStart);

    state = 3;
    // Taken from the handle again: the battle may have been destroyed during the waits since it
    // was prepared.
    if (LevelPlayController* toStart = playController.Get()) toStart->LevelStart();
    co_await waitReal(delayWarningOff);

    // The first three lessons: shown once the card can be paid, ended by its
    // cast, then time runs again before the next.
    constexpr std::array<Lesson, 3> firstLessons{Lesson::Boulder, Lesson::Meteor, Lesson::Frenzy};
    for (size_t i = 0; i < firstLessons.size(); ++i)
    {
        const Lesson lesson = firstLessons[i];
        // Each lesson uses three numbers: waiting for the card, showing it, cast. That makes 4 to
        // 6 for the boulder, 7 to 9 for the meteor and 10 to 12 for the frenzy, and the script
        // goes on at 13.
        state = int32_t(4 + 3 * i);
        // Nothing has slowed the battle before the first lesson, so there is only the warning to
        // take away. Later rounds bring time back up first; a card dealt during that ramp is found
        // in the hand by SubscribePlaced.
        if (i == 0)
            fade(tooltipWarning, 0);
        else
            co_await coReleaseTime();
        SubscribePlaced(lesson);
        // Stays off through the first three lessons and is switched on again at state 13, once
        // time has been released.
        SetSlowTime(false);
        co_await ready(lesson);

        state = int32_t(5 + 3 * i);
        // The boulder shows its info first, the others their outline.
        if (lesson == Lesson::Boulder)
        {
            AnimateGroupAlpha(InfoGroup(lesson), 1, groupFadeDuration, true);
            AnimateGroupAlpha(OutlineGroup(lesson), 1, groupFadeDuration, true);
        }
        else
        {
            AnimateGroupAlpha(OutlineGroup(lesson), 1, groupFadeDuration, true);
            AnimateGroupAlpha(InfoGroup(lesson), 1, groupFadeDuration, true);
        }
        FreezeForCard(lesson);
        // There is no time limit: the script stays here until the lesson's card has been cast.
        co_await casted(lesson);

        state = int32_t(6 + 3 * i);
        fade(handDynamicCanvas, 0);
        // Lifts the cap and leaves the scale where it is. The ramp itself is run by coReleaseTime,
        // at the start of the next round or, after the frenzy, at state 13.
        TimeManager::SetTimeScaleMax(TimeManager::DefaultMaxTimeScale());
    }

    state = 13;
    co_await coReleaseTime();
    SetSlowTime(true);
    co_await waitReal(delayTooltipProgressBarOn);

    state = 14;
    fade(tooltipProgressbar, 1);
    // Listening starts before the progress bar hint has ended, because the battle is running and
    // the lightning card may be dealt meanwhile.
    SubscribePlaced(Lesson::Lightning);
    co_await waitReal(delayTooltipProgressBarOff);

    state = 15;
    fade(tooltipProgressbar, 0);
    co_await ready(Lesson::Lightning);

    state = 16;
    // Switched off only now, unlike in the first lessons, so the slow time keeps working while the
    // player waits for this card.
    SetSlowTime(false);
    fade(tooltipLightningOutline, 1);
    fade(tooltipLightningInfo1, 1);
    fade(tooltipLightningInfo2, 1);
    FreezeForCard(Lesson::Lightning);
    co_await casted(Lesson::Lightning);

    state = 17;
    // The hand needs no fade here, since OnCardDeselected hid it at the cast.
    TimeManager::SetTimeScaleMax(TimeManager::DefaultMaxTimeScale());

    state = 18;
    co_await coReleaseTime();
    SetSlowTime(true);
    // The new slot count is set before the slots are filled, so that the fill can work with it.
    if (SkillCardsController* hand = skillCardsController.Get()) hand->OverrideSlotCount(fullCardsSlotSize);
    if (SkillCardsProvider* cards = skillCardsProvider.Get()) cards->FillSlots();
    co_await waitReal(delayTooltipFinishEnemiesOn);

    state = 19;
    fade(tooltipFinishRemainingEnemies, 1);
    co_await waitReal(delayTooltipFinishEnemiesOff);

    state = 20;
    fade(tooltipFinishRemainingEnemies, 0);
    // The script ends while the battle goes on. The tutorial is marked finished later, when the
    // battle's completion event calls OnLevelComplete.
    state = 21;
}

} // namespace Ravik::Battle
