#pragma once
// What the save document needs of the online services: the cloud item's
// create and generation-conditioned update, forgetting the cloud generation and
// the cloud clients, forgetting the login data, the document diff of the push,
// the rewarded video (readiness, showing, the view) and the player's rank. The online services implement this
// interface and install it at start-up; the progress never depends on them.
// Until an implementation is installed, every call logs an error and answers
// failure (Error / false / an empty change list).
//
// Threads: ComputeDiff runs on a worker thread and must only read its two
// documents; everything else is called on the main thread, and every callback
// is called once, on the main thread, on a later turn (ShowRewardVideo's at once
// when no video is ready).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/enums/AdType.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONNode.h"

namespace Ravik
{

enum class CreatePlayerResult : int32_t
{
    Success = 0,
    ConditionFailed = 1,
    Error = 2,
    // As ProgressPushGenerationResult::Adopted: the item exists because an
    // earlier create of this device was applied after all.
    Adopted = 3,
};

enum class ProgressPushGenerationResult : int32_t
{
    Success = 0,
    ConditionFailed = 1,
    Error = 2,
    // Refused, because an earlier push of this device whose answer never came
    // was applied in the meantime: its generation and document are taken as
    // the last accepted ones, and what changed since is to be pushed again.
    Adopted = 3,
};

// The change state of one path of a document diff.
enum class PathState : int32_t
{
    None = 0,
    Unmodified = 1,
    Modified = 2,
    Deleted = 3,
    Undefined = 4,
};

// One changed path of a document: its parts from the root (member names, array
// indexes as decimal text; the root has none), the node (the new value when
// modified, the old one when deleted) and the state.
struct DiffPath
{
    std::vector<std::string> paths;
    Kelvo::JSON::JSONNodePtr value;
    PathState state = PathState::None;
    // Which parts are array indexes (an update addresses those by position,
    // never by name); empty when none is.
    std::vector<bool> indexes = {};

    bool IsIndex(size_t part) const { return part < indexes.size() && indexes[part]; }
};

class OnlineServices
{
  public:
    static constexpr const char* UpdateWithoutGenerationText =
        "DynamoDB.updatePlayerProgress(): Player Progress doesn't have update generation number!";

    virtual ~OnlineServices() = default;

    // The installed implementation (a logging stand-in when none is installed).
    static OnlineServices& Instance();
    // The same, held (for work handed to other threads).
    static std::shared_ptr<OnlineServices> Shared();
    // Installs an implementation; none restores the stand-in.
    static void SetInstance(std::shared_ptr<OnlineServices> services);

    // DynamoDB.CreatePlayerProgress: the whole document as the player's item.
    virtual void CreatePlayerProgress(Kelvo::JSON::JSONClassPtr item, std::function<void(CreatePlayerResult)> callback) = 0;
    // DynamoDB.UpdatePlayerProgress: the changes as one update conditioned on
    // the stored generation. Raises std::runtime_error with
    // UpdateWithoutGenerationText (no callback) when none is stored.
    virtual void UpdatePlayerProgress(std::vector<DiffPath> changes,
                                      std::function<void(ProgressPushGenerationResult)> callback) = 0;
    // DynamoDB.Clear: forgets the stored cloud generation.
    virtual void ClearCloudGeneration() = 0;
    // DynamoDB.UnloadClient and Lambda.UnloadClient.
    virtual void UnloadDatabaseClient() = 0;
    virtual void UnloadFunctionClient() = 0;
    // DynamoDB.PullPlayerRank: (success, rank, player count).
    virtual void PullPlayerRank(int32_t power, int32_t playerType, std::function<void(bool, int32_t, int32_t)> callback) = 0;
    // Auth.ClearPersistentData.
    virtual void ClearPersistentData(bool ignoreUDID) = 0;
    // JSONDiffCheckerV2(source, target).Compute(): any thread.
    virtual std::vector<DiffPath> ComputeDiff(const Kelvo::JSON::JSONNodePtr& source,
                                              const Kelvo::JSON::JSONNodePtr& target) = 0;
    // The database's limits, checked before a push is sent: whether `changes`
    // fit one update expression, and the size `document` would take as the
    // player's item when that is more than the database stores (else nothing).
    virtual bool UpdateFits(const std::vector<DiffPath>& changes) = 0;
    virtual std::optional<size_t> ItemOverLimit(const Kelvo::JSON::JSONClassPtr& document) = 0;
    // AdsManager.IsReady.
    virtual bool IsAdReady(AdType type) = 0;
    // AdsManager.IsShowing: a rewarded video is open.
    virtual bool IsShowing() = 0;
    // AdsManager.ShowRewardVideo: true after a completed view, false otherwise
    // (at once when no video is ready).
    virtual void ShowRewardVideo(std::function<void(bool rewarded)> callback) = 0;
};

} // namespace Ravik
