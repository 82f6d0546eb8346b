#pragma once
// The scene's ambient lighting as the render pipeline reads it: the mode
// (skybox, three-colour gradient, flat colour, custom), the sky, equator and
// ground colours (the flat ambient colour is the sky colour) and the skybox
// intensity. Nothing is drawn: tests read the values. Main thread only.

#include "platform/math/Color.h"

namespace Engine
{

// Numbered as the engine numbers them (content settings map onto these).
enum class AmbientMode
{
    Skybox = 0,
    Trilight = 1,
    Flat = 3,
    Custom = 4,
};

class RenderSettings
{
  public:
    static AmbientMode GetAmbientMode();
    static void SetAmbientMode(AmbientMode mode);
    static Color AmbientSkyColor();
    static void SetAmbientSkyColor(Color value);
    static Color AmbientEquatorColor();
    static void SetAmbientEquatorColor(Color value);
    static Color AmbientGroundColor();
    static void SetAmbientGroundColor(Color value);
    // The flat ambient colour: the same value as the sky colour.
    static Color AmbientLight() { return AmbientSkyColor(); }
    static void SetAmbientLight(Color value) { SetAmbientSkyColor(value); }
    static float AmbientIntensity();
    static void SetAmbientIntensity(float value);
    // Number of writes since the last reset (tests check what a call left alone).
    static int Writes();

    // Back to a new scene's lighting: skybox mode, intensity 1, the default colours.
    static void Reset();
};

} // namespace Engine
