#include "progress/OnlineServices.h"

#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{
constexpr const char* NotInstalledText = "OnlineServices.{0}() called with no online services installed!";

void NotInstalled(const char* operation)
{
    Engine::Log::Error(Engine::Format(NotInstalledText, operation));
}

// Answers every call with failure, after an error line naming the operation.
class MissingOnlineServices final : public OnlineServices
{
  public:
    void CreatePlayerProgress(Kelvo::JSON::JSONClassPtr, std::function<void(CreatePlayerResult)> callback) override
    {
        NotInstalled("CreatePlayerProgress");
        // The callback is copied into the posted task and so outlives this call; an empty one
        // posts nothing.
        if (callback) Later([callback] { callback(CreatePlayerResult::Error); });
    }
    void UpdatePlayerProgress(std::vector<DiffPath>, std::function<void(ProgressPushGenerationResult)> callback) override
    {
        NotInstalled("UpdatePlayerProgress");
        if (callback) Later([callback] { callback(ProgressPushGenerationResult::Error); });
    }
    void ClearCloudGeneration() override { NotInstalled("ClearCloudGeneration"); }
    void UnloadDatabaseClient() override { NotInstalled("UnloadDatabaseClient"); }
    void UnloadFunctionClient() override { NotInstalled("UnloadFunctionClient"); }
    void PullPlayerRank(int32_t, int32_t, std::function<void(bool, int32_t, int32_t)> callback) override
    {
        NotInstalled("PullPlayerRank");
        if (callback) Later([callback] { callback(false, 0, 0); });
    }
    void ClearPersistentData(bool) override { NotInstalled("ClearPersistentData"); }
    std::vector<DiffPath> ComputeDiff(const Kelvo::JSON::JSONNodePtr&, const Kelvo::JSON::JSONNodePtr&) override
    {
        NotInstalled("ComputeDiff");
        return {};
    }
    // The two limit checks pass without an error line: every change list fits and no document is
    // over the limit.
    bool UpdateFits(const std::vector<DiffPath>&) override { return true; }
    std::optional<size_t> ItemOverLimit(const Kelvo::JSON::JSONClassPtr&) override { return std::nullopt; }
    bool IsAdReady(AdType) override
    {
        NotInstalled("IsAdReady");
        return false;
    }
    bool IsShowing() override
    {
        NotInstalled("IsShowing");
        return false;
    }
    void ShowRewardVideo(std::function<void(bool)> callback) override
    {
        NotInstalled("ShowRewardVideo");
        // Answered inside the call, as the interface sets for the case that no video is ready.
        if (callback) callback(false);
    }

  private:
    static void Later(std::function<void()> action) { Engine::MainThread::Post(std::move(action)); }
};

std::shared_ptr<OnlineServices>& Installed()
{
    static std::shared_ptr<OnlineServices> installed;
    return installed;
}

// Built on the first request made with nothing installed and then kept, so a reference to it stays
// valid after a later install.
std::shared_ptr<OnlineServices>& Missing()
{
    static std::shared_ptr<OnlineServices> missing = std::make_shared<MissingOnlineServices>();
    return missing;
}
} // namespace

// The reference does not hold the implementation; work that may outlast a SetInstance needs
// Shared.
OnlineServices& OnlineServices::Instance()
{
    return *Shared();
}

std::shared_ptr<OnlineServices> OnlineServices::Shared()
{
    auto& installed = Installed();
    return installed ? installed : Missing();
}

void OnlineServices::SetInstance(std::shared_ptr<OnlineServices> services)
{
    Installed() = std::move(services);
}

} // namespace Ravik
