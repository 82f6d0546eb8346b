#pragma once
// The host of the two stored manifests: one persistent scene object "Asset
// System Manifests" that stores the current manifest whenever the application
// pauses and when the host goes away, so a download recorded in memory is not
// lost when the game is put aside.

#include "platform/engine/Component.h"

namespace Kelvo::AssetSystem
{

class ManifestBehaviour : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "Asset System Manifests";

    // Creates the host object once (start-up).
    static void Load();
    // The host of the current runtime, created on first use; null without one.
    static ManifestBehaviour* instance();

    void OnAppPause(bool paused) override;
    void OnDestroyed() override;
};

} // namespace Kelvo::AssetSystem
