#pragma once
// The popup that closes every battle: the victory or defeat banner, the
// rewards collected in the battle, the gold of wave skips flying out of the
// skip chest into the gold row, the offer to double the rewards by a rewarded
// video, and the continue button. The battle's controller opens it once battle
// time has stopped, so everything here runs on real (unscaled) time. It never
// changes the rewards itself: it reports what the player did through its
// callback (AddSkipGold, DoubleRewards, Leave), and the controller changes its
// own reward list, which the popup shows (the list is the controller's, not a
// copy: a gold row the popup adds is the one the controller pays into).
//
// One showing holds the input blocker from Show until the continue group has
// faded in. The banner animation moves the sequence on with its event
// (OnAnimatorEvent); a banner that never raises it is moved on once its show
// state has played out or after bannerEventTimeout real seconds, so input is
// never blocked for good.
//
// Its parts are found below its object by the paths named here when it is
// created (missing parts are left out); the popup frame (UIPopup) on its own
// object uses its Canvas and CanvasGroup, shows at once and fades out.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/results/ContentText.h"
#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "progress/items/Item.h"

namespace Engine
{
class Button;
class Canvas;
class CanvasGroup;
class RectTransform;
class ScrollRect;
class TextLabel;
} // namespace Engine

namespace Kelvo::UI
{
class UIPool;
class UIPopup;
} // namespace Kelvo::UI

namespace Ravik::Battle
{
class SkipChestController;
}

namespace Ravik::UI
{

using Battle::BattleResultFeedback;

// One row of the results' reward list: the shell's item cell ("Item") with an
// appear animation ("show") and its own canvas.
class WinRewardItemUI : public Engine::Component
{
  public:
    static constexpr const char* ItemPath = "Item";
    static constexpr const char* AnimShowName = "show";
    static inline const int32_t animShow = Engine::Animator::StringToHash(AnimShowName);

    WinRewardItemUI() = default;
    WinRewardItemUI(const WinRewardItemUI& other) : Component(other) {}

    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::Object> inventoryItem;
    std::shared_ptr<ProgressItems::Item> item;

    // Stores the item and hides the row; none disables the row's canvas,
    // else the cell shows the item (and remembers the count shown).
    void SetItem(std::shared_ptr<ProgressItems::Item> item);
    void AnimateIn();
    // The cell counts up to the item's count when it grew since SetItem.
    void AnimateCount();

    void OnCreate() override;

    KELVO_RECORD(WinRewardItemUI)
};

class PopupBattleResults : public Engine::Component
{
  public:
    static constexpr const char* BackgroundPath = "Background";
    static constexpr const char* ForegroundPath = "Foreground";
    static constexpr const char* ContinueGroupPath = "Foreground/Continue";
    static constexpr const char* ContinueButtonPath = "Foreground/Continue/Button";
    static constexpr const char* TitlePath = "Foreground/Title";
    static constexpr const char* RewardsPath = "Foreground/Rewards";
    static constexpr const char* RewardRowPath = "Foreground/Rewards/Content/Row";
    static constexpr const char* ParkedRowsPath = "Foreground/Rewards/Parked";
    static constexpr const char* LootLabelPath = "Foreground/LabelLoot";
    static constexpr const char* VictoryPath = "Foreground/Victory";
    static constexpr const char* DefeatPath = "Foreground/Defeat";
    static constexpr const char* BannerEndPath = "Foreground/BannerEnd";
    static constexpr const char* SkipGoldPath = "Foreground/SkipGold";
    static constexpr const char* DoubleRewardsPath = "Foreground/DoubleRewards";
    static constexpr const char* DoubleRewardsLabelPath = "Foreground/DoubleRewards/Label";
    static constexpr const char* SkipChestPath = "SkipChest";
    static constexpr const char* SkipGoldFormat = "+{0}";
    static constexpr const char* AnimShowName = "show";
    static constexpr const char* AnimActName = "act";
    static inline const int32_t animShow = Engine::Animator::StringToHash(AnimShowName);
    static inline const int32_t animAct = Engine::Animator::StringToHash(AnimActName);
    // The waits of the skip-gold sequence, in real seconds.
    static constexpr double SkipGoldLabelWait = 0.5;
    static constexpr double SkipGoldReleaseWait = 0.1;
    static constexpr double SkipGoldCountWait = 1.0;
    static constexpr double DoubleRewardsHold = 0.5;

    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    using Feedback = std::function<void(BattleResultFeedback)>;

    PopupBattleResults() = default;
    PopupBattleResults(const PopupBattleResults& other);
    ~PopupBattleResults() override;

    static PopupBattleResults* self() { return instance.Get(); }

    Engine::Handle<Kelvo::UI::UIPopup> popup;
    Engine::Handle<Engine::CanvasGroup> backgroundGroup;
    Engine::Handle<Engine::CanvasGroup> foregroundGroup;
    Engine::Handle<Engine::CanvasGroup> foregroundContinueGroup;
    Engine::Handle<Engine::TextLabel> labelMain;
    Engine::Handle<Engine::ScrollRect> scrollRewards;
    Engine::Handle<Engine::Animator> victoryAnimator;
    Engine::Handle<Engine::RectTransform> victoryTransform;
    Engine::Handle<Engine::Animator> defeatAnimator;
    Engine::Handle<Engine::RectTransform> defeatTransform;
    Engine::Handle<Engine::RectTransform> victoryFinalPosition;
    Engine::Handle<Battle::SkipChestController> skipChest;
    Engine::Handle<Engine::RectTransform> skipGoldRTrans;
    Engine::Handle<Engine::Animator> skipGoldAnimator;
    Engine::Handle<Engine::TextLabel> skipGoldTMP;
    Engine::Handle<Kelvo::UI::UIPool> poolRewards;
    Engine::Handle<Engine::Object> goLabelLoot;
    Engine::Handle<Engine::Button> buttonContinue;
    Engine::Handle<Engine::Object> buttonDoubleRewards;
    Engine::Handle<Engine::TextLabel> labelDoubleRewards;
    std::string txtLose = "txtLose";
    std::string txtWin = "txtWin";
    std::string txtDoubleRewards = "txtDoubleRewards";
    float backgroundFadeInDuration = 0.25f;
    float foregroundFadeInDuration = 0.25f;
    float foregroundContinueFadeInDuration = 0.25f;
    float victoryMoveDuration = 0.5f;
    Engine::Curve victoryMoveCurve = Engine::Curve::Linear(0, 0, 1, 1);
    float rewardActivationDelay = 0.25f;
    // The longest wait for the banner's event, in real seconds.
    float bannerEventTimeout = 3.0f;
    // The popup frame's fade out, in real seconds.
    float fadeOutDuration = 0.25f;

    // State of one showing.
    bool win = false;
    int32_t experience = 0;
    int32_t skipGold = 0;

    // Opens the popup over the controller's own reward list (`owner` holds
    // it; the popup reads it only while owner lives). experience, waveReached
    // and questName are accepted and not shown.
    void Show(bool win, int32_t experience, int32_t waveReached, int32_t skipGold, const std::string& questName,
              std::vector<ItemPtr>& rewards, Engine::Handle<Engine::Component> owner, Feedback onDidHide);
    // The double-rewards button.
    void DoubleRewards();
    // The continue button: fades out, then reports Leave.
    void ButtonClick_Quit();
    // The banner animation's event (its index is ignored).
    void OnAnimatorEvent(int32_t index);
    // The popup frame's did-hide event.
    void OnDidHide();
    // One active row per reward, each bound to its reward (and shown at once
    // when instant).
    void RefreshRewardUI(bool instant);

    // The victory headline's argument: the share of completed levels (0..1)
    // as a percentage rounded to 2 decimals (37 of 120: 30.83).
    static double HeadlineShare(float aheadOfOtherPlayers);
    // The rewards shown (the owner's list); empty once the owner is gone.
    const std::vector<ItemPtr>& Rewards() const;
    // The input hold of the showing is outstanding.
    bool HoldingInput() const { return holding; }

    void OnCreate() override;
    void OnDestroyed() override;

    KELVO_RECORD(PopupBattleResults, KELVO_FIELD(txtLose), KELVO_FIELD(txtWin), KELVO_FIELD(txtDoubleRewards),
                 KELVO_FIELD(backgroundFadeInDuration), KELVO_FIELD(foregroundFadeInDuration),
                 KELVO_FIELD(foregroundContinueFadeInDuration), KELVO_FIELD(victoryMoveDuration),
                 KELVO_FIELD(victoryMoveCurve), KELVO_FIELD(rewardActivationDelay), KELVO_FIELD(bannerEventTimeout),
                 KELVO_FIELD(fadeOutDuration))

  private:
    static inline Engine::Handle<PopupBattleResults> instance;

    void FindParts();
    std::vector<ItemPtr>* RewardList() const;
    void Report(BattleResultFeedback mode);
    void Hold();
    void Release();
    void ReleaseDoubleHold();
    Engine::TweenHandle Fade(const Engine::Handle<Engine::CanvasGroup>& group, float duration,
                             std::function<void()> done);
    Engine::RectTransform* ShownBanner() const;
    Engine::Animator* ShownBannerAnimator() const;
    Engine::Routine coAwaitBanner(int32_t showing);
    Engine::Routine coActivateRewards(int32_t showing);
    Engine::Routine coDoubleRewardsHold();
    // Every row counts up to its reward's current count.
    void AnimateRowCounts();

    std::vector<ItemPtr>* rewards = nullptr;
    Engine::Handle<Engine::Component> rewardsOwner;
    Feedback onDidHide;
    Engine::Vector3 bannerStart;
    // Counts the showings, so that a routine or tween of an earlier one stops.
    int32_t showing = 0;
    bool bannerMoved = false;
    bool holding = false;
    // The short hold after a doubling.
    bool doubleHolding = false;
    Engine::TweenHandle fade;
    Engine::TweenHandle move;
    Engine::ListenerId continueListener = 0;
    Engine::ListenerId doubleListener = 0;
    Engine::ListenerId didHideListener = 0;
    Battle::ContentText texts;
};

// On each banner's animator object: hands the banner animation's
// "OnAnimatorEvent" to the results popup above it.
class PopupBattleResultsBannerEvents : public Engine::Component, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* EventName = "OnAnimatorEvent";

    PopupBattleResultsBannerEvents() = default;
    PopupBattleResultsBannerEvents(const PopupBattleResultsBannerEvents& other) : Component(other) {}

    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

    KELVO_RECORD(PopupBattleResultsBannerEvents)
};

} // namespace Ravik::UI
