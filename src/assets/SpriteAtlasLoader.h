#pragma once
// Answers the engine's sprite-atlas requests from the content bundles: the tag
// is loaded synchronously by name through the asset facade (an atlas asset
// whose file name is the tag matches). Lives on the persistent object
// "SpriteAtlasLoader", created after the first scene has loaded. Keeps no
// state, so a failed tag is tried again at its next request.

#include <string>

#include "assets/SpriteAtlasManager.h"
#include "platform/engine/Component.h"

class SpriteAtlasLoader : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "SpriteAtlasLoader";
    static constexpr const char* FailedError = "Atlas[{0}] failed to load!";

    // Creates the persistent object with the component (once per runtime); the
    // asset system's start-up hooks run it after the first scene has loaded.
    static void Initialize();

    void OnCreate() override;
    void OnDestroyed() override;
    void OnAtlasRequested(const std::string& atlasPath,
                          const Kelvo::AssetSystem::SpriteAtlasManager::AtlasCallback& callback);

  private:
    Engine::ListenerId subscription = 0;
};
