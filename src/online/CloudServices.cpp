/*
 * Passes the save document's online requests on to DynamoDB, Lambda, Auth and AdsManager, and
 * keeps no state of its own. Callbacks are moved through unwrapped, so when they run is up to the
 * service called; PullPlayerRank answers by itself. ComputeDiff, UpdateFits and ItemOverLimit take
 * no callback and return their result directly, the last two measuring against the limits of
 * DynamoDB.
 */
#include "online/CloudServices.h"

#include "online/AdsManager.h"
#include "online/Auth.h"
#include "online/DynamoDB.h"
#include "online/DynamoDBUpdateItemCreator.h"
#include "online/JSONDiffCheckerV2.h"
#include "online/Lambda.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"

namespace Ravik
{

void CloudServices::Install()
{
    OnlineServices::SetInstance(std::make_shared<CloudServices>());
}

void CloudServices::CreatePlayerProgress(Kelvo::JSON::JSONClassPtr item, std::function<void(CreatePlayerResult)> callback)
{
    AWS::DynamoDB::CreatePlayerProgress(std::move(item), std::move(callback));
}

void CloudServices::UpdatePlayerProgress(std::vector<DiffPath> changes,
                                         std::function<void(ProgressPushGenerationResult)> callback)
{
    AWS::DynamoDB::UpdatePlayerProgress(std::move(changes), std::move(callback));
}

void CloudServices::ClearCloudGeneration()
{
    AWS::DynamoDB::Clear();
}

void CloudServices::UnloadDatabaseClient()
{
    AWS::DynamoDB::UnloadClient();
}

void CloudServices::UnloadFunctionClient()
{
    AWS::Lambda::UnloadClient();
}

void CloudServices::PullPlayerRank(int32_t, int32_t, std::function<void(bool, int32_t, int32_t)> callback)
{
    Engine::Log::Error(Engine::Format(NotBuiltText, "PullPlayerRank"));
    // A later turn even for this known failure, so the callback does not run inside the call; an
    // empty callback is allowed.
    if (callback) Engine::MainThread::Post([callback] { callback(false, 0, 0); });
}

void CloudServices::ClearPersistentData(bool ignoreUDID)
{
    AWS::Auth::ClearPersistentData(ignoreUDID);
}

std::vector<DiffPath> CloudServices::ComputeDiff(const Kelvo::JSON::JSONNodePtr& source,
                                                 const Kelvo::JSON::JSONNodePtr& target)
{
    return Kelvo::JSON::JSONDiffCheckerV2(source, target).Compute();
}

bool CloudServices::UpdateFits(const std::vector<DiffPath>& changes)
{
    // A change set exactly at the limit still fits.
    return Kelvo::JSON::DynamoDBUpdateItemCreator::UpdateExpressionBytes(changes) <= AWS::DynamoDB::MaxExpressionBytes;
}

std::optional<size_t> CloudServices::ItemOverLimit(const Kelvo::JSON::JSONClassPtr& document)
{
    // The measured size is returned rather than a flag, so the caller can report it. With a limit
    // of 100, 100 bytes give nullopt and 101 bytes give 101.
    const size_t bytes = AWS::DynamoDB::ItemBytes(document);
    if (bytes <= AWS::DynamoDB::MaxItemBytes) return std::nullopt;
    return bytes;
}

bool CloudServices::IsAdReady(AdType type)
{
    return AdsManager::IsReady(type);
}

bool CloudServices::IsShowing()
{
    return AdsManager::IsShowing();
}

void CloudServices::ShowRewardVideo(std::function<void(bool)> callback)
{
    AdsManager::ShowRewardVideo(std::move(callback));
}

} // namespace Ravik
