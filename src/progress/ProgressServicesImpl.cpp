/*
 * Answers the configuration's questions about player progress by forwarding them to the static
 * Progress classes and to ProgressUtils. It keeps no state of its own, so an answer reflects
 * progress at the time of the call. Install must run before the configuration can reach these
 * answers through Data::ProgressServices.
 */
#include "progress/ProgressServicesImpl.h"

#include "progress/Progress.h"
#include "progress/ProgressUtils.h"

namespace Ravik
{

void ProgressServicesImpl::Install()
{
    // The shared pointer handed over here is the sole reference this code makes; nothing is kept
    // on this side.
    Data::ProgressServices::SetInstance(std::make_shared<ProgressServicesImpl>());
}

ProgressServicesImpl::ItemPtr ProgressServicesImpl::ConvertGoldTokenToGoldItem(const Item* item, float countAmplifier)
{
    return Progress::Items::ConvertGoldTokenToGoldItem(item, countAmplifier);
}

ProgressServicesImpl::ItemPtr ProgressServicesImpl::GenerateGoldItem(int32_t count)
{
    return Progress::Items::GenerateGoldItem(count);
}

int32_t ProgressServicesImpl::CalculateGoldForTime(int32_t seconds)
{
    return Progress::AFKRewards::CalculateGoldForTime(seconds);
}

int32_t ProgressServicesImpl::AFKRewardsLevel()
{
    return Progress::AFKRewards::Level();
}

int32_t ProgressServicesImpl::CurrentGoldPerMinute()
{
    return Progress::AFKRewards::CurrentGoldPerMinute();
}

bool ProgressServicesImpl::HasLocalProgress()
{
    return Progress::HasLocalProgress();
}

bool ProgressServicesImpl::IsUnlocked(Data::UnlockTargetType type, std::string_view value)
{
    return Progress::Unlocks::IsUnlocked(type, value);
}

bool ProgressServicesImpl::IsSkillUnlocked(std::string_view skillId)
{
    return Progress::Skills::IsSkillUnlocked(skillId);
}

bool ProgressServicesImpl::IsSkillMaxLevel(std::string_view skillId)
{
    return Progress::Skills::IsMaxLevel(skillId);
}

void ProgressServicesImpl::Stack(std::vector<ItemPtr>& items)
{
    // Edits the caller's list in place, so entries can disappear and indexes taken before the call
    // may no longer fit.
    ProgressUtils::Stack(items);
}

} // namespace Ravik
