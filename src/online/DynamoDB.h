#pragma once
// The client of the cloud table "RavikUserProgress", which holds one item per
// player keyed by the identity id: the whole save document as top-level
// attributes plus a "generation" write counter. The create is refused when an
// item exists; an update applies a change list only while the item's
// generation equals the one stored on the device ("user_progress_generation"),
// and raises it by one. An answer stores the new generation only while the
// stored one was neither set nor cleared since the request was made, so a
// push answered after a reset never writes over the state installed since.
// Requests go through the cached DynamoDBClient, built from the cloud
// settings (database endpoint, region, the player's credentials). With the
// identity service on, every request of the player's item logs in first and is
// keyed by the identity id; without an authorised identity it fails at once
// and nothing is sent.
//
// The pull answers the cloud's document when its generation is newer than the
// stored one; that generation is stored only by CommitPulledGeneration, once
// the document is installed and saved, so a crash in between never pairs the
// newer generation with the older document. Each create and update is kept
// (durably, before it is sent) until its answer is stored: a pull that finds
// the cloud one generation ahead with exactly those changes knows its own push
// whose answer was lost, and the device takes that generation and keeps its
// document instead of staying behind. Such a push may also land only after
// the next start's pull found nothing newer (a killed start's request still on
// its way): the update that start sends is then refused, and a pull that finds
// the earlier push applied takes it the same way and answers Adopted, so the
// changes since go again against it. A copy another device made is never
// written over: the refusal stands.
//
// The same class reads this build's row of "RavikRemoteConfig" with the
// read-only key pair of the cloud settings, on a client of its own.
//
// A component on the persistent object "[AWS]DynamoDB", made by the start-up
// hook or by the first operation while a runtime runs. Operations may be
// called from any thread: each queues its work to the main thread and calls
// back exactly once there, never inside the call.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/json/JSONClass.h"
#include "online/DynamoDBClient.h"
#include "online/PersistentService.h"
#include "online/RemoteConfigRecord.h"
#include "progress/OnlineServices.h"

namespace Ravik::AWS
{

class DynamoDB final : public PersistentService<DynamoDB>
{
  public:
    static constexpr const char* ObjectName = "[AWS]DynamoDB";
    static constexpr const char* TableName_RemoteConfig = "RavikRemoteConfig";
    static constexpr const char* TableName_UserProgress = "RavikUserProgress";
    static constexpr const char* IDKey_UserProgress = "id";
    static constexpr const char* Key_UserProgressGeneration = "generation";
    static constexpr const char* keyGeneration = "user_progress_generation";
    // The last create or update sent, kept until its answer is stored.
    static constexpr const char* keyPendingPush = "user_progress_pending_push";
    static constexpr const char* GenerationSetText = "Generation.Set[{0}]";
    static constexpr const char* OwnPushAdoptedText =
        "DynamoDB: the cloud's generation {0} is this device's own push whose answer was lost; it is taken";
    static constexpr const char* NoIdentityText = "DynamoDB: no identity id is set";
    static constexpr const char* RequestFailedText = "DynamoDB.{0}() failed: {1}";
    static constexpr const char* PulledMoreThanOneText = "DynamoDB.pullPlayerProgress({0}) pulled more than one item!";
    static constexpr const char* PullingRemoteConfigText =
        "Pulling remote config for platform[{0}].isDebug[{1}].generation[{2}].version[{3}.{4}.{5}]";
    static constexpr const char* ConfigUpToDateText = "Config up-to-date!";
    static constexpr const char* ConfigRetrievedText = "Config Retrieved: ";
    static constexpr const char* ConfigMultipleText = "Error: Config found multiple[{0}]";
    static constexpr const char* ConfigUnreadableText = "DynamoDB.GetRemoteConfig(): the row cannot be read: {0}";
    // What the database takes: an update expression of at most 4 KB, an item
    // of at most 400 KB; beyond them every later push would be refused.
    static constexpr size_t MaxExpressionBytes = 4096;
    static constexpr size_t MaxItemBytes = 400 * 1024;
    // The size the database counts for `document` as the progress item (names
    // and values by its published rules, with room for the key and generation).
    static size_t ItemBytes(const Kelvo::JSON::JSONClassPtr& document);

    // The stored generation; 0 when none.
    static int32_t Generation();
    static void CreatePlayerProgress(Kelvo::JSON::JSONClassPtr item, std::function<void(CreatePlayerResult)> callback);
    // Raises std::runtime_error(OnlineServices::UpdateWithoutGenerationText)
    // when no generation is stored.
    static void UpdatePlayerProgress(std::vector<DiffPath> changes,
                                     std::function<void(ProgressPushGenerationResult)> callback);
    // (true, the cloud's document without "id" and "generation") when its
    // generation is newer than the stored one, (true, null) when it is not,
    // (false, null) on failure (logged).
    static void PullPlayerProgress(std::function<void(bool, Kelvo::JSON::JSONClassPtr)> callback);
    // The generation of the document the last pull answered; 0 when none waits.
    static int32_t PulledGeneration();
    // Stores the waiting pulled generation, once its document is installed and
    // saved; nothing when none waits or the stored generation changed since.
    static void CommitPulledGeneration();
    // The pulled document is the one this device's last create or update
    // wrote (its answer lost before the generation was stored): the cloud is
    // one generation ahead with exactly the changes this device sent.
    static bool IsOwnLostPush(const Kelvo::JSON::JSONClassPtr& document);
    // When IsOwnLostPush: the document becomes the last accepted one and its
    // generation is committed; true. False, nothing changed, otherwise.
    static bool AdoptIfOwnLostPush(const Kelvo::JSON::JSONClassPtr& document);
    // This build's row when its generation differs from `generation` (0: any
    // row). (true, record) for exactly one row, (true, null) for none, (false,
    // null) for several rows or a failed read (logged).
    static void GetRemoteConfig(int32_t generation,
                                std::function<void(bool, std::shared_ptr<RemoteConfigRecord>)> callback);
    static void Clear();
    // Main thread. The database client of the player's requests: built on first
    // use and again after the cloud settings changed, kept until UnloadClient.
    static std::shared_ptr<DynamoDBClient> Client();
    static void UnloadClient();
    // Start-up hook: creates the instance.
    static void Initialize() { Instance(); }

  private:
    // Logs, writes and flushes the stored generation.
    static void SetGeneration(int32_t value);
    // The same without the flush, for an answer whose callback stores more of
    // the same state (the push's snapshot) before the one flush.
    static void WriteGeneration(int32_t value);
};

} // namespace Ravik::AWS
