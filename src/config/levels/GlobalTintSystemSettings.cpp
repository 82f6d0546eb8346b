/*
 * Pushes the configured ambient lighting and shader colours into the engine's global render state.
 * Apply first translates the configured mode through GetMode, then writes the values that the
 * resulting engine mode needs, and finishes with the named shader colours.
 */
#include "config/levels/GlobalTintSystemSettings.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/render/Shader.h"

namespace Ravik
{

Engine::AmbientMode GlobalTintSystemSettings::GetMode(EnvironmentLightingMode mode)
{
    switch (mode)
    {
    case EnvironmentLightingMode::Skybox:
        return Engine::AmbientMode::Skybox;
    case EnvironmentLightingMode::Gradient:
        return Engine::AmbientMode::Trilight;
    case EnvironmentLightingMode::Color:
        return Engine::AmbientMode::Flat;
    }
    // Reached when the stored number matches no enumerator, for example 3.
    Engine::Log::Error(Engine::Format(UnimplementedModeText, mode));
    return Engine::AmbientMode::Custom;
}

void GlobalTintSystemSettings::Apply() const
{
    using Engine::RenderSettings;
    const auto mode = GetMode(environmentLighting.mode);
    RenderSettings::SetAmbientMode(mode);
    switch (mode)
    {
    case Engine::AmbientMode::Flat:
        RenderSettings::SetAmbientLight(environmentLighting.ambientColor);
        break;
    case Engine::AmbientMode::Trilight:
        RenderSettings::SetAmbientSkyColor(environmentLighting.skyColor);
        RenderSettings::SetAmbientEquatorColor(environmentLighting.equatorColor);
        RenderSettings::SetAmbientGroundColor(environmentLighting.groundColor);
        break;
    case Engine::AmbientMode::Skybox:
        RenderSettings::SetAmbientIntensity(environmentLighting.intensityMultiplier);
        break;
    // Custom lands here: the mode is set and no ambient value is written, yet the shader colours
    // below are still applied.
    default:
        break;
    }
    for (const auto& item : colors)
        Engine::Shader::SetGlobalColor(item.name, item.color);
}

} // namespace Ravik
