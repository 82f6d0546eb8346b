#pragma once
// A camera of the render pipeline's camera stacking: a base camera draws first
// and then the overlay cameras of its stack in list order, later ones on top; an
// overlay camera draws only through the stack of a base camera. A camera is
// switched on and off through its component's enabled flag. Nothing is drawn:
// the stack and the flags are state that tests read.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"

namespace Engine
{

enum class CameraRenderType
{
    Base = 0,
    Overlay = 1,
};

class Camera : public Component
{
  public:
    Camera() = default;
    Camera(const Camera&) = default;

    CameraRenderType RenderType() const { return renderType; }
    void SetRenderType(CameraRenderType value) { renderType = value; }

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

    // Perspective projection: vertical field of view in degrees, near plane,
    // and the screen in pixels that screen points are measured on (origin at
    // the bottom left). The camera looks along its object's forward.
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    float NearClip() const { return nearClip; }
    void SetNearClip(float value) { nearClip = value; }
    Vector2 PixelSize() const { return pixelSize; }
    void SetPixelSize(Vector2 value) { pixelSize = value; }
    // The world ray from the near plane through a screen point.
    Ray ScreenPointToRay(Vector2 screen) const;

    // Live (not template) cameras of the current runtime in creation order.
    static std::vector<Camera*> All();

    void OnCreate() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    CameraRenderType renderType = CameraRenderType::Base;
    std::vector<Handle<Camera>> stack;
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    Vector2 pixelSize{1920.0f, 1080.0f};
};

} // namespace Engine
