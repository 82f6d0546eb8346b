// The second half of the battle controller: what a battle collects while it
// runs, how it ends, and how its rewards reach the progress.

#include <algorithm>
#include <cmath>

#include "battle/clock/TimeManager.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/HitInfo.h"
#include "battle/unit/BattleUnit.h"
#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/ItemTypeHelper.h"
#include "config/LootboxConfiguration.h"
#include "config/RootSettings.h"
#include "foundation/audio/AmbientMusicController.h"
#include "foundation/audio/AudioManager.h"
#include "platform/Log.h"
#include "progress/Progress.h"
#include "progress/ProgressUtils.h"

namespace Ravik::Battle
{

using BattleCore::TimeManager;

// Turns one monster's death into experience, task and battle pass progress, and possibly a drop.
// Nothing reaches the player's items yet: drops wait in rewards until RewardsAddToPlayerProgress.
void LevelPlayController::OnMonsterDeath(BattleCore::HitInfo* hitInfo, BattleCore::BattleMonster* monster)
{
    // A kill in the ending's frame would change rewards already shown.
    if (!started || completed) return;
    if (!hitInfo || !monster || monster->Team() != Data::TeamMember::Monsters) return;
    const std::shared_ptr<const Data::Monster>& definition = monster->info();
    if (!definition) return;
    // The factor scales the experience and the player's two drop bonuses, but not the kill counts.
    // With a factor of 0.5, a monster worth 10 experience adds 5 and still counts as one kill.
    const float factor = dropMinifyForPreviousCompletedLevel;
    exprience += factor * static_cast<float>(definition->experienceOnDeath);
    Progress::AddTaskProgress(PlayerTaskType::DefeatMonsters, 1, true);
    Progress::BattlePass::AddKill(1);

    const std::shared_ptr<Data::DropEntity>& table = definition->dropEntity.Get();
    auto configuration = RootSettings::Configuration();
    // Experience and kills are booked above, so a monster without a drop table still counts for
    // both.
    if (!table || !configuration) return;
    const BattleCore::PlayerController* player = playerController.Get();
    const BattleCore::BattleMonster* base = player && player->unit ? player->unit->Brain() : nullptr;
    // Without a player unit the table is still evaluated, just with both bonuses at 0.
    const float magicFind = base ? base->MagicFind() * factor : 0;
    const float goldDrop = base ? base->GoldDrop() * factor : 0;
    ItemPtr drop = table->Evaluate(*configuration, magicFind, goldDrop, 1);
    if (!drop) return;
    // Gold tokens never enter the rewards as such: they are exchanged for a gold item. The
    // exchange may give null, hence the second test before the push.
    if (const auto source = Progress::Items::Source(*drop);
        source && (source->type == Data::ItemType::GoldToken || source->type == Data::ItemType::GoldTokenHidden))
        drop = Progress::Items::ConvertGoldTokenToGoldItem(drop.get(), 1);
    if (drop) rewards.push_back(std::move(drop));
}

// The gate both endings pass through. The first call fixes the outcome; a later one, such as a
// defeat reported after a victory, is logged and changes neither victory nor the clock.
bool LevelPlayController::BeginEnding(bool won)
{
    if (completed)
    {
        Engine::Log::Error(AlreadyCompleteText);
        return false;
    }
    completed = true;
    victory = won;
    // The clock is paused only if it is not paused already, so an ending during a pause adds no
    // second one.
    if (!TimeManager::IsPaused()) TimeManager::Pause();
    if (AmbientMusicController* music = musicController.Get()) music->Pause();
    return true;
}

// The order matters. The unique drop and the lootbox both ask whether the level was completed
// before, so they run ahead of QuestMarkCompleted; otherwise a first win could be taken for a
// repeat. The results come last because they show the finished rewards.
void LevelPlayController::OnTriggerVictory()
{
    if (!BeginEnding(true)) return;
    onLevelComplete.Raise();
    if (Engine::Component* slowTime = slowTimeController.Get()) slowTime->SetEnabled(false);
    RewardsAddLevelUniqueDrop(true);
    GenerateLootbox();
    if (PlayController* play = PlayController::self()) play->QuestMarkCompleted();
    ShowResults(true);
}

// A defeat raises no completion event, marks no quest and rolls no lootbox. What the kills dropped
// is kept and shown.
void LevelPlayController::OnTriggerLose()
{
    if (!BeginEnding(false)) return;
    AudioManager::SetVolumeSFXBattle(0);
    if (Engine::Component* slowTime = slowTimeController.Get()) slowTime->SetEnabled(false);
    // With false no unique drop is rolled; the call is still needed to stack and sort the rewards.
    RewardsAddLevelUniqueDrop(false);
    ShowResults(false);
}

void LevelPlayController::ShowResults(bool win)
{
    // The answer may arrive after this controller is gone, so it captures a handle and tests it
    // instead of capturing this.
    Engine::Handle<LevelPlayController> self(this);
    auto answer = [self](BattleResultFeedback mode) {
        if (LevelPlayController* battle = self.Get()) battle->OnBattleResultsPopupAction(mode);
    };
    UI::PopupBattleResults* popup = UI::PopupBattleResults::self();
    if (!popup)
    {
        Engine::Log::Error(NoResultsPopupText);
        // With no popup nobody could ever answer, so the battle takes the leaving path at once and
        // does not stay paused.
        answer(BattleResultFeedback::Leave);
        return;
    }
    const LevelWaveController* director = Waves();
    popup->Show(win, static_cast<int32_t>(exprience), director ? director->LastWaveReached() : 0, goldForSkip,
                chapterTitle, rewards, Engine::Handle<Engine::Component>(this), answer);
}

// Adds the quest's first-win drop when the level was won and not completed before, then puts the
// rewards in display order in every case. The table is evaluated with both drop bonuses at 0, so
// the player's own bonuses do not count here.
void LevelPlayController::RewardsAddLevelUniqueDrop(bool won)
{
    const PlayController::Quest* quest = PlayController::self() ? PlayController::QuestLevel() : nullptr;
    auto configuration = RootSettings::Configuration();
    if (won && quest && configuration && !Progress::Quests::IsLevelCompleted(quest->id))
        if (const std::shared_ptr<Data::DropEntity>& table = quest->rewardFirstWin.Get())
            if (ItemPtr drop = table->Evaluate(*configuration, 0, 0, 1)) rewards.push_back(std::move(drop));
    SortRewards(rewards);
}

// Stacks first, so the sort handles the merged list. Null items and items without a source get -1
// and come first: orders 3, -1, 1 become -1, 1, 3. The sort is stable, so items of equal order
// keep their sequence.
void LevelPlayController::SortRewards(std::vector<ItemPtr>& items)
{
    ProgressUtils::Stack(items);
    auto order = [](const ItemPtr& item) {
        const auto source = item ? Progress::Items::Source(*item) : nullptr;
        return source ? Data::ItemTypeHelper::Order(source->type) : -1;
    };
    std::stable_sort(items.begin(), items.end(), [&](const ItemPtr& a, const ItemPtr& b) { return order(a) < order(b); });
}

// Asks the lootbox configuration how this level drops and then tries for a timed chest. Without a
// quest, as in solo play, there is no chest.
void LevelPlayController::GenerateLootbox()
{
    const PlayController::Quest* quest = PlayController::self() ? PlayController::QuestLevel() : nullptr;
    auto configuration = RootSettings::Configuration();
    const std::shared_ptr<Data::Level>& played = level.Get();
    if (!quest || !configuration || !played || !configuration->general.lootboxConfiguration) return;
    const LootboxConfiguration& boxes = *configuration->general.lootboxConfiguration;
    std::shared_ptr<Data::DropEntity> specific;
    // The call may also fill in a specific drop table; if it stays empty, null is passed on.
    switch (boxes.GetDropStrategyForLevel(*configuration, *played, specific))
    {
    case LootboxConfiguration::DropStrategy::DropNormal:
    {
        // A level completed earlier uses the configured change as its amplifier, a first win uses
        // 1.
        const float amplifier =
            Progress::Quests::IsLevelCompleted(quest->id) ? boxes.dropChangeForCompletedLevels : 1.0f;
        Progress::LootBoxes::TryGenerateTimedChest(specific.get(), amplifier);
        break;
    }
    case LootboxConfiguration::DropStrategy::DropForSure:
        // Stops at the first success, so a win brings one chest at most, however many attempts are
        // allowed.
        for (int32_t i = 0; i < DropForSureAttempts; ++i)
            if (Progress::LootBoxes::TryGenerateTimedChest(specific.get(), 1)) break;
        break;
    case LootboxConfiguration::DropStrategy::NoDrop:
        break;
    }
}

void LevelPlayController::OnBattleResultsPopupAction(BattleResultFeedback mode)
{
    // Listeners replace the built-in handling completely: when there is at least one, none of the
    // cases below runs.
    if (OnBattleResultsPopupDidHideEvent.Count() > 0)
    {
        OnBattleResultsPopupDidHideEvent.Raise(mode);
        return;
    }
    switch (mode)
    {
    case BattleResultFeedback::Leave:
    {
        // A second Leave would add the same rewards to the progress again.
        if (handedOver) return;
        handedOver = true;
        PlayController* play = PlayController::self();
        if (!play)
        {
            // Solo play has no leaving routine to unpause the clock the
            // ending paused; the next battle would never start.
            LevelClear();
            if (TimeManager::IsPaused()) TimeManager::Unpause();
            return;
        }
        // The rewards are handed over before QuestComplete, whose callback clears the level.
        RewardsAddToPlayerProgress();
        Engine::Handle<LevelPlayController> self(this);
        play->QuestComplete(
            [self] {
                if (LevelPlayController* battle = self.Get()) battle->LevelClear();
            },
            victory);
        break;
    }
    case BattleResultFeedback::DoubleRewards:
    {
        // Allows one doubling per battle; a repeated answer would multiply the counts that were
        // already raised.
        if (rewardsDoubled) return;
        rewardsDoubled = true;
        auto configuration = RootSettings::Configuration();
        const float multiplier = configuration ? configuration->general.battleRewardsAdsMultiplier : 2.0f;
        // Counts are changed in place and rounded up: with a multiplier of 1.5, a stack of 3
        // becomes 4.5 and then 5. Types that are not DoubleRewardable keep their count.
        for (const ItemPtr& item : rewards)
            if (const auto source = item ? Progress::Items::Source(*item) : nullptr;
                source && Data::ItemTypeHelper::DoubleRewardable(source->type))
                item->SetCount(static_cast<int32_t>(std::ceil(multiplier * static_cast<float>(item->Count()))));
        break;
    }
    case BattleResultFeedback::AddSkipGold:
        // Paid only after a victory and only once.
        if (!victory || skipGoldPaid) return;
        skipGoldPaid = true;
        if (ItemPtr gold = Progress::Items::GenerateGoldItem(goldForSkip)) rewards.push_back(std::move(gold));
        // Sorting again also stacks, so the new gold does not simply stay at the end of the list.
        SortRewards(rewards);
        break;
    case BattleResultFeedback::Replay:
        break;
    }
}

// The cast drops the fraction just as ShowResults does, so 12.9 is shown and credited as 12.
void LevelPlayController::RewardsAddToPlayerProgress()
{
    const auto experience = static_cast<int32_t>(exprience);
    if (experience > 0) Progress::General::AddExperience(experience);
    if (!rewards.empty()) Progress::Items::AddItems(nullptr, rewards);
}

} // namespace Ravik::Battle
