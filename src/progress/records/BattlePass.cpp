/*
 * Moves one season's step list forward through three indexes: kills or gems raise
 * reachedLevelIndex, and the free and paid received indexes follow it as claims are granted.
 * pass() looks the season up afresh on each query and is the gate for nearly everything else. The
 * static methods fetch the current document's record and forward to the instance methods or
 * combine them. Kills run through addKillOne and end in a posted save, while claims run through
 * consumeReward and a skip through SkipWithGems, both of which save at once. refresh and
 * StartSession change the record in memory only.
 */
#include "progress/records/BattlePass.h"

#include <algorithm>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "foundation/json/Utils.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/ProgressUtils.h"

namespace Ravik::ProgressRecords
{

namespace
{
int64_t NowTicks()
{
    return Kelvo::NetworkDateTime::UtcNow().Ticks();
}
} // namespace

BattlePass& BattlePass::Current()
{
    return Progress::instance().battlePass();
}

// The result is borrowed from the configuration, which is why callers fetch it again on each call
// instead of keeping it.
const BattlePassMaster* BattlePass::Master()
{
    const auto configuration = RootSettings::Configuration();
    return configuration ? configuration->general.battlePassMaster.get() : nullptr;
}

// A non-null result has at least one step, and the callers rely on that when they compute size() -
// 1 or index rewards without a check of their own.
const BattlePass::Season* BattlePass::pass() const
{
    if (!lastStartedBattlePassID || lastStartedBattlePassID->empty()) return nullptr;
    const BattlePassMaster* master = Master();
    const Season* season = master ? master->FindByID(*lastStartedBattlePassID) : nullptr;
    // A season without steps has nothing to count or claim.
    return season && !season->rewards.empty() ? season : nullptr;
}

bool BattlePass::isSeasonEnded() const
{
    const Season* season = pass();
    return season && season->HasEndedAt(NowTicks());
}

bool BattlePass::hasNewRewards() const
{
    return pass() && (receivedIndexFree < reachedLevelIndex || receivedIndexPaid < reachedLevelIndex);
}

// The step being worked on is the one after the last reached. With 5 steps, reachedLevelIndex 0
// gives 1, and reachedLevelIndex 4 gives 4, because the clamp keeps the result a valid index into
// rewards.
int32_t BattlePass::levelIndex() const
{
    const Season* season = pass();
    if (!season) return 0;
    const int32_t last = static_cast<int32_t>(season->rewards.size()) - 1;
    return std::clamp(reachedLevelIndex + 1, 0, last);
}

int32_t BattlePass::killsMax() const
{
    const Season* season = pass();
    return season ? season->rewards[static_cast<size_t>(levelIndex())].kills : 0;
}

int32_t BattlePass::level() const
{
    const Season* season = pass();
    if (!season) return 0;
    const int32_t index = levelIndex();
    const int32_t last = static_cast<int32_t>(season->rewards.size()) - 1;
    // The last step stays the one worked on even when it is filled, so one is added to tell the
    // two apart. With 3 steps and a last step of 20 kills, reaching it by the 20th kill leaves
    // killsCount at 20 and gives level 3 instead of 2.
    return index + (index == last && killsCount == season->rewards[static_cast<size_t>(last)].kills ? 1 : 0);
}

float BattlePass::levelFraction() const
{
    if (!pass()) return 0;
    const int32_t kills = killsMax();
    // A step that needs no kills is full.
    if (kills <= 0) return 1;
    // The upper bound matters after a skip with gems, which keeps killsCount: it may then exceed
    // what the new step needs.
    return std::clamp(static_cast<float>(killsCount) / static_cast<float>(kills), 0.0f, 1.0f);
}

// Step 0 counts as reached from the start while both received indexes sit below it at -1, so a new
// season has its first free and paid items to claim before any kill.
void BattlePass::startSeason(const Season& season)
{
    lastStartedBattlePassID = season.id;
    reachedLevelIndex = 0;
    receivedIndexFree = -1;
    receivedIndexPaid = -1;
    killsCount = 0;
    killsCountTotal = 0;
}

bool BattlePass::refresh()
{
    const BattlePassMaster* master = Master();
    // A configuration without a master list has no battle pass at all.
    if (!master) return false;
    const int64_t now = NowTicks();
    const Season* active = master->ActiveAt(now);
    const bool started = lastStartedBattlePassID && !lastStartedBattlePassID->empty();
    // The lookup goes to the master list and not through pass(), so a started season that has no
    // steps is still found here and is not started again.
    const Season* season = started ? master->FindByID(*lastStartedBattlePassID) : nullptr;
    if (!season)
    {
        const Season* next = active ? active : master->MostRecentlyEndedAt(now);
        if (!next)
        {
            Engine::Log::Error(NoPreviousSeasonText);
            return false;
        }
        startSeason(*next);
        return true;
    }
    // An ended season with unclaimed steps stays in place so the player can still collect them.
    // Without an active successor it stays too, even when fully claimed.
    if (season->HasEndedAt(now) && !hasNewRewards() && active)
    {
        startSeason(*active);
        return true;
    }
    return false;
}

bool BattlePass::addKillOne()
{
    const Season* season = pass();
    if (!season || season->HasEndedAt(NowTicks())) return false;
    const int32_t last = static_cast<int32_t>(season->rewards.size()) - 1;
    const auto& step = season->rewards[static_cast<size_t>(levelIndex())];
    // The kill that would fill the step is not stored here but moves reachedLevelIndex on. For a
    // step of 10 kills, nine are counted and the tenth takes the branch below.
    if (killsCount + 1 < step.kills)
        ++killsCount;
    else if (reachedLevelIndex < last)
    {
        ++reachedLevelIndex;
        // A new step starts from 0, except on arrival at the last one, which has no step after it:
        // there the full count is kept so that the progress shows as complete.
        killsCount = reachedLevelIndex == last ? killsCount + 1 : 0;
    }
    // The total grows with each accepted kill, also once the last step is full and killsCount no
    // longer moves.
    ++killsCountTotal;
    return true;
}

void BattlePass::saveAfterKills()
{
    if (savePosted) return;
    const std::shared_ptr<Progress> document = Progress::Current();
    if (!document) return;
    // Set before posting, so further kills find it and return early. The posted call holds the
    // document only weakly: if the document is gone by then, nothing is saved.
    savePosted = true;
    // A battle reports every kill: the kills of one frame share one save.
    Engine::MainThread::Post([weak = std::weak_ptr<Progress>(document)] {
        if (const auto held = weak.lock())
        {
            // Cleared before the save, so that a kill counted from then on can post a new one.
            held->battlePass().savePosted = false;
            held->Save();
        }
    });
}

// Claims a whole range on one track as a single grant. With received at 1 and index 4, steps 2, 3
// and 4 are copied and given together or not at all.
bool BattlePass::consumeReward(int32_t index, bool free, std::vector<ItemPtr>& items)
{
    items.clear();
    const Season* season = pass();
    // A reference, so the assignment after the grant updates the chosen track's field directly.
    int32_t& received = free ? receivedIndexFree : receivedIndexPaid;
    // A negative index also ends here when nothing has been received yet, since received is then
    // -1.
    if (season && received >= index)
    {
        Engine::Log::Error(Engine::Format(AlreadyConsumedText, index, free));
        return false;
    }
    if (!season || index > reachedLevelIndex || index >= static_cast<int32_t>(season->rewards.size()))
    {
        Engine::Log::Error(Engine::Format(NotReachedText, index, free));
        return false;
    }
    std::vector<ItemPtr> copies;
    for (int32_t k = received + 1; k <= index; ++k)
    {
        const auto& step = season->rewards[static_cast<size_t>(k)];
        auto copy = Kelvo::JSON::Utils::Clone(std::make_shared<ProgressItems::Item>(free ? step.itemFree : step.itemPaid));
        copy->SetId(Engine::Guid::NewText());
        copies.push_back(std::move(copy));
    }
    ProgressUtils::Stack(copies);
    // Every copy must be a known item, or the grant would skip it and the
    // received index would cover a reward never given.
    const bool known = std::all_of(copies.begin(), copies.end(),
                                   [](const ItemPtr& item) { return item && Items::Source(*item) != nullptr; });
    Progress& document = Progress::instance();
    if (!known || !document.AddItems(nullptr, copies))
    {
        Engine::Log::Error(Engine::Format(AddFailedText, index, free));
        return false;
    }
    // The loop needs the old received index, so it has to run before that index is moved. Each
    // claimed step gets its own event.
    for (int32_t k = received + 1; k <= index; ++k) Analytics::BattlePassClaimReward(season->id, k, free);
    received = index;
    items = std::move(copies);
    document.Save();
    return true;
}

bool BattlePass::IsAnySeasonActive()
{
    const BattlePassMaster* master = Master();
    return master && master->ActiveAt(NowTicks());
}

bool BattlePass::IsSeasonStarted()
{
    const auto& id = Current().lastStartedBattlePassID;
    return id && !id->empty();
}

bool BattlePass::IsSeasonEnded()
{
    return Current().isSeasonEnded();
}

bool BattlePass::IsStartedSeasonActual()
{
    const BattlePassMaster* master = Master();
    const Season* active = master ? master->ActiveAt(NowTicks()) : nullptr;
    const Season* started = Current().pass();
    // With nothing active and nothing started the two agree, which counts as actual; with just one
    // of them present they do not.
    if (!active || !started) return !active && !started;
    return active->id == started->id;
}

bool BattlePass::HasNewRewards()
{
    return Current().hasNewRewards();
}

const BattlePass::Season* BattlePass::Pass()
{
    return Current().pass();
}

int32_t BattlePass::LevelIndex()
{
    return Current().levelIndex();
}

int32_t BattlePass::LevelIndexReached()
{
    const BattlePass& self = Current();
    return self.pass() ? self.reachedLevelIndex : 0;
}

int32_t BattlePass::Level()
{
    return Current().level();
}

int32_t BattlePass::KillsNow()
{
    const BattlePass& self = Current();
    return self.pass() ? self.killsCount : 0;
}

int32_t BattlePass::KillsMax()
{
    return Current().killsMax();
}

float BattlePass::LevelFraction()
{
    return Current().levelFraction();
}

bool BattlePass::IsUnlockedAtIndex(int32_t index)
{
    const BattlePass& self = Current();
    return self.pass() && self.reachedLevelIndex >= index;
}

bool BattlePass::IsReceivedAtIndex(int32_t index, bool free)
{
    const BattlePass& self = Current();
    return self.pass() && self.ReceivedIndex(free) >= index;
}

BattlePass::ItemPtr BattlePass::GetRewardItem(int32_t index, bool free)
{
    const Season* season = Current().pass();
    if (!season || index < 0 || index >= static_cast<int32_t>(season->rewards.size())) return nullptr;
    const auto& step = season->rewards[static_cast<size_t>(index)];
    return std::make_shared<ProgressItems::Item>(free ? step.itemFree : step.itemPaid);
}

bool BattlePass::ConsumeReward(int32_t index, bool free, std::vector<ItemPtr>& items)
{
    return Current().consumeReward(index, free, items);
}

// The two tracks are claimed independently, each with its own grant and save. If one is refused,
// the other is still tried, and the result is true when at least one succeeded.
bool BattlePass::ClaimRewardsLeft(std::vector<ItemPtr>& items)
{
    items.clear();
    BattlePass& self = Current();
    if (!self.hasNewRewards()) return false;
    bool any = false;
    for (const bool free : {true, false})
    {
        if (self.ReceivedIndex(free) >= self.reachedLevelIndex) continue;
        // consumeReward clears its output list first, so passing items directly would lose the
        // free track's rewards when the paid track is claimed.
        std::vector<ItemPtr> claimed;
        if (self.consumeReward(self.reachedLevelIndex, free, claimed))
        {
            any = true;
            items.insert(items.end(), claimed.begin(), claimed.end());
        }
    }
    return any;
}

void BattlePass::AddKill(int32_t count)
{
    BattlePass& self = Current();
    if (!self.pass() || !Progress::Unlocks::IsFeatureUnlocked(Data::UnlockFeature::BattlePass)) return;
    for (int32_t i = 0; i < count; ++i)
        if (!self.addKillOne()) return;
    self.saveAfterKills();
}

void BattlePass::SkipWithGems()
{
    Progress& document = Progress::instance();
    BattlePass& self = document.battlePass();
    const Season* season = self.pass();
    if (!season) return;
    const auto configuration = RootSettings::Configuration();
    const auto balance = configuration ? configuration->Balance() : nullptr;
    if (!balance) return;
    const int32_t cost = balance->battlePassProgressWithGemsCost;
    const int32_t last = static_cast<int32_t>(season->rewards.size()) - 1;
    if (document.general()._Gems() < cost || self.reachedLevelIndex >= last) return;
    // The gems are taken before the step moves, so a refused payment leaves the position
    // unchanged. A cost of 0 bypasses the payment.
    if (cost > 0 && !document.general()._AddGems(-cost)) return;
    ++self.reachedLevelIndex;
    // levelIndex() is read after the increment, so the event carries the step now being worked on:
    // a skip from reached step 2 to 3 reports 4 if that step exists.
    Analytics::BattlePassSkipWithGems(season->id, self.levelIndex());
    document.Save();
}

void BattlePass::StartSession()
{
    BattlePass& self = Current();
    const BattlePassMaster* master = Master();
    if (!master) return;
    const int64_t now = NowTicks();
    const Season* active = master->ActiveAt(now);
    if (!active) return;
    const bool started = self.lastStartedBattlePassID && !self.lastStartedBattlePassID->empty();
    const Season* season = started ? master->FindByID(*self.lastStartedBattlePassID) : nullptr;
    // Unlike refresh, this does not look at hasNewRewards, so rewards still unclaimed in the ended
    // season are given up here.
    if (!season || season->HasEndedAt(now)) self.startSeason(*active);
}

} // namespace Ravik::ProgressRecords
