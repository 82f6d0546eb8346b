/*
 * Runs a bounded queue of asynchronous bundle opens. LoadAsync joins a request to an unfinished
 * load of the same path, starts it, or parks it; Start hands the path to the engine, whose
 * callback leads to Completed. Completed frees the place, starts the next waiting load and then
 * tells the subscribers. The three lists in State are shared by all of this without a lock.
 */
#include "assets/LocalLoader.h"

#include <algorithm>

#include "assets/Log.h"
#include "assets/Settings.h"

namespace Kelvo::AssetSystem::Assets
{

LocalLoader::LoadProgressInternal::LoadProgressInternal(std::string path, Completion OnCompleted) : name(std::move(path))
{
    // The parameter hides the member of the same name, hence the explicit this.
    this->OnCompleted.Add(std::move(OnCompleted));
}

LocalLoader::Lists& LocalLoader::State()
{
    static Lists lists;
    return lists;
}

size_t LocalLoader::AllCount() { return State().loadsAll.size(); }
size_t LocalLoader::PendingCount() { return State().loadsPending.size(); }
size_t LocalLoader::RunningCount() { return State().loadsProgress.size(); }

std::shared_ptr<ILoad> LocalLoader::LoadAsync(std::string path, ILoad::Completion callback)
{
    auto& s = State();
    // This list holds waiting and running loads alike, so a path is matched in either state.
    for (const auto& load : s.loadsAll)
        if (load->Name() == path)
        {
            Log::Error(AlreadyQueuedError, path);
            // The second caller is told too, when the first load completes.
            load->AddOnCompleted(std::move(callback));
            return load;
        }
    auto load = std::make_shared<LoadProgressInternal>(std::move(path), std::move(callback));
    s.loadsAll.push_back(load);
    // With a limit of 2 and two loads running, 2 < 2 is false and a third load waits.
    if (static_cast<int64_t>(s.loadsProgress.size()) < Settings::ConcurrentLoads())
    {
        s.loadsProgress.push_back(load);
        Start(load);
    }
    else
    {
        s.loadsPending.push_back(load);
    }
    return load;
}

void LocalLoader::Start(const std::shared_ptr<LoadProgressInternal>& load)
{
    // Weak: the operation keeps its callback, and the load keeps the operation.
    std::weak_ptr<LoadProgressInternal> weak = load;
    load->req = Engine::BundleFile::OpenAsync(load->Name(), std::nullopt, [weak](std::shared_ptr<Engine::BundleFile> bundle) {
        if (auto alive = weak.lock())
            Completed(alive, std::move(bundle));
    });
}

void LocalLoader::Completed(const std::shared_ptr<LoadProgressInternal>& load, std::shared_ptr<Engine::BundleFile> bundle)
{
    if (!bundle)
        Log::Message(NullBundleMessage, load->Name());
    auto& s = State();
    // Removed before the subscribers run, so a callback that asks for the same path again gets a
    // new load instead of joining this finished one.
    std::erase(s.loadsAll, load);
    std::erase(s.loadsProgress, load);
    if (!s.loadsPending.empty())
    {
        // One load has just left, so starting exactly one keeps the running count level without
        // testing the limit again.
        auto next = s.loadsPending.front();
        s.loadsPending.pop_front();
        s.loadsProgress.push_back(next);
        Start(next);
    }
    load->OnCompleted.Raise(std::move(bundle));
}

} // namespace Kelvo::AssetSystem::Assets
