/*
 * Keeps a load's result and its waiting callbacks, and turns the operation from pending to done in
 * one step. Start hands the work to the frame hook, which passes its result to Finish; Finish
 * stores it and then calls the subscribers. AddCompleted queues a callback while the load is
 * pending and uses the same hook afterwards.
 */
#include "assets/AssetLoadOperation.h"

#include "assets/ManagerBehaviour.h"

namespace Kelvo::AssetSystem
{

namespace
{
LoadingPriority& BackgroundPriority()
{
    static LoadingPriority priority = LoadingPriority::Normal;
    return priority;
}
} // namespace

LoadingPriority AssetLoadOperation::BackgroundLoadingPriority()
{
    return BackgroundPriority();
}
void AssetLoadOperation::SetBackgroundLoadingPriority(LoadingPriority value)
{
    BackgroundPriority() = value;
}

std::shared_ptr<AssetLoadOperation> AssetLoadOperation::Start(Work work)
{
    auto operation = std::make_shared<AssetLoadOperation>();
    // The closure shares ownership of the operation, so the caller may drop the returned pointer
    // before the work runs.
    ManagerBehaviour::CallOnNextUpdate([operation, work = std::move(work)]
                                       { operation->Finish(work ? work() : std::vector<AssetObjectPtr>{}); });
    return operation;
}

std::shared_ptr<AssetLoadOperation> AssetLoadOperation::Completed(std::vector<AssetObjectPtr> objects)
{
    auto operation = std::make_shared<AssetLoadOperation>();
    operation->objects = std::move(objects);
    operation->progress = 1;
    operation->done = true;
    return operation;
}

void AssetLoadOperation::AddCompleted(Completion callback)
{
    if (!callback) return;
    if (!done)
    {
        completed.push_back(std::move(callback));
        return;
    }
    ManagerBehaviour::CallOnNextUpdate([self = shared_from_this(), callback = std::move(callback)]
                                       { callback(*self); });
}

void AssetLoadOperation::Finish(std::vector<AssetObjectPtr> result)
{
    objects = std::move(result);
    progress = 1;
    done = true;
    // The list is moved out with done already set, so a callback that subscribes again is deferred
    // and cannot alter the list being walked.
    auto callbacks = std::move(completed);
    completed.clear();
    for (auto& callback : callbacks)
        callback(*this);
}

} // namespace Kelvo::AssetSystem
