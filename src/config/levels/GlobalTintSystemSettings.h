#pragma once
// The scene tint: the ambient lighting and the global shader colours that the
// tint behaviour applies once before its first frame.

#include <cstdint>
#include <string>
#include <vector>

#include "config/enums/EnumText.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Record.h"
#include "platform/math/Color.h"
#include "platform/render/RenderSettings.h"

namespace Ravik
{

enum class EnvironmentLightingMode : int32_t
{
    Skybox = 0,
    Gradient = 1,
    Color = 2,
};

constexpr EnumTable<EnvironmentLightingMode, 3> EnumNames(EnvironmentLightingMode)
{
    using E = EnvironmentLightingMode;
    return {false, {{{E::Skybox, "Skybox"}, {E::Gradient, "Gradient"}, {E::Color, "Color"}}}};
}
inline std::string ToText(EnvironmentLightingMode value)
{
    return EnumText(value);
}

class GlobalTintSystemSettings
{
  public:
    static constexpr const char* UnimplementedModeText = "GetMode({0}) unimplemented!";

    class EnvironmentLighting
    {
      public:
        EnvironmentLightingMode mode = EnvironmentLightingMode::Skybox;
        float intensityMultiplier = 1;
        Engine::Color ambientColor;
        Engine::Color skyColor;
        Engine::Color equatorColor;
        Engine::Color groundColor;

        KELVO_RECORD(EnvironmentLighting, KELVO_FIELD(mode), KELVO_FIELD(intensityMultiplier),
                     KELVO_FIELD(ambientColor), KELVO_FIELD(skyColor), KELVO_FIELD(equatorColor),
                     KELVO_FIELD(groundColor))
    };

    class ColorItem
    {
      public:
        // The name of a global shader colour.
        std::string name;
        Engine::Color color;

        KELVO_RECORD(ColorItem, KELVO_FIELD(name), KELVO_FIELD(color))
    };

    EnvironmentLighting environmentLighting;
    std::vector<ColorItem> colors;

    // Skybox -> skybox, Gradient -> three-colour gradient, Color -> flat; any
    // other value logs an error and gives the custom mode.
    static Engine::AmbientMode GetMode(EnvironmentLightingMode mode);
    // Sets the ambient mode and the colours (or intensity) that mode uses,
    // then every shader colour in list order.
    void Apply() const;

    KELVO_RECORD(GlobalTintSystemSettings, KELVO_FIELD(environmentLighting), KELVO_FIELD(colors))
};

} // namespace Ravik
