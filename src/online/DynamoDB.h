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
// settings (database endpoint, region, the player's credentials).
//
// Operations may be called from any thread: each queues its work to the main
// thread and calls back exactly once there, never inside the call.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/json/JSONClass.h"
#include "online/DynamoDBClient.h"
#include "progress/OnlineServices.h"

namespace Ravik::AWS
{

class DynamoDB
{
  public:
    static constexpr const char* TableName_UserProgress = "RavikUserProgress";
    static constexpr const char* IDKey_UserProgress = "id";
    static constexpr const char* Key_UserProgressGeneration = "generation";
    static constexpr const char* keyGeneration = "user_progress_generation";
    static constexpr const char* GenerationSetText = "Generation.Set[{0}]";
    static constexpr const char* NoIdentityText = "DynamoDB: no identity id is set";
    static constexpr const char* RequestFailedText = "DynamoDB.{0}() failed: {1}";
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
    static void Clear();
    // Main thread. The database client of the player's requests: built on first
    // use and again after the cloud settings changed, kept until UnloadClient.
    static std::shared_ptr<DynamoDBClient> Client();
    static void UnloadClient();

  private:
    static void SetGeneration(int32_t value);
};

} // namespace Ravik::AWS
