#pragma once
// The engine's asynchronous load of an asset (or of all its objects) from an open
// bundle: progress 0..1, a done flag, a priority, and the loaded asset or assets
// once done. The load runs on the frame after it starts (through the asset
// system's frame hook) and never inside the call that starts it; completion
// subscribers run then, in order. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "assets/AssetObject.h"

namespace Kelvo::AssetSystem
{

// The engine's thread priorities used for background loading.
enum class LoadingPriority : int32_t
{
    Low = 0,
    BelowNormal = 1,
    Normal = 2,
    High = 4,
};

class AssetLoadOperation : public std::enable_shared_from_this<AssetLoadOperation>
{
  public:
    using Work = std::function<std::vector<AssetObjectPtr>()>;
    using Completion = std::function<void(AssetLoadOperation&)>;

    // The engine's background loading priority setting (Normal unless set).
    static LoadingPriority BackgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(LoadingPriority value);

    // Starts a load whose work runs on the next frame; the first object of the
    // work's result is the asset.
    static std::shared_ptr<AssetLoadOperation> Start(Work work);
    // An operation that is already done with the given objects (or none).
    static std::shared_ptr<AssetLoadOperation> Completed(std::vector<AssetObjectPtr> objects);

    float Progress() const { return progress; }
    // Set by the engine while it loads.
    void SetProgress(float value) { progress = value; }
    bool IsDone() const { return done; }
    int32_t Priority() const { return priority; }
    void SetPriority(int32_t value) { priority = value; }
    // The asset, and every loaded object; nothing before the operation is done.
    AssetObjectPtr Asset() const { return done && !objects.empty() ? objects.front() : nullptr; }
    std::vector<AssetObjectPtr> AllAssets() const { return done ? objects : std::vector<AssetObjectPtr>{}; }

    // Runs at completion; for an operation already done, at the next frame.
    void AddCompleted(Completion callback);

  private:
    void Finish(std::vector<AssetObjectPtr> result);

    float progress = 0;
    bool done = false;
    int32_t priority = 0;
    std::vector<AssetObjectPtr> objects;
    std::vector<Completion> completed;
};

} // namespace Kelvo::AssetSystem
