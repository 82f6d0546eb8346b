#pragma once
// The per-build settings in effect (RemoteConfigRecord): the copy kept in the
// stored settings ("key_remote_config") from the start, replaced by a fresh row
// of "RavikRemoteConfig" when the start-up pull finds one that changed. The
// cached row's generation is sent only while it is the running build's, so an
// application update fetches its own build's row. The function client reads
// its version alias from here at each call.
//
// A component on the persistent object "RemoteConfigManager", made by the
// start-up hook or on first use while a runtime runs. Main thread.

#include <functional>
#include <memory>

#include "online/PersistentService.h"
#include "online/RemoteConfigRecord.h"

namespace Ravik
{

class RemoteConfigManager final : public PersistentService<RemoteConfigManager>
{
  public:
    static constexpr const char* ObjectName = "RemoteConfigManager";
    static constexpr const char* KeyRemoteConfig = "key_remote_config";
    static constexpr const char* NoRecordText = "RemoteConfig: No record found for platform[{0}].version[{1}.{2}.{3}].debug[{4}]";
    static constexpr const char* CacheUnreadableText = "RemoteConfig: the stored copy cannot be read ({0}); a new record is used";
    static constexpr const char* NotSavedText = "RemoteConfig: the row could not be saved";
    static constexpr const char* NoRuntimeText = "RemoteConfig.Pull(): no engine runtime is running";

    // Start-up hook: creates the instance, which loads the stored copy.
    static void Initialize() { Instance(); }
    // The record in effect; a new default one while no instance exists.
    static std::shared_ptr<const RemoteConfigRecord> Configuration();
    // Pulls this build's row. True once a row of the running build is in
    // effect (fetched, or the cached one unchanged); false for a failed read,
    // several rows, or no row of the running build in effect (logged, the
    // start-up retries). The callback runs once, on a later main-thread turn.
    static void Pull(std::function<void(bool success)> callback);

    void OnCreate() override;
    void OnDestroyed() override;

  private:
    void Load();
    void Save() const;

    std::shared_ptr<RemoteConfigRecord> configuration = std::make_shared<RemoteConfigRecord>();
};

} // namespace Ravik
