#pragma once
// One loading stage of one bundle (a download, a local open, an already open
// bundle): its name, its progress 0..1, and the completion that delivers the
// opened bundle, or null when the stage failed to open it.

#include <functional>
#include <memory>
#include <string>

#include "platform/content/BundleFile.h"
#include "platform/engine/Event.h"

namespace Kelvo::AssetSystem::Assets
{

class ILoad
{
public:
    using Completion = std::function<void(std::shared_ptr<Engine::BundleFile>)>;

    virtual ~ILoad() = default;
    virtual std::string Name() const = 0;
    virtual float Progress() const = 0;
    virtual Engine::ListenerId AddOnCompleted(Completion callback) = 0;
    virtual bool RemoveOnCompleted(Engine::ListenerId id) = 0;
};

} // namespace Kelvo::AssetSystem::Assets
