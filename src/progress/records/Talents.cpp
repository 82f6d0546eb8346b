/*
 * Sells talent points for gold and moves them between the free pool and the levels of single
 * talents. The instance operations check first, then change pointsUsed and the levels together in
 * memory; the static calls that change something work on the current document and save on success.
 * Prices, level caps and unlock counts are read from the configuration at each call, not stored. A
 * spend, a take-back or a full reset raises the redistribution event before the static call saves.
 */
#include "progress/records/Talents.h"

#include "config/RootSettings.h"
#include "config/battle/Talent.h"
#include "foundation/services/Analytics.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

namespace
{

// Scans in order, so the first talent with the id wins. The pointer leads into the configuration's
// own list and must not be kept past a configuration change.
const Talents::ConfigurationTalent* FindConfigurationTalent(std::string_view id)
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return nullptr;
    for (const auto& talent : configuration->talents.talents)
        if (talent.id == id) return &talent;
    return nullptr;
}

} // namespace

const Talents::ConfigurationTalent* Talents::Talent::TalentInfo() const
{
    return FindConfigurationTalent(id);
}

// The 0 of a talent without configuration or content makes addPoints refuse a positive number of
// points for it.
int32_t Talents::Talent::MaxLevel() const
{
    const ConfigurationTalent* info = TalentInfo();
    const auto& content = info ? info->talent.Get() : nullptr;
    return content ? content->levelCount : 0;
}

Talents::Talent* Talents::Find(std::string_view id)
{
    const auto found = items.find(std::string(id));
    return found != items.end() ? &found->second : nullptr;
}

Talents::Talent* Talents::findTalentById(std::string_view id)
{
    Talent* talent = Find(id);
    if (!talent) Engine::Log::Error(Engine::Format(TalentByIdNotFoundText, id));
    return talent;
}

Talents::Talent* Talents::findTalentByIndex(int32_t index)
{
    // Counts along the iteration order, so index 2 gives the third entry; a negative or too large
    // index runs through to the error.
    int32_t position = 0;
    for (auto& [id, talent] : items)
        if (position++ == index) return &talent;
    Engine::Log::Error(Engine::Format(TalentByIndexNotFoundText, index));
    return nullptr;
}

bool Talents::addTalent(const ConfigurationTalent& talent)
{
    Talent entry;
    entry.id = talent.id;
    // try_emplace leaves an existing entry and its level alone and gives false for a duplicate id.
    return items.try_emplace(talent.id, entry).second;
}

void Talents::resetLevelForTalent(std::string_view id)
{
    if (Talent* talent = Find(id))
    {
        // The level must leave the sum before it is cleared: with 7 points used and level 3,
        // pointsUsed becomes 4. No event is raised here.
        pointsUsed -= talent->level;
        talent->level = 0;
    }
}

int32_t Talents::costForNextTalentPoint() const
{
    const auto configuration = RootSettings::Configuration();
    const auto& balance = configuration ? configuration->Balance() : nullptr;
    // With 4 points bought the curve is read at 5; a curve value of 12.9 costs 12.
    return balance ? int32_t(balance->talentsPointCost.Evaluate(pointsTotal + 1)) : 0;
}

bool Talents::addPoints(std::string_view id, int32_t points)
{
    Talent* talent = Find(id);
    if (!talent) return false;
    if (points < 0)
    {
        Engine::Log::Error(Engine::Format(AddBelowZeroText, id, points));
        return false;
    }
    if (PointsLeft() < points)
    {
        Engine::Log::Error(Engine::Format(AddNotEnoughText, id, points));
        return false;
    }
    const int32_t maximum = talent->MaxLevel();
    // Widened to 64 bits so the sum cannot overflow. With a maximum of 5 and level 3, 2 points fit
    // exactly and 3 are refused.
    if (int64_t(talent->level) + points > maximum)
    {
        Engine::Log::Error(Engine::Format(AddOverflowText, id, points, talent->level, maximum));
        return false;
    }
    // Both change by the same amount, which keeps pointsUsed equal to the sum of the levels, and
    // before the event, so subscribers read the new state.
    pointsUsed += points;
    talent->level += points;
    onTalentsRedistribution.Raise();
    return true;
}

bool Talents::removePoints(std::string_view id, int32_t points)
{
    Talent* talent = Find(id);
    if (!talent) return false;
    if (points < 0)
    {
        Engine::Log::Error(Engine::Format(RemoveBelowZeroText, id, points));
        return false;
    }
    if (talent->level < points)
    {
        Engine::Log::Error(Engine::Format(RemoveTooManyText, id, points, talent->level));
        return false;
    }
    pointsUsed -= points;
    talent->level -= points;
    onTalentsRedistribution.Raise();
    return true;
}

bool Talents::resetAll()
{
    if (pointsUsed == 0)
    {
        Engine::Log::Error(ResetNothingUsedText);
        return false;
    }
    // The loop clears every level, so the sum is set directly; pointsTotal stays, which makes all
    // bought points free again.
    pointsUsed = 0;
    for (auto& [id, talent] : items)
        talent.level = 0;
    onTalentsRedistribution.Raise();
    return true;
}

// ---- Static facade -------------------------------------------------------------------

Talents& Talents::Current()
{
    return Progress::instance().talents();
}

Engine::Event<>& Talents::OnTalentsRedistribution()
{
    return Current().onTalentsRedistribution;
}

int32_t Talents::TalentsCount()
{
    return int32_t(Current().items.size());
}

int32_t Talents::TalentPointsUsed()
{
    return Current().pointsUsed;
}

int32_t Talents::TalentPointsLeft()
{
    return Current().PointsLeft();
}

int32_t Talents::CostForNextTalentPoint()
{
    return Current().costForNextTalentPoint();
}

bool Talents::HasMoneyForNextTalentPoint()
{
    return Progress::instance().general()._Gold() >= CostForNextTalentPoint();
}

int32_t Talents::TalentsUnlocked()
{
    const auto configuration = RootSettings::Configuration();
    if (!configuration) return 0;
    int32_t count = 0;
    for (const auto& talent : configuration->talents.talents)
        count += Progress::Unlocks::IsTalentUnlocked(talent.id) ? 1 : 0;
    return count;
}

Talents::Talent* Talents::GetTalentAtIndex(int32_t index)
{
    return Current().findTalentByIndex(index);
}

Talents::Talent* Talents::GetTalentByID(std::string_view id)
{
    return Current().findTalentById(id);
}

int32_t Talents::GetTalentLevel(std::string_view id)
{
    const Talent* talent = GetTalentByID(id);
    return talent ? talent->level : -1;
}

void Talents::TalentBuyPoint()
{
    Progress& document = Progress::instance();
    // Read once before the point is added, because the price depends on pointsTotal.
    const int32_t cost = document.talents().costForNextTalentPoint();
    if (document.general()._Gold() < cost)
    {
        Engine::Log::Error(BuyPointNoGoldText);
        return;
    }
    // A free point takes no gold (the economy refuses a change of 0).
    if (cost > 0 && !document.general()._AddGold(-cost)) return;
    document.talents().addTalentPoint();
    document.Save();
}

void Talents::TalentAddPoints(std::string_view id, int32_t points)
{
    Progress& document = Progress::instance();
    if (!document.talents().addPoints(id, points)) return;
    // The points are already in place, so a missing configuration entry costs the analytics report
    // but not the save.
    if (const ConfigurationTalent* talent = FindConfigurationTalent(id))
        Analytics::TalentUpgrade(talent->analyticsId, TalentsUnlocked());
    else
        Engine::Log::Error(Engine::Format(ConfigurationTalentNotFoundText, id));
    document.Save();
}

void Talents::TalentRemovePoints(std::string_view id, int32_t points)
{
    Progress& document = Progress::instance();
    if (document.talents().removePoints(id, points)) document.Save();
}

void Talents::TalentsResetAll()
{
    Progress& document = Progress::instance();
    if (!document.talents().resetAll()) return;
    Progress::AddTaskProgress(PlayerTaskType::ResetAllTalents, 1, false);
    document.Save();
}

} // namespace Ravik::ProgressRecords
