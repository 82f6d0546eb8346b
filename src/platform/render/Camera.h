#pragma once
// A camera of the render pipeline's camera stacking: a base camera draws first
// and then the overlay cameras of its stack in list order, later ones on top; an
// overlay camera draws only through the stack of a base camera. A camera is
// switched on and off through its component's enabled flag. Nothing is drawn:
// the stack and the flags are state that tests read.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine
{

enum class CameraRenderType
{
    Base = 0,
    Overlay = 1,
};

// What a camera fills its view with before drawing.
enum class CameraClearFlags
{
    Skybox = 1,
    SolidColor = 2, // the background colour
    Depth = 3,      // depth only: what was drawn before shows through
    Nothing = 4,
};

class Camera : public Component
{
  public:
    Camera() = default;
    Camera(const Camera&) = default;

    CameraRenderType RenderType() const { return renderType; }
    void SetRenderType(CameraRenderType value) { renderType = value; }
    CameraClearFlags ClearFlags() const { return clearFlags; }
    void SetClearFlags(CameraClearFlags value) { clearFlags = value; }
    Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Color value) { backgroundColor = value; }

    // The overlay cameras stacked on this (base) camera, in draw order. Callers
    // add, remove and reorder entries; entries of destroyed cameras read null and
    // are skipped when drawing.
    std::vector<Handle<Camera>>& Stack() { return stack; }
    const std::vector<Handle<Camera>>& Stack() const { return stack; }
    bool StackContains(const Camera* camera) const;
    // The live cameras of the stack, in order.
    std::vector<Camera*> StackCameras() const;

    // Draws this frame: switched on (active and enabled).
    bool IsDrawing() const { return IsActiveAndEnabled(); }
    // What a frame through this base camera draws, in order: itself and then the
    // switched-on overlay cameras of its stack. Empty for an overlay camera or a
    // camera that is off.
    std::vector<Camera*> DrawList() const;

    // Projection: perspective with a vertical field of view in degrees, or
    // orthographic with a size of half the visible height in world units; the
    // aspect comes from the screen in pixels that screen points are measured on
    // (origin at the bottom left). The camera sits at its object's position and
    // looks along its forward.
    bool Orthographic() const { return orthographic; }
    void SetOrthographic(bool value) { orthographic = value; }
    float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float value) { orthographicSize = value; }
    float FarClip() const { return farClip; }
    void SetFarClip(float value) { farClip = value; }
    float Aspect() const { return pixelSize.y > 0 ? pixelSize.x / pixelSize.y : 1.0f; }
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    float NearClip() const { return nearClip; }
    void SetNearClip(float value) { nearClip = value; }
    Vector2 PixelSize() const { return pixelSize; }
    void SetPixelSize(Vector2 value) { pixelSize = value; }
    // The world ray from the near plane through a screen point; an orthographic
    // ray starts on the near plane under the point and runs along the forward.
    Ray ScreenPointToRay(Vector2 screen) const;

    // Point conversions. Viewport points run 0 to 1 across the view (bottom
    // left to top right), screen points in pixels; in both z is the distance
    // along the forward axis from the camera plane, negative behind it.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;

    // The layers the camera sees, bit i for layer i (every layer by default).
    int32_t CullingMask() const { return cullingMask; }
    void SetCullingMask(int32_t value) { cullingMask = value; }
    // Renders once at once, outside the frame's own drawing (a warm-up's
    // batch): nothing is drawn headless; the call is counted and announced
    // through Rendered, whose listeners may read what the scene shows then.
    void Render();
    int64_t RenderCount() const { return renderCount; }
    static Event<const Camera&>& Rendered();

    // Live (not template) cameras of the current runtime in creation order.
    static std::vector<Camera*> All();

    void OnCreate() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    CameraRenderType renderType = CameraRenderType::Base;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // The engine's default camera background.
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.019607844f};
    std::vector<Handle<Camera>> stack;
    // Half extents of the view at distance 1 (perspective) or at any distance
    // (orthographic), along the camera's right and up.
    Vector2 HalfExtents(float depth) const;

    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vector2 pixelSize{1920.0f, 1080.0f};
    int32_t cullingMask = -1;
    int64_t renderCount = 0;
};

} // namespace Engine
