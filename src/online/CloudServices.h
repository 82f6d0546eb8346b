#pragma once
// The online services the save document uses, as far as they are built: the
// cloud table's create and update, the generation, the cloud clients, the
// account identity, the document diff and the rewarded videos (AdsManager).
// The leaderboards answer as their stand-in does (logged, failure) until they
// are built.

#include "progress/OnlineServices.h"

namespace Ravik
{

class CloudServices final : public OnlineServices
{
  public:
    static constexpr const char* NotBuiltText = "CloudServices.{0}(): not available in this build";

    // Installs a CloudServices as the progress's online services.
    static void Install();

    void CreatePlayerProgress(Kelvo::JSON::JSONClassPtr item, std::function<void(CreatePlayerResult)> callback) override;
    void UpdatePlayerProgress(std::vector<DiffPath> changes,
                              std::function<void(ProgressPushGenerationResult)> callback) override;
    void ClearCloudGeneration() override;
    void UnloadDatabaseClient() override;
    void UnloadFunctionClient() override;
    void PullPlayerRank(int32_t power, int32_t playerType, std::function<void(bool, int32_t, int32_t)> callback) override;
    void ClearPersistentData(bool ignoreUDID) override;
    std::vector<DiffPath> ComputeDiff(const Kelvo::JSON::JSONNodePtr& source,
                                      const Kelvo::JSON::JSONNodePtr& target) override;
    bool UpdateFits(const std::vector<DiffPath>& changes) override;
    std::optional<size_t> ItemOverLimit(const Kelvo::JSON::JSONClassPtr& document) override;
    bool IsAdReady(AdType type) override;
    bool IsShowing() override;
    void ShowRewardVideo(std::function<void(bool)> callback) override;
};

} // namespace Ravik
