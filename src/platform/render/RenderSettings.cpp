/*
 * Holds the ambient lighting in one process-wide state that the static getters and setters share.
 * Each setter also raises the write count, even when the value is unchanged, so a caller can tell
 * whether anything wrote at all.
 */
#include "platform/render/RenderSettings.h"

namespace Engine
{

namespace
{
struct State
{
    AmbientMode mode = AmbientMode::Skybox;
    Color sky{0.212f, 0.227f, 0.259f, 1.0f};
    Color equator{0.114f, 0.125f, 0.133f, 1.0f};
    Color ground{0.047f, 0.043f, 0.035f, 1.0f};
    float intensity = 1.0f;
    int writes = 0;
};

// The state is built on first use, so it is ready even for a call made during static
// initialisation.
State& S()
{
    static State state;
    return state;
}
} // namespace

AmbientMode RenderSettings::GetAmbientMode()
{
    return S().mode;
}
void RenderSettings::SetAmbientMode(AmbientMode mode)
{
    S().mode = mode;
    ++S().writes;
}
Color RenderSettings::AmbientSkyColor()
{
    return S().sky;
}
void RenderSettings::SetAmbientSkyColor(Color value)
{
    S().sky = value;
    ++S().writes;
}
Color RenderSettings::AmbientEquatorColor()
{
    return S().equator;
}
void RenderSettings::SetAmbientEquatorColor(Color value)
{
    S().equator = value;
    ++S().writes;
}
Color RenderSettings::AmbientGroundColor()
{
    return S().ground;
}
void RenderSettings::SetAmbientGroundColor(Color value)
{
    S().ground = value;
    ++S().writes;
}
float RenderSettings::AmbientIntensity()
{
    return S().intensity;
}
void RenderSettings::SetAmbientIntensity(float value)
{
    S().intensity = value;
    ++S().writes;
}
int RenderSettings::Writes()
{
    return S().writes;
}
void RenderSettings::Reset()
{
    // Assigning a fresh state restores the defaults and zeroes the write count together, so a
    // reset is not itself counted as a write.
    S() = State{};
}

} // namespace Engine
