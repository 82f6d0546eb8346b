#pragma once
// Applies a scene's global tint settings once, before its first frame.

#include <memory>

#include "foundation/render/IGlobalTintSettings.h"
#include "platform/engine/Component.h"

namespace Ravik
{

class GlobalTintSystemBehaviour : public Engine::Component
{
  public:
    GlobalTintSystemBehaviour() = default;
    GlobalTintSystemBehaviour(const GlobalTintSystemBehaviour&) = default;

    // Without settings the behaviour does nothing.
    std::shared_ptr<const IGlobalTintSettings> settings;

    void OnFirstFrame() override;
};

} // namespace Ravik
