#pragma once
// A scene light as state: its intensity and colour, which effects read and
// change. Nothing is lit headless.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

namespace Engine
{

class Light : public Component
{
  public:
    Light() = default;
    Light(const Light&) = default;

    float Intensity() const { return intensity; }
    void SetIntensity(float value) { intensity = value; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    // Every light of the loaded scenes and the persistent one, scenes in load
    // order and each scene's objects depth first (so the order is the scenes').
    static std::vector<Light*> FindAll(bool includeInactive = false);

  private:
    float intensity = 1;
    Color color = Color::White();
};

} // namespace Engine
