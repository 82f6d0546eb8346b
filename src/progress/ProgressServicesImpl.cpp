#include "progress/ProgressServicesImpl.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik
{

namespace
{
template <typename T>
T NotAvailable(const char* operation, T answer)
{
    Engine::Log::Error(Engine::Format(ProgressServicesImpl::NotAvailableText, operation));
    return answer;
}
} // namespace

void ProgressServicesImpl::Install()
{
    Data::ProgressServices::SetInstance(std::make_shared<ProgressServicesImpl>());
}

ProgressServicesImpl::ItemPtr ProgressServicesImpl::ConvertGoldTokenToGoldItem(const Item*, float)
{
    return NotAvailable<ItemPtr>("ConvertGoldTokenToGoldItem", nullptr);
}

ProgressServicesImpl::ItemPtr ProgressServicesImpl::GenerateGoldItem(int32_t count)
{
    return Progress::GenerateItem(Data::ItemType::Gold, count);
}

int32_t ProgressServicesImpl::CalculateGoldForTime(int32_t)
{
    return NotAvailable("CalculateGoldForTime", 0);
}

int32_t ProgressServicesImpl::AFKRewardsLevel()
{
    return NotAvailable("AFKRewardsLevel", 0);
}

int32_t ProgressServicesImpl::CurrentGoldPerMinute()
{
    return NotAvailable("CurrentGoldPerMinute", 0);
}

bool ProgressServicesImpl::HasLocalProgress()
{
    return Progress::HasLocalProgress();
}

bool ProgressServicesImpl::IsUnlocked(Data::UnlockTargetType, std::string_view)
{
    return NotAvailable("IsUnlocked", false);
}

bool ProgressServicesImpl::IsSkillUnlocked(std::string_view)
{
    return NotAvailable("IsSkillUnlocked", false);
}

bool ProgressServicesImpl::IsSkillMaxLevel(std::string_view)
{
    return NotAvailable("IsSkillMaxLevel", false);
}

void ProgressServicesImpl::Stack(std::vector<ItemPtr>&)
{
    NotAvailable("Stack", 0);
}

} // namespace Ravik
