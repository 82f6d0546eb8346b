#pragma once
// Sets the reference height of the canvas scaler on its object from the screen's
// aspect when it is created, so that a canvas scaled to the screen height keeps a
// constant width on screens between the settings' widest and narrowest aspect;
// taller phones get more vertical room instead of smaller buttons. It does not
// follow later changes of the screen size.

#include <memory>

#include "foundation/ui/CanvasHeightAdjusterSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/CanvasScaler.h"

namespace Kelvo::UI
{

class CanvasHeightAdjuster : public Engine::Component
{
  public:
    CanvasHeightAdjuster() = default;
    CanvasHeightAdjuster(const CanvasHeightAdjuster&) = default;

    // The canvas scaler of the same object (found there, or added, at creation).
    Engine::Handle<Engine::CanvasScaler> scaler;
    // Without settings the adjuster does nothing.
    std::shared_ptr<const CanvasHeightAdjusterSettings> settings;

    // The reference height for a screen: baseAspect / clamped aspect x baseHeight.
    // 0 for a screen without area.
    static float TargetHeight(const CanvasHeightAdjusterSettings& settings, int32_t screenWidth,
                              int32_t screenHeight);

    // Writes the scaler's reference height when it is more than 0.01 away from
    // the target; no settings, no scaler or a screen without area: nothing.
    void Refresh();

    void OnCreate() override;
    void RemapReferences(const Engine::CloneMap& map) override;
};

} // namespace Kelvo::UI
