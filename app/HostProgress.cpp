#include "HostProgress.h"

#include <chrono>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/Tower.h"
#include "online/AdsManager.h"
#include "online/CloudProgress.h"
#include "online/CloudServices.h"
#include "online/CloudSettings.h"
#include "online/DynamoDB.h"
#include "online/JSONDiffCheckerV2.h"
#include "online/RemoteConfigManager.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "platform/WorkerPool.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/StorageWriter.h"
#include "progress/Progress.h"
#include "progress/ProgressBehaviour.h"
#include "progress/ProgressServicesImpl.h"
#include "progress/storage/RewardStorageFile.h"

namespace Ravik::Host
{

namespace
{
// The cloud of a host without a cloud server: no request leaves it, so every
// push of the save document (a battle pushes as it starts and as it is left)
// is answered as not pushed, on a later turn, as an unreachable cloud answers.
class OfflineCloud final : public OnlineServices
{
  public:
    void CreatePlayerProgress(Kelvo::JSON::JSONClassPtr, std::function<void(CreatePlayerResult)> callback) override
    {
        Engine::MainThread::Post([callback] { callback(CreatePlayerResult::Error); });
    }
    void UpdatePlayerProgress(std::vector<DiffPath>, std::function<void(ProgressPushGenerationResult)> callback) override
    {
        Engine::MainThread::Post([callback] { callback(ProgressPushGenerationResult::Error); });
    }
    void ClearCloudGeneration() override {}
    void UnloadDatabaseClient() override {}
    void UnloadFunctionClient() override {}
    void PullPlayerRank(int32_t, int32_t, std::function<void(bool, int32_t, int32_t)> callback) override
    {
        Engine::MainThread::Post([callback] { callback(false, 0, 0); });
    }
    void ClearPersistentData(bool) override {}
    std::vector<DiffPath> ComputeDiff(const Kelvo::JSON::JSONNodePtr& source,
                                      const Kelvo::JSON::JSONNodePtr& target) override
    {
        return Kelvo::JSON::JSONDiffCheckerV2(source, target).Compute();
    }
    // Nothing is sent, so no limit applies.
    bool UpdateFits(const std::vector<DiffPath>&) override { return true; }
    std::optional<size_t> ItemOverLimit(const Kelvo::JSON::JSONClassPtr&) override { return std::nullopt; }
    // The rewarded videos need no cloud.
    bool IsAdReady(AdType type) override { return AdsManager::IsReady(type); }
    bool IsShowing() override { return AdsManager::IsShowing(); }
    void ShowRewardVideo(std::function<void(bool)> callback) override { AdsManager::ShowRewardVideo(std::move(callback)); }
};

// The selected tower by its title key; "none" without a selection.
std::string SelectedTowerName()
{
    const std::string id = Progress::Towers::SelectedTowerID();
    if (id.empty()) return "none";
    if (auto configuration = RootSettings::Configuration())
        for (const auto& entry : configuration->towers.towers)
            if (const auto& tower = entry.TowerAsset(); tower && tower->id == id) return tower->title;
    return id;
}
} // namespace

HostProgress::HostProgress(const HostOptions& options, std::function<void(std::string_view)> report)
    : report(std::move(report)), hideName(options.playChapter.has_value())
{
    ProgressServicesImpl::Install();
    AWS::CloudSettings::Reset();
    // No request leaves the host but to the database named on its command line
    // (and, to sign as the player, to the account server named there).
    // (An empty endpoint turns its service off.)
    for (auto service : {AWS::CloudService::Function, AWS::CloudService::Identity})
        AWS::CloudSettings::SetEndpoint(service, "");
    push = AWS::CloudSettings::SetEndpoint(AWS::CloudService::Database, options.cloudServer) &&
           !options.cloudServer.empty();
    if (push)
        CloudServices::Install();
    else
        OnlineServices::SetInstance(std::make_shared<OfflineCloud>());
    AWS::CloudSettings::SetRegion(options.cloudRegion);
    if (push && !options.accountServer.empty())
    {
        // The identity service takes over: the push signs as the player's identity.
        AWS::CloudSettings::SetEndpoint(AWS::CloudService::Identity, options.accountServer);
        AWS::CloudSettings::SetAccountHosts(options.accountServer);
    }
    // Its read-only pair reads the remote configuration in either case.
    if (push && !options.cloudKeyFile.empty()) AWS::CloudSettings::LoadKeyFile(options.cloudKeyFile);
    Progress::Unload();
}

HostProgress::~HostProgress()
{
    Progress::Unload();
    OnlineServices::SetInstance(nullptr);
    Data::ProgressServices::SetInstance(nullptr);
}

void HostProgress::Start()
{
    if (started) return;
    started = true;
    Progress::instance();
    ProgressBehaviour::Load();
    if (!push)
    {
        report(CloudOffLine);
        Report();
        return;
    }
    ++waiting;
    RemoteConfigManager::Pull([this](bool ok) {
        --waiting;
        auto config = RemoteConfigManager::Configuration();
        report(ok ? Engine::Format(RemoteConfigLine, config->VersionString(), config->generation,
                                   config->lambdaVersion.value_or("none"), config->contentVersion)
                  : std::string(RemoteConfigFailedLine));
    });
    PullThenPush();
}

void HostProgress::PullThenPush()
{
    ++waiting;
    CloudProgress::Pull([this](CloudPullOutcome outcome) {
        switch (outcome)
        {
        case CloudPullOutcome::Installed: report(Engine::Format(PulledInstalledLine, AWS::DynamoDB::Generation())); break;
        case CloudPullOutcome::Adopted: report(Engine::Format(PulledAdoptedLine, AWS::DynamoDB::Generation())); break;
        case CloudPullOutcome::UpToDate: report(PulledUpToDateLine); break;
        case CloudPullOutcome::Failed: report(PullFailedLine); break;
        }
        Report();
        Progress::SaveToServer([this](ServerSyncResult result) {
            --waiting;
            report(Engine::Format(PushedLine, ToText(result)));
        });
    });
}

void HostProgress::Report()
{
    using General = Progress::General;
    report(Engine::Format(ProgressLine, hideName ? std::string(ChapterPlayerName) : Progress::Name(), General::Level(), General::Gold(), General::Gems(),
                          General::Stamina(), General::StaminaMax(), Progress::Items::ItemsCount()));
    report(Engine::Format(CampaignLine, Progress::Quests::GetLevelsComplete(), Progress::Unlocks::ChaptersUnlockedCount(),
                          Progress::DailyRewards::NewRewardAvailable() ? "ready" : "none"));
    const Progress::BattlePass::Season* season =
        Progress::BattlePass::IsStartedSeasonActual() && !Progress::BattlePass::IsSeasonEnded() ? Progress::BattlePass::Pass()
                                                                                          : nullptr;
    report(Engine::Format(RewardsLine, SelectedTowerName(),
                          season ? Engine::Format("{0} level {1}", season->id, Progress::BattlePass::Level())
                                 : std::string("no season running"),
                          Progress::Achievements::HasUnclaimedAny() ? "to claim" : "none"));
}

void HostProgress::Finish(Engine::Runtime& runtime, double frameTime)
{
    if (!started) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto busy = [this] {
        auto current = Progress::Current();
        return waiting > 0 || (current && current->IsSaving());
    };
    while (busy() && std::chrono::steady_clock::now() < deadline)
    {
        Engine::WorkerPool::Shared().WaitIdle();
        runtime.Step(frameTime);
        if (Engine::HttpClient::Main().PendingCount() > 0)
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(5));
    }
    // What the last frame changed in the reward files reaches the disk before the process ends.
    RewardStorageFile::FlushChanged();
    Engine::StorageWriter::Shared().WaitIdle();
}

} // namespace Ravik::Host
