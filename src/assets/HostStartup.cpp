/*
 * Registers six named start-up callbacks with the engine, through which the asset system's hosts
 * and loaders come into being. Nothing is created during the call itself: each callback runs when
 * a runtime reaches the timing it was registered for.
 */
#include "assets/HostStartup.h"

#include "assets/AssetsContentLoader.h"
#include "assets/Dispatcher.h"
#include "assets/MainThread.h"
#include "assets/ManagerBehaviour.h"
#include "assets/ManifestBehaviour.h"
#include "assets/SpriteAtlasLoader.h"
#include "platform/engine/Runtime.h"

namespace Kelvo::AssetSystem
{

void RegisterHostStartupHooks()
{
    // The initialiser of a function-local static runs once, even when first calls race, so calling
    // this function again adds no duplicate hooks.
    static const bool registered = []
    {
        Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, "AssetSystem.Manager",
                                       [] { ManagerBehaviour::Load(); });
        Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, "MainThread",
                                       [] { MainThread::RuntimeInitialize(); });
        Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, "Dispatcher",
                                       [] { Kelvo::Dispatcher::Initialize(); });
        Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, "Asset System Manifests",
                                       [] { ManifestBehaviour::Load(); });
        Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, "Asset System Content Loader",
                                       [] { AssetsContentLoader::Install(); });
        // The one hook with the later timing: it runs once the scene has loaded.
        Engine::StartupHooks::Register(Engine::StartupTiming::AfterSceneLoad, SpriteAtlasLoader::ObjectName,
                                       [] { SpriteAtlasLoader::Initialize(); });
        // The value only gives the static something to hold.
        return true;
    }();
    (void)registered;
}

} // namespace Kelvo::AssetSystem
