#pragma once
// The engine's request for a sprite atlas that the build does not contain: when
// a sprite whose atlas is not loaded is about to be drawn, the renderer raises
// atlasRequested with the atlas's tag and a callback that takes the atlas (or
// nothing). Whoever answers subscribes. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "assets/AssetObject.h"
#include "platform/engine/Event.h"

namespace Kelvo::AssetSystem
{

class SpriteAtlasManager
{
  public:
    using AtlasCallback = std::function<void(std::shared_ptr<SpriteAtlas>)>;

    static Engine::Event<const std::string&, AtlasCallback>& atlasRequested();
    // Raises the request (the renderer's side).
    static void RequestAtlas(const std::string& tag, AtlasCallback callback)
    {
        atlasRequested().Raise(tag, std::move(callback));
    }
};

} // namespace Kelvo::AssetSystem
