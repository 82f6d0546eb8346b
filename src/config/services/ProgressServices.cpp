/*
 * Connects the configuration to player progress through one replaceable shared pointer. While the
 * pointer is empty, calls reach a stateless fallback that logs the operation and returns null,
 * false or 0. The choice is made on each Instance() call, so an installation takes effect from the
 * next call on.
 */
#include "config/services/ProgressServices.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

namespace
{
constexpr const char* NotInstalledText = "ProgressServices.{0}() called with no progress services installed!";

// Logs and passes the answer through, so each override is a single return. T is deduced from the
// answer, except for item pointers: a bare nullptr would deduce the wrong type, so they name
// ItemPtr.
template <typename T>
T NotInstalled(const char* operation, T answer)
{
    Engine::Log::Error(Engine::Format(NotInstalledText, operation));
    return answer;
}

// Answers every call with nothing, after an error line naming the operation.
class MissingProgressServices final : public ProgressServices
{
public:
    ItemPtr ConvertGoldTokenToGoldItem(const Item*, float) override
    {
        return NotInstalled<ItemPtr>("ConvertGoldTokenToGoldItem", nullptr);
    }
    ItemPtr GenerateGoldItem(int32_t) override { return NotInstalled<ItemPtr>("GenerateGoldItem", nullptr); }
    int32_t CalculateGoldForTime(int32_t) override { return NotInstalled("CalculateGoldForTime", 0); }
    int32_t AFKRewardsLevel() override { return NotInstalled("AFKRewardsLevel", 0); }
    int32_t CurrentGoldPerMinute() override { return NotInstalled("CurrentGoldPerMinute", 0); }
    bool HasLocalProgress() override { return NotInstalled("HasLocalProgress", false); }
    bool IsUnlocked(UnlockTargetType, std::string_view) override { return NotInstalled("IsUnlocked", false); }
    bool IsSkillUnlocked(std::string_view) override { return NotInstalled("IsSkillUnlocked", false); }
    bool IsSkillMaxLevel(std::string_view) override { return NotInstalled("IsSkillMaxLevel", false); }
    // The 0 only satisfies the template and is discarded; the list stays unmerged.
    void Stack(std::vector<ItemPtr>&) override { NotInstalled("Stack", 0); }
};

std::shared_ptr<ProgressServices>& Installed()
{
    static std::shared_ptr<ProgressServices> installed;
    return installed;
}
} // namespace

// The fallback is built on the first call, even when an implementation is already installed.
ProgressServices& ProgressServices::Instance()
{
    static MissingProgressServices missing;
    auto& installed = Installed();
    return installed ? *installed : static_cast<ProgressServices&>(missing);
}

// Takes shared ownership and drops the previous implementation, so references obtained earlier
// must not be used afterwards.
void ProgressServices::SetInstance(std::shared_ptr<ProgressServices> services)
{
    Installed() = std::move(services);
}

} // namespace Data
