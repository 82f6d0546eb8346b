/*
 * Answers sprite atlas requests: a singleton component subscribes to a shared event while it
 * exists, loads the requested atlas through Assets and hands it to the requester's callback.
 */
#include "assets/SpriteAtlasLoader.h"

#include "assets/Assets.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"

using namespace Kelvo::AssetSystem;

Engine::Event<const std::string&, SpriteAtlasManager::AtlasCallback>& SpriteAtlasManager::atlasRequested()
{
    static Engine::Event<const std::string&, AtlasCallback> event;
    return event;
}

void SpriteAtlasLoader::Initialize()
{
    if (auto* runtime = Engine::Runtime::Current()) runtime->EnsureSingleton<SpriteAtlasLoader>(ObjectName);
}

void SpriteAtlasLoader::OnCreate()
{
    subscription = SpriteAtlasManager::atlasRequested().Add(
        [this](const std::string& tag, const SpriteAtlasManager::AtlasCallback& callback)
        { OnAtlasRequested(tag, callback); });
}

void SpriteAtlasLoader::OnDestroyed()
{
    // The handler captures this, so it must be removed before the object goes away.
    SpriteAtlasManager::atlasRequested().Remove(subscription);
    subscription = 0;
}

void SpriteAtlasLoader::OnAtlasRequested(const std::string& atlasPath,
                                         const SpriteAtlasManager::AtlasCallback& callback)
{
    auto atlas = Assets::Load<SpriteAtlas>(atlasPath);
    if (!atlas) Engine::Log::Error(Engine::Format(FailedError, atlasPath));
    // A failed load still reaches the callback, with a null atlas, so the requester gets an
    // answer.
    if (callback) callback(atlas);
}
