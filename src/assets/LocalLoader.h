#pragma once
// Opens bundle files that are already on the device (the bundle cache, shipped
// content), at most Settings::ConcurrentLoads() at a time; the others wait in
// request order and start one per completion. A file that does not open
// completes with null. Asking again for a path that is still loading returns
// the same load, with the new callback attached to it. Completions come from the
// frame loop, never inside LoadAsync. Main thread.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "assets/ILoad.h"

namespace Kelvo::AssetSystem::Assets
{

class LocalLoader
{
public:
    static constexpr const char* AlreadyQueuedError = "Error: Load({0}) already queued!";
    static constexpr const char* NullBundleMessage = "Null object returned on bundle load with name[{0}]";

    class LoadProgressInternal : public ILoad
    {
    public:
        LoadProgressInternal(std::string path, Completion OnCompleted);

        std::string Name() const override { return name; }
        void SetName(std::string value) { name = std::move(value); }
        float Progress() const override { return req ? req->Progress() : 0.0f; }
        Engine::ListenerId AddOnCompleted(Completion callback) override { return OnCompleted.Add(std::move(callback)); }
        bool RemoveOnCompleted(Engine::ListenerId id) override { return OnCompleted.Remove(id); }

        std::shared_ptr<Engine::BundleOpenOperation> req;
        Engine::Event<std::shared_ptr<Engine::BundleFile>> OnCompleted;

    private:
        std::string name;
    };

    static std::shared_ptr<ILoad> LoadAsync(std::string path, ILoad::Completion callback);

    // Loads requested and not completed / waiting / running.
    static size_t AllCount();
    static size_t PendingCount();
    static size_t RunningCount();

private:
    static void Start(const std::shared_ptr<LoadProgressInternal>& load);
    static void Completed(const std::shared_ptr<LoadProgressInternal>& load, std::shared_ptr<Engine::BundleFile> bundle);

    struct Lists
    {
        std::vector<std::shared_ptr<LoadProgressInternal>> loadsAll;
        std::deque<std::shared_ptr<LoadProgressInternal>> loadsPending;
        std::vector<std::shared_ptr<LoadProgressInternal>> loadsProgress;
    };
    static Lists& State();
};

} // namespace Kelvo::AssetSystem::Assets
