/*
 * Plays the results of a battle as a chain of tweens and routines. Show resets the state and fades
 * in the background, then the banner plays and moves to its end place, the foreground fades in,
 * the reward rows appear one by one, skip gold is added after a victory, and the continue group
 * fades in last. The steps carry the number of the showing they belong to, so a later Show cuts
 * the old chain off. Skip gold and doubling are reported through the feedback callback first, and
 * the rows count up afterwards.
 */
#include "battle/flow/results/PopupBattleResults.h"

#include <cmath>

#include "battle/flow/cards/PartOf.h"
#include "battle/flow/results/PopupFrame.h"
#include "battle/flow/results/SkipChestController.h"
#include "battle/flow/services/ShellServices.h"
#include "config/Configuration.h"
#include "config/Item.h"
#include "config/RootSettings.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/TextLookup.h"
#include "foundation/ui/ESS.h"
#include "foundation/ui/UIPool.h"
#include "foundation/ui/UIPopup.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "progress/OnlineServices.h"
#include "progress/Progress.h"

namespace Ravik::UI
{

using Battle::PartOf;

// --- WinRewardItemUI ---

void WinRewardItemUI::OnCreate()
{
    Engine::Object* own = GetObject();
    if (own->IsTemplate()) return;
    animator = own->GetComponent<Engine::Animator>();
    canvas = own->GetComponent<Engine::Canvas>();
    inventoryItem = own->Find(ItemPath);
}

void WinRewardItemUI::SetItem(std::shared_ptr<ProgressItems::Item> shown)
{
    item = std::move(shown);
    // Hidden first, so that a row used again plays its appear animation when AnimateIn sets the
    // flag.
    if (Engine::Animator* a = animator.Get()) a->SetBool(animShow, false);
    Engine::Canvas* own = canvas.Get();
    if (!item)
    {
        // Only the canvas is switched off: the row object stays as it is and keeps its index, so
        // rows and list entries still line up.
        if (own) own->SetEnabled(false);
        return;
    }
    if (own) own->SetEnabled(true);
    if (Engine::Object* cell = inventoryItem.Get()) ShellServices::Instance().ItemUISetItem(*cell, item);
}

void WinRewardItemUI::AnimateIn()
{
    if (Engine::Animator* a = animator.Get()) a->SetBool(animShow, true);
}

void WinRewardItemUI::AnimateCount()
{
    if (Engine::Object* cell = inventoryItem.Get()) ShellServices::Instance().ItemUIAnimateCount(*cell);
}

// --- PopupBattleResults ---

PopupBattleResults::PopupBattleResults(const PopupBattleResults& other)
    : Component(other), txtLose(other.txtLose), txtWin(other.txtWin), txtDoubleRewards(other.txtDoubleRewards),
      backgroundFadeInDuration(other.backgroundFadeInDuration),
      foregroundFadeInDuration(other.foregroundFadeInDuration),
      foregroundContinueFadeInDuration(other.foregroundContinueFadeInDuration),
      victoryMoveDuration(other.victoryMoveDuration), victoryMoveCurve(other.victoryMoveCurve),
      rewardActivationDelay(other.rewardActivationDelay), bannerEventTimeout(other.bannerEventTimeout),
      fadeOutDuration(other.fadeOutDuration)
{
}

PopupBattleResults::~PopupBattleResults()
{
    fade.Kill();
    move.Kill();
}

void PopupBattleResults::FindParts()
{
    Engine::Object* own = GetObject();
    // The frame itself appears without a transition because the background and foreground groups
    // do the fading in; only its way out is a fade.
    popup = PopupFrame(*own, Kelvo::UI::UIPopup::TransitionMode::None, Kelvo::UI::UIPopup::TransitionMode::Fade,
                       fadeOutDuration);
    backgroundGroup = PartOf<Engine::CanvasGroup>(own, BackgroundPath);
    foregroundGroup = PartOf<Engine::CanvasGroup>(own, ForegroundPath);
    foregroundContinueGroup = PartOf<Engine::CanvasGroup>(own, ContinueGroupPath);
    buttonContinue = PartOf<Engine::Button>(own, ContinueButtonPath);
    labelMain = PartOf<Engine::TextLabel>(own, TitlePath);
    scrollRewards = PartOf<Engine::ScrollRect>(own, RewardsPath);
    goLabelLoot = own->Find(LootLabelPath);
    victoryAnimator = PartOf<Engine::Animator>(own, VictoryPath);
    victoryTransform = PartOf<Engine::RectTransform>(own, VictoryPath);
    defeatAnimator = PartOf<Engine::Animator>(own, DefeatPath);
    defeatTransform = PartOf<Engine::RectTransform>(own, DefeatPath);
    victoryFinalPosition = PartOf<Engine::RectTransform>(own, BannerEndPath);
    skipGoldRTrans = PartOf<Engine::RectTransform>(own, SkipGoldPath);
    skipGoldAnimator = PartOf<Engine::Animator>(own, SkipGoldPath);
    skipGoldTMP = PartOf<Engine::TextLabel>(own, SkipGoldPath);
    buttonDoubleRewards = own->Find(DoubleRewardsPath);
    labelDoubleRewards = PartOf<Engine::TextLabel>(own, DoubleRewardsLabelPath);
    skipChest = PartOf<Battle::SkipChestController>(own, SkipChestPath);

    Engine::RectTransform* row = PartOf<Engine::RectTransform>(own, RewardRowPath).Get();
    Engine::Object* rewardsObject = own->Find(RewardsPath);
    if (row && rewardsObject)
    {
        auto* rows = rewardsObject->AddComponent<Kelvo::UI::UIPool>();
        rows->sample = row;
        rows->pool_off = row->ParentRect();
        rows->pool_on = PartOf<Engine::RectTransform>(own, ParkedRowsPath);
        // Keeps the list empty until RefreshRewardUI asks for one row per reward.
        rows->Activate(0);
        poolRewards = rows;
        // Content that is already set is kept; a scroll view without any takes the parent of the
        // sample row.
        if (Engine::ScrollRect* scroll = scrollRewards.Get(); scroll && !scroll->Content())
            scroll->SetContent(row->ParentRect());
    }
    // The rewards list scrolls only while the popup is up: a hidden popup's
    // scroll would work out its bounds every frame of the battle.
    if (Engine::ScrollRect* scroll = scrollRewards.Get()) scroll->SetEnabled(false);
}

void PopupBattleResults::OnCreate()
{
    if (GetObject()->IsTemplate()) return;
    // The popup created last is the one self() returns.
    instance = this;
    // Has to come before the listeners below, which are added through the handles it fills.
    FindParts();
    // The listeners capture a plain this, so OnDestroyed must remove them again; their ids are
    // kept for that.
    if (Engine::Button* button = buttonContinue.Get())
        continueListener = button->onClick.Add([this] { ButtonClick_Quit(); });
    if (Engine::Object* doubleObject = buttonDoubleRewards.Get())
        if (auto* button = doubleObject->GetComponent<Engine::Button>())
            doubleListener = button->onClick.Add([this] { DoubleRewards(); });
    if (Kelvo::UI::UIPopup* frame = popup.Get()) didHideListener = frame->onDidHide.Add([this] { OnDidHide(); });
}

void PopupBattleResults::OnDestroyed()
{
    // A popup created later may have taken over the static handle, and it must stay reachable when
    // this one goes.
    if (instance.Get() == this) instance.Reset();
    fade.Kill();
    move.Kill();
    if (Engine::Button* button = buttonContinue.Get()) button->onClick.Remove(continueListener);
    if (Engine::Object* doubleObject = buttonDoubleRewards.Get())
        if (auto* button = doubleObject->GetComponent<Engine::Button>()) button->onClick.Remove(doubleListener);
    if (Kelvo::UI::UIPopup* frame = popup.Get()) frame->onDidHide.Remove(didHideListener);
    // A popup gone mid-sequence gives its holds back, so input is not blocked for good.
    Release();
    ReleaseDoubleHold();
}

double PopupBattleResults::HeadlineShare(float aheadOfOtherPlayers)
{
    // The percentage is worked out in float and then rounded in double: two thirds gives about
    // 66.6667, times 100 rounds to 6667, and the result is 66.67.
    const auto percent = static_cast<double>(aheadOfOtherPlayers * 100.0f);
    return std::round(percent * 100.0) / 100.0;
}

std::vector<PopupBattleResults::ItemPtr>* PopupBattleResults::RewardList() const
{
    // The list is a raw pointer into memory the owner holds, so it is handed out only while the
    // owner's handle still resolves. Before the first Show the result is null.
    return rewardsOwner.Get() ? rewards : nullptr;
}

const std::vector<PopupBattleResults::ItemPtr>& PopupBattleResults::Rewards() const
{
    // A static empty list lets the method return a reference even when there is no list to show.
    static const std::vector<ItemPtr> none;
    const std::vector<ItemPtr>* list = RewardList();
    return list ? *list : none;
}

void PopupBattleResults::Report(BattleResultFeedback mode)
{
    // A copy: the answer may show the popup again.
    Feedback answer = onDidHide;
    if (answer) answer(mode);
}

void PopupBattleResults::Hold()
{
    // The flag pairs one Disable with one Enable, however often Hold and Release are called.
    if (holding) return;
    holding = true;
    Kelvo::UI::ESS::Disable();
}

void PopupBattleResults::ReleaseDoubleHold()
{
    // This hold has a flag of its own, so ending it leaves the hold of the showing untouched.
    if (!doubleHolding) return;
    doubleHolding = false;
    Kelvo::UI::ESS::Enable();
}

void PopupBattleResults::Release()
{
    if (!holding) return;
    holding = false;
    Kelvo::UI::ESS::Enable();
}

Engine::TweenHandle PopupBattleResults::Fade(const Engine::Handle<Engine::CanvasGroup>& target, float duration,
                                             std::function<void()> done)
{
    // The group is captured by handle, not by pointer, as it may be gone before the tween ends. A
    // missing group only skips the alpha change: the tween still runs its duration and calls done,
    // so the sequence does not stall.
    Engine::Handle<Engine::CanvasGroup> group = target;
    return Engine::Tween::To(0, 1, duration,
                             [group](double alpha) {
                                 if (Engine::CanvasGroup* g = group.Get()) g->SetAlpha(static_cast<float>(alpha));
                             })
        .SetUnscaled(true)
        .SetLink(GetObject())
        .OnComplete(std::move(done));
}

Engine::RectTransform* PopupBattleResults::ShownBanner() const
{
    return win ? victoryTransform.Get() : defeatTransform.Get();
}

Engine::Animator* PopupBattleResults::ShownBannerAnimator() const
{
    return win ? victoryAnimator.Get() : defeatAnimator.Get();
}

void PopupBattleResults::Show(bool won, int32_t experienceGained, int32_t waveReached, int32_t gold,
                              const std::string& questName, std::vector<ItemPtr>& list,
                              Engine::Handle<Engine::Component> owner, Feedback answer)
{
    (void)waveReached;
    (void)questName;
    // Raised before anything else, so a callback that still carries the former number finds a
    // mismatch and stops.
    ++showing;
    fade.Kill();
    move.Kill();
    StopAllRoutines();
    // A showing cut short by this one may still hold input. Giving that hold back lets the Hold
    // below take a new one for this showing.
    Release();
    win = won;
    experience = experienceGained;
    skipGold = gold;
    // Only the address is kept, so the rows and a gold item added later work on the caller's own
    // list.
    rewards = &list;
    rewardsOwner = owner;
    onDidHide = std::move(answer);
    bannerMoved = false;

    OnlineServices& online = OnlineServices::Instance();
    // With no rewards there is nothing to double. The readiness is that of this moment, so
    // DoubleRewards asks again when the button is pressed.
    const bool offerDouble = !list.empty() && online.IsAdReady(AdType::DoubleRewards);
    if (Engine::Object* button = buttonDoubleRewards.Get()) button->SetActive(offerDouble);
    if (Engine::TextLabel* label = labelDoubleRewards.Get())
    {
        auto configuration = RootSettings::Configuration();
        // Without a configuration the offer text names a factor of 2.
        const float multiplier = configuration ? configuration->general.battleRewardsAdsMultiplier : 2.0f;
        label->SetText(texts.Format(Kelvo::TextLookup::Get(txtDoubleRewards), multiplier));
    }

    if (Engine::ScrollRect* scroll = scrollRewards.Get())
    {
        scroll->SetEnabled(true);
        scroll->SetNormalizedPosition({scroll->NormalizedPosition().x, 1});
    }
    if (Engine::Object* caption = goLabelLoot.Get()) caption->SetActive(!list.empty());

    if (Engine::TextLabel* title = labelMain.Get())
    {
        if (win)
        {
            // Only the victory text is filled with a number; the defeat text takes no argument and
            // is shown as looked up.
            const double share = HeadlineShare(Progress::Quests::AheadOfOtherPlayers());
            title->SetText(texts.Format(Kelvo::TextLookup::Get(txtWin), share));
        }
        else
            title->SetText(Kelvo::TextLookup::Get(txtLose));
    }

    // Binds the rows but leaves them hidden; coActivateRewards brings them in later, one after
    // another.
    RefreshRewardUI(false);
    Hold();

    for (Engine::RectTransform* banner : {victoryTransform.Get(), defeatTransform.Get()})
        if (banner) banner->SetAnchoredPosition({0, 0});
    // Read after the reset above, because an earlier showing leaves its banner at the end place
    // and the move would then start where it should finish. The victory banner's position serves
    // as the start for both banners.
    if (Engine::RectTransform* banner = victoryTransform.Get()) bannerStart = banner->GetObject()->Position();
    // Both flags are cleared here, so setting one after the background fade is a real change for
    // the animator.
    for (Engine::Animator* banner : {victoryAnimator.Get(), defeatAnimator.Get()})
        if (banner) banner->SetBool(animShow, false);
    for (const auto* group : {&backgroundGroup, &foregroundGroup, &foregroundContinueGroup})
        if (Engine::CanvasGroup* g = group->Get()) g->SetAlpha(0);

    // The callbacks need two checks: the handle covers a popup that has been destroyed, and the
    // number covers one that is alive but already in a later showing.
    const int32_t current = showing;
    Engine::Handle<PopupBattleResults> self(this);
    fade = Fade(backgroundGroup, backgroundFadeInDuration, [self, current] {
        PopupBattleResults* results = self.Get();
        if (!results || results->showing != current) return;
        if (Engine::Animator* banner = results->ShownBannerAnimator()) banner->SetBool(animShow, true);
        results->StartRoutine(results->coAwaitBanner(current));
    });

    if (Kelvo::UI::UIPopup* frame = popup.Get())
    {
        // Set even when the frame already counts as visible, so an alpha lowered by an earlier
        // fade does not carry over into this showing.
        if (Engine::CanvasGroup* g = frame->group.Get()) g->SetAlpha(1);
        if (!frame->Visible()) frame->Show(true, Kelvo::UI::UIPopup::TransitionMode::None);
    }
}

Engine::Routine PopupBattleResults::coAwaitBanner(int32_t current)
{
    Engine::Animator* banner = ShownBannerAnimator();
    // The state the animator is in when the wait starts. It may be an idle state that has long
    // played out, so it must not be taken for the finished show animation.
    const std::string before = banner ? banner->CurrentStateName() : std::string();
    double waited = 0;
    // Ends as soon as the banner's event has come in or another showing has begun.
    while (!bannerMoved && showing == current)
    {
        if (waited >= bannerEventTimeout) break;
        if (Engine::Animator* shown = ShownBannerAnimator())
        {
            const Engine::AnimatorStateInfo state = shown->GetCurrentAnimatorStateInfo();
            // A normalized time of 1 is one full play. A state named as before does not count even
            // at 5, while a new state counts once it reaches 1.
            if (!state.name.empty() && state.name != before && state.normalizedTime >= 1) break;
        }
        co_await Engine::NextFrame();
        waited += Engine::Time::UnscaledDeltaTime();
    }
    // If the event ended the wait, OnAnimatorEvent finds bannerMoved set and returns, so this call
    // does not start a second move.
    if (showing == current) OnAnimatorEvent(0);
}

void PopupBattleResults::OnAnimatorEvent(int32_t index)
{
    (void)index;
    // Once per showing: the banner's event or the wait for it, whichever first.
    if (bannerMoved || !holding) return;
    // Set before the tween starts, so a second event during the move is dropped. The test of
    // holding above also drops an event that arrives outside the held part of a showing.
    bannerMoved = true;
    const int32_t current = showing;
    Engine::Handle<PopupBattleResults> self(this);
    move = Engine::Tween::To(0, 1, victoryMoveDuration,
                             [self](double t) {
                                 PopupBattleResults* results = self.Get();
                                 if (!results) return;
                                 Engine::RectTransform* banner = results->ShownBanner();
                                 Engine::RectTransform* end = results->victoryFinalPosition.Get();
                                 // Without a banner or an end place nothing moves, but the tween
                                 // still completes and the foreground fade follows.
                                 if (!banner || !end) return;
                                 const float c = results->victoryMoveCurve.Evaluate(static_cast<float>(t));
                                 // The end place is read on every step, so a layout change during
                                 // the move is followed. With a start of 0 and an end of 200, a
                                 // curve value of 0.5 gives 100; the value is not clamped here, so
                                 // 1.1 would overshoot to 220.
                                 const Engine::Vector3 to = end->GetObject()->Position();
                                 banner->GetObject()->SetPosition(results->bannerStart +
                                                                  (to - results->bannerStart) * c);
                             })
               .SetUnscaled(true)
               .SetLink(GetObject())
               .OnComplete([self, current] {
                   PopupBattleResults* results = self.Get();
                   if (!results || results->showing != current) return;
                   // Kept in the same member as the background and continue fades, which run one
                   // after the other, so a single Kill stops whichever is running.
                   results->fade = results->Fade(results->foregroundGroup, results->foregroundFadeInDuration,
                                                 [self, current] {
                                                     PopupBattleResults* shown = self.Get();
                                                     if (shown && shown->showing == current)
                                                         shown->StartRoutine(shown->coActivateRewards(current));
                                                 });
               });
}

void PopupBattleResults::RefreshRewardUI(bool instant)
{
    Kelvo::UI::UIPool* rows = poolRewards.Get();
    if (!rows) return;
    const std::vector<ItemPtr>& list = Rewards();
    // Rows and rewards share their index from here on. When the owner is gone the list is empty
    // and no row stays active.
    rows->Activate(static_cast<int32_t>(list.size()));
    for (int32_t i = 0; i < rows->Count(); ++i)
    {
        WinRewardItemUI* row = rows->GetItemAs<WinRewardItemUI>(i);
        if (!row) continue;
        row->SetItem(list[size_t(i)]);
        // SetItem has just hidden the row, so a refresh after the rows have appeared must bring
        // them back itself.
        if (instant) row->AnimateIn();
    }
}

Engine::Routine PopupBattleResults::coActivateRewards(int32_t current)
{
    if (Kelvo::UI::UIPool* rows = poolRewards.Get())
        for (int32_t i = 0; i < rows->Count(); ++i)
        {
            // With the default delay of 0.25, three rows appear at 0, 0.25 and 0.5 seconds, and
            // the next step starts at 0.75.
            if (WinRewardItemUI* row = rows->GetItemAs<WinRewardItemUI>(i)) row->AnimateIn();
            co_await Engine::WaitRealSeconds(rewardActivationDelay);
        }

    // A defeat, no skip gold or a lost owner leads straight to the continue group.
    if (win && skipGold > 0)
        if (std::vector<ItemPtr>* list = RewardList())
        {
            // Finds the first gold entry by the type of its source. Empty entries and items
            // without a source are passed over, and -1 means there is none.
            auto goldIndex = [list] {
                for (size_t i = 0; i < list->size(); ++i)
                    if (const auto source = (*list)[i] ? Progress::Items::Source(*(*list)[i]) : nullptr;
                        source && source->type == Data::ItemType::Gold)
                        return static_cast<int32_t>(i);
                return -1;
            };
            int32_t index = goldIndex();
            if (index < 0)
            {
                // Count 1, not 0: the cell counts up only from a count above 0.
                if (ItemPtr gold = Progress::Items::GenerateGoldItem(1)) list->push_back(std::move(gold));
                // Searched again instead of taking the last index, because no gold item may have
                // been made; the index then stays -1.
                index = goldIndex();
                // The new item needs its row before the label and the chest can aim at it. The
                // refresh is instant because the other rows have already appeared.
                RefreshRewardUI(true);
            }
            Kelvo::UI::UIPool* rows = poolRewards.Get();
            // Stays null when there is no gold row; the label then keeps its own place.
            Engine::RectTransform* goldRow =
                rows && index >= 0 && index < rows->Count() ? (*rows)[index] : nullptr;
            if (Engine::RectTransform* label = skipGoldRTrans.Get(); label && goldRow)
                label->GetObject()->SetPosition(goldRow->GetObject()->Position());
            if (Engine::TextLabel* text = skipGoldTMP.Get()) text->SetText(Engine::Format(SkipGoldFormat, skipGold));
            if (Engine::Animator* a = skipGoldAnimator.Get()) a->SetTrigger(animAct);
            // The label shows for 0.5 seconds before the chest opens, and the report follows 0.1
            // seconds later, so the gold is added 0.6 seconds after the label's trigger.
            co_await Engine::WaitRealSeconds(SkipGoldLabelWait);
            if (Battle::SkipChestController* chest = skipChest.Get()) chest->Release(goldRow, skipGold, {});
            co_await Engine::WaitRealSeconds(SkipGoldReleaseWait);
            // The report must come before the count-up, since the cells compare the item's count
            // with the one they remember. Binding the rows again between the two would store the
            // new count and leave nothing to count.
            Report(BattleResultFeedback::AddSkipGold);
            AnimateRowCounts();
            co_await Engine::WaitRealSeconds(SkipGoldCountWait);
        }

    Engine::Handle<PopupBattleResults> self(this);
    // The end of the chain: input comes back only when the continue group is fully visible, after
    // a victory as well as a defeat.
    fade = Fade(foregroundContinueGroup, foregroundContinueFadeInDuration, [self, current] {
        if (PopupBattleResults* results = self.Get(); results && results->showing == current) results->Release();
    });
}

void PopupBattleResults::DoubleRewards()
{
    OnlineServices& online = OnlineServices::Instance();
    // The offer may have expired since Show, and a press while a video is already running is
    // dropped.
    if (!online.IsAdReady(AdType::DoubleRewards) || online.IsShowing()) return;
    // Hidden before the video starts, so the offer is used up for this showing even if the video
    // ends without a reward.
    if (Engine::Object* button = buttonDoubleRewards.Get()) button->SetActive(false);
    Engine::Handle<PopupBattleResults> self(this);
    online.ShowRewardVideo([self](bool rewarded) {
        PopupBattleResults* results = self.Get();
        // The answer comes after the video, when the popup may be gone. Without a reward nothing
        // is reported and the rows stay as they are.
        if (!rewarded || !results) return;
        Analytics::AdsVictoryDoubleRewards();
        results->Report(BattleResultFeedback::DoubleRewards);
        // If an earlier doubling hold is still outstanding, input is not disabled a second time.
        if (!results->doubleHolding)
        {
            results->doubleHolding = true;
            Kelvo::UI::ESS::Disable();
        }
        results->StartRoutine(results->coDoubleRewardsHold());
    });
}

Engine::Routine PopupBattleResults::coDoubleRewardsHold()
{
    // The rewards were already reported by the video's callback; the rows count up only after this
    // half second, once input has been given back.
    co_await Engine::WaitRealSeconds(DoubleRewardsHold);
    ReleaseDoubleHold();
    AnimateRowCounts();
}

void PopupBattleResults::AnimateRowCounts()
{
    // Goes over all active rows, because a doubling can change more than one of them, unlike skip
    // gold.
    if (Kelvo::UI::UIPool* rows = poolRewards.Get())
        for (int32_t i = 0; i < rows->Count(); ++i)
            if (WinRewardItemUI* row = rows->GetItemAs<WinRewardItemUI>(i)) row->AnimateCount();
}

void PopupBattleResults::ButtonClick_Quit()
{
    Kelvo::UI::UIPopup* frame = popup.Get();
    Engine::Handle<PopupBattleResults> self(this);
    auto leave = [self] {
        if (PopupBattleResults* results = self.Get()) results->Report(BattleResultFeedback::Leave);
    };
    // With no visible frame there is no fade to wait for, so Leave is reported at once.
    if (!frame || !frame->Visible())
    {
        leave();
        return;
    }
    // The report is handed to Hide instead of being made here, so the popup fades out before the
    // battle is left.
    frame->Hide(false, Kelvo::UI::UIPopup::TransitionMode::Fade, false, leave);
}

void PopupBattleResults::OnDidHide()
{
    // Turned on again by the next Show. This hangs on the frame's own event, so it also covers a
    // hide that did not come from the continue button.
    if (Engine::ScrollRect* scroll = scrollRewards.Get()) scroll->SetEnabled(false);
    for (Engine::Animator* banner : {victoryAnimator.Get(), defeatAnimator.Get()})
        if (banner) banner->SetBool(animShow, false);
}

// --- PopupBattleResultsBannerEvents ---

void PopupBattleResultsBannerEvents::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    // The same animation may carry events meant for others.
    if (event.function != EventName) return;
    // The popup is looked up for each event, so the banner keeps no link to it; with no popup
    // above, the event is dropped.
    if (auto* results = GetComponentInParent<PopupBattleResults>(true)) results->OnAnimatorEvent(event.intParameter);
}

} // namespace Ravik::UI
