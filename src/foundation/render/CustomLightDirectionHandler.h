#pragma once
// Feeds a light direction to the shaders through the global shader vector
// "CustomLightDir_": every frame the forward direction of its own transform.

#include <cstdint>

#include "platform/engine/Component.h"

namespace Ravik
{

class CustomLightDirectionHandler : public Engine::Component
{
  public:
    static constexpr const char* customlightDirName = "CustomLightDir_";

    CustomLightDirectionHandler() = default;
    CustomLightDirectionHandler(const CustomLightDirectionHandler&) = default;

    // The shader property id of "CustomLightDir_", resolved on first use and cached.
    static int32_t CustomLightDirID();
    // Sets the global vector to (1, 1, 1, 0), the direction used outside play.
    static void Refresh();
    // Forgets the cached id (tests).
    static void ResetCache();

    void OnFrame() override;
};

} // namespace Ravik
