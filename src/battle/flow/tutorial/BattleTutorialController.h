#pragma once
// The scripted first battle. While the tutorial step BattleTutorial is
// unfinished, the first level's entry leaves the level to this component: it
// prepares the level with the tutorial deck as it stands (no talents,
// equipment or skill levels), starts it, and teaches four cards one after
// another (boulder, meteor, frenzy, lightning). Each lesson waits until its
// card sits in the hand and can be paid for, then almost stops battle time,
// shows its hint and outline and points a hand from the card to the target
// until the card is cast; time then ramps back to the running speed. At the
// end the hand opens to its full size and a last hint shows. A victory marks
// the step finished (through OnLevelComplete, which the scene binds to the
// battle's onLevelComplete); from then on the component switches itself off.
//
// Every wait of the script is in real time, and every fade runs on unscaled
// time, since battle time stands nearly still for long stretches.
//
// The battle scene is shared by every level, so beside a finished step the
// component also stands aside (disabled at creation, its groups hidden) in a
// quest battle the entry prepares itself (any other level) and in a scene
// that plays itself alone (its LevelPlayController's autoPlaySolo).
//
// The tutorial's content is checked when the level is prepared: a deck whose
// override sequence does not deal the four lesson cards in their order, a
// level without a lightningTargetID monster in its waves, or a scene that does
// not bind OnLevelComplete would leave a script that can never finish (or a
// tutorial repeated for ever). Then the error names what is missing, and the
// level is started without the lessons.
//
// Parts are found below the component's object by the paths named here; a
// missing part is left out. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/RecordRef.h"
#include "config/battle/SkillSet.h"
#include "config/levels/Level.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{
class Animator;
}

namespace Ravik::Battle
{

class AnimatorRectTransformAnchorPosition;
class BattleTutorialRectFitter;
class LevelPlayController;
class SkillCardItem;
class SkillCardsController;
class SkillCardsProvider;
class SlowTimeController;

class BattleTutorialController : public Engine::Component
{
  public:
    static constexpr const char* ComponentName = "BattleTutorialController";
    static constexpr const char* OnLevelCompleteName = "OnLevelComplete";
    static constexpr const char* OnLevelStartName = "OnLevelStart";
    // The hero's animator parameter and the hand's triggers.
    static constexpr const char* HeroStateParameter = "state";
    static constexpr const char* TriggerAct = "act";
    static constexpr const char* TriggerActAlternative = "actAlternative";
    static constexpr const char* TriggerCancel = "cancel";
    static constexpr const char* TargetNotFoundText = "Target NOT found!";
    // {0} the rectangle the point was wanted for (in its parent's space).
    static constexpr const char* ConversionFailedText =
        "BattleTutorialController: screen point to the parent space of [{0}] failed!";
    // {0} what is missing, joined by "; ".
    static constexpr const char* ContentMissingText =
        "BattleTutorialController: the tutorial cannot run: {0}; the level starts without its lessons";
    static constexpr const char* NoLevelText = "no level";
    static constexpr const char* NoSkillSetText = "no deck";
    // {0} the lesson, {1} its skill id.
    static constexpr const char* CardNotDealtText = "the deck's override sequence does not deal the {0} card [{1}] in its place";
    static constexpr const char* CardNotInDeckText = "the deck does not hold the {0} card [{1}]";
    // {0} the monster id.
    static constexpr const char* NoTargetMonsterText = "no wave of the level brings the lightning target [{0}]";
    static constexpr const char* UnboundCompleteText =
        "the battle's onLevelComplete does not call BattleTutorialController.OnLevelComplete";

    // The parts, below the component's object.
    static constexpr const char* WarningPath = "Warning";
    static constexpr const char* FinishRemainingEnemiesPath = "FinishRemainingEnemies";
    static constexpr const char* ProgressbarPath = "ProgressBar";
    static constexpr const char* HeroPath = "Hero";
    static constexpr const char* HandPath = "Hand";
    static constexpr const char* BoulderInfoPath = "Boulder/Info";
    static constexpr const char* BoulderOutlinePath = "Boulder/Outline";
    static constexpr const char* BoulderTooltipPath = "Boulder/Info/Tooltip";
    static constexpr const char* BoulderTargetPointPath = "Boulder/Outline/TargetPoint";
    static constexpr const char* MeteorInfoPath = "Meteor/Info";
    static constexpr const char* MeteorOutlinePath = "Meteor/Outline";
    static constexpr const char* MeteorTooltipPath = "Meteor/Info/Tooltip";
    static constexpr const char* MeteorHolePath = "Meteor/Outline/Hole";
    static constexpr const char* FrenzyInfoPath = "Frenzy/Info";
    static constexpr const char* FrenzyOutlinePath = "Frenzy/Outline";
    static constexpr const char* FrenzyTooltipPath = "Frenzy/Info/Tooltip";
    static constexpr const char* FrenzyHolePath = "Frenzy/Outline/Hole";
    static constexpr const char* LightningInfo1Path = "Lightning/Info1";
    static constexpr const char* LightningInfo2Path = "Lightning/Info2";
    static constexpr const char* LightningOutlinePath = "Lightning/Outline";
    static constexpr const char* LightningTooltip1Path = "Lightning/Info1/Tooltip";
    static constexpr const char* LightningTooltip2Path = "Lightning/Info2/Tooltip";
    static constexpr const char* LightningHolePath = "Lightning/Outline/Hole";

    // The lane whose tower the frenzy lesson points at, and how far above it.
    static constexpr size_t FrenzyLaneIndex = 3;
    static constexpr float FrenzyRaise = 1;
    static constexpr float LightningRaise = 0.5f;
    static constexpr float LightningTooltipShift = -1;

    // The lessons, in the order they are taught.
    enum class Lesson
    {
        Boulder,
        Meteor,
        Frenzy,
        Lightning,
    };
    static constexpr size_t LessonCount = 4;
    static const char* LessonName(Lesson lesson);

    BattleTutorialController() = default;
    // A copy is a new scene's component: it takes the scene's values only.
    BattleTutorialController(const BattleTutorialController& other);
    ~BattleTutorialController() override;

    // The battle scene's controllers (found when unset).
    Engine::Handle<LevelPlayController> playController;
    Engine::Handle<SkillCardsProvider> skillCardsProvider;
    Engine::Handle<SkillCardsController> skillCardsController;
    Engine::Handle<SlowTimeController> slowTimeController;

    Engine::Handle<Engine::CanvasGroup> tooltipWarning, tooltipFinishRemainingEnemies;
    Engine::Handle<Engine::Animator> animatorHero;
    Engine::Handle<Engine::CanvasGroup> tooltipBoulderInfo, tooltipBoulderOutline, tooltipMeteorInfo,
        tooltipMeteorOutline, tooltipFrenzyInfo, tooltipFrenzyOutline, tooltipLightningInfo1, tooltipLightningInfo2,
        tooltipLightningOutline;
    Engine::Handle<Engine::RectTransform> rectBoulderTooltip, rectBoulderTargetPoint, rectMeteorTooltip, rectMeteorHole,
        rectLightningTooltip1, rectLightningTooltip2, rectLightningHole, rectFrenzyTooltip, rectFrenzyHole;
    Engine::Handle<Engine::CanvasGroup> tooltipProgressbar;
    Engine::Handle<Engine::CanvasGroup> handDynamicCanvas;
    Engine::Handle<Engine::Animator> handDynamicAnimator;
    Engine::Handle<AnimatorRectTransformAnchorPosition> handDynamicRect;

    // What the tutorial battle is prepared with.
    std::string chapterName;
    Data::RecordRef<Data::Level> level;
    Data::RecordRef<Data::SkillSet> skillSet;
    std::string skillIDBoulder, skillIDMeteor, skillIDLightning, skillIDFrenzy;
    // The configuration id of the monster the lightning lesson points at.
    std::string lightningTargetID;
    int32_t fullCardsSlotSize = 5;
    // Time-scale units per real second.
    float timeScaleRestoreSpeed = 1;
    float groupFadeDuration = 0.25f;
    float delayInitial = 1, delayLevelStart = 4, delayWarningOff = 1, delayTooltipProgressBarOn = 3,
          delayTooltipProgressBarOff = 5, delayTooltipFinishEnemiesOn = 2, delayTooltipFinishEnemiesOff = 4;
    // The battle's time scale while a lesson waits for its cast.
    float minTimeScale = 0.005f;

    // The card of the current lesson.
    Engine::Handle<SkillCardItem> targetCard;

    // The script's state (0 to 20; 21 once it has ended; -1 before it runs).
    int32_t State() const { return state; }
    bool Placed(Lesson lesson) const { return lessons[size_t(lesson)].placed; }
    bool Casted(Lesson lesson) const { return lessons[size_t(lesson)].casted; }
    const std::string& SkillID(Lesson lesson) const;

    // A rectangle's centre as a screen point, through its canvas's camera
    // (the screen itself for a canvas drawn over it).
    static Engine::Vector2 ScreenCentre(const Engine::RectTransform& rect);
    // Where the hand points while it moves: its end on the screen; false
    // while it does not.
    bool HandEndScreenPoint(Engine::Vector2& screen) const;

    // What the tutorial's content lacks for a script that can finish, one
    // text per gap; empty when nothing.
    std::vector<std::string> MissingContent() const;

    // Bound to the battle's onLevelComplete: a victory in a battle entered
    // from the hub marks the step finished (the save waits while saving is
    // blocked).
    void OnLevelComplete();
    void OnLevelStart() {}

    // Fades the group to `value` (at once for a duration <= 0), stopping its
    // running fade first.
    void AnimateGroupAlpha(Engine::CanvasGroup* group, float value, float duration, bool unscaledTime);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(BattleTutorialController, KELVO_FIELD(chapterName), KELVO_FIELD(level), KELVO_FIELD(skillSet),
                 KELVO_FIELD(skillIDBoulder), KELVO_FIELD(skillIDMeteor), KELVO_FIELD(skillIDLightning),
                 KELVO_FIELD(skillIDFrenzy), KELVO_FIELD(lightningTargetID), KELVO_FIELD(fullCardsSlotSize),
                 KELVO_FIELD(timeScaleRestoreSpeed), KELVO_FIELD(groupFadeDuration), KELVO_FIELD(delayInitial),
                 KELVO_FIELD(delayLevelStart), KELVO_FIELD(delayWarningOff), KELVO_FIELD(delayTooltipProgressBarOn),
                 KELVO_FIELD(delayTooltipProgressBarOff), KELVO_FIELD(delayTooltipFinishEnemiesOn),
                 KELVO_FIELD(delayTooltipFinishEnemiesOff), KELVO_FIELD(minTimeScale))

  private:
    struct LessonState
    {
        bool placed = false;
        bool casted = false;
        Engine::ListenerId placedListener = 0, selectedListener = 0, deselectedListener = 0;
    };

    void FindParts();
    // The twelve groups the script shows.
    std::vector<Engine::CanvasGroup*> Groups() const;
    Engine::Routine coScript();
    // Until the lesson's card is placed and its skill can be paid for.
    bool Ready(Lesson lesson) const;
    bool TargetHasMana() const;
    // The step that stops time for a lesson's cast.
    void FreezeForCard(Lesson lesson);
    // Raises the time scale back to its maximum over real time, holding while paused.
    Engine::Routine coReleaseTime();
    void SetSlowTime(bool on);
    void SubscribePlaced(Lesson lesson);
    void SubscribeAim(Lesson lesson);
    void Unsubscribe(Lesson lesson);
    void OnCardPlaced(Lesson lesson, SkillCardItem* card);
    void OnCardSelected(Lesson lesson, SkillCardItem* card);
    void OnCardDeselected(Lesson lesson, SkillCardItem* card, bool casted);
    // Points the hand from the card to the lesson's target and moves its tooltip.
    void PositionLesson(Lesson lesson);
    // The hand's start (the card) and the tooltip's x; false without a card.
    void PositionFromCard(Engine::RectTransform* tooltip, Engine::Vector2& handStart);
    bool HandEnd(Lesson lesson, Engine::Vector2& handEnd);
    Engine::CanvasGroup* InfoGroup(Lesson lesson) const;
    Engine::CanvasGroup* OutlineGroup(Lesson lesson) const;
    void SetHandTrigger(const char* trigger);

    std::array<LessonState, LessonCount> lessons;
    int32_t state = -1;
    std::vector<std::pair<Engine::Handle<Engine::CanvasGroup>, Engine::TweenHandle>> fades;
};

} // namespace Ravik::Battle
