#pragma once
// Fitting the battlefield camera to the HUD's play area. The HUD's reporter
// (RectTransformRectInCanvas) measures where its rectangle lies in the canvas,
// as canvas fractions: its size, and the offset of its centre from the canvas
// centre. The calculator takes that rectangle and sizes and moves the
// orthographic camera so the battlefield box fills the play area, its centre
// on the area's centre. The scene binds the reporter's onRefresh to the
// calculator (ScreenPlayAreaCalculator::Bind, or at its first frame the
// scene's reporter when none is bound).

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/math/Bounds.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class Camera;
class Object;
class RectTransform;
} // namespace Engine

namespace Ravik::Battle
{

class RectTransformRectInCanvas : public Engine::Component
{
  public:
    RectTransformRectInCanvas() = default;
    RectTransformRectInCanvas(const RectTransformRectInCanvas&);

    // The measured rectangle (this object's when unset) and the canvas's
    // (the root rectangle above when unset).
    Engine::Handle<Engine::RectTransform> rectTransform;
    Engine::Handle<Engine::RectTransform> canvasRectTransform;
    Engine::Rect rect;
    Engine::Event<Engine::Rect> onRefresh;

    // Measures and raises onRefresh; nothing while a rectangle is missing.
    void Refresh();

    void OnFirstFrame() override;

    KELVO_RECORD(RectTransformRectInCanvas)
};

class ScreenPlayAreaCalculator : public Engine::Component
{
  public:
    ScreenPlayAreaCalculator() = default;
    ScreenPlayAreaCalculator(const ScreenPlayAreaCalculator&);
    ~ScreenPlayAreaCalculator() override;

    // The battlefield camera (this object's when unset).
    Engine::Handle<Engine::Object> cameraTransform;
    Engine::Handle<Engine::Camera> camera;
    Engine::Bounds levelBounds{Engine::Vector3(), Engine::Vector3(0.5f, 0.5f, 0.5f)};
    Engine::Rect screenRect{0, 0, 1, 1};
    float camDiffAngle = 0;
    float radius = 0;
    float orthoSize = 0;
    float finalOrthoSize = 0;

    void RefreshWithRect(Engine::Rect value);
    // Nothing without a camera or with a rectangle of zero width or height.
    void Calculate();
    // Follows the reporter's onRefresh (one reporter at a time).
    void Bind(RectTransformRectInCanvas* reporter);

    void OnFirstFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(ScreenPlayAreaCalculator, KELVO_FIELD(levelBounds))

  private:
    Engine::Handle<RectTransformRectInCanvas> bound;
    Engine::ListenerId listener = 0;
};

// Screen points onto a horizontal plane of the battlefield, and whether a
// ground point lies inside the camera's view.
class CameraToWorldCaster : public Engine::Component
{
  public:
    static constexpr const char* NoPlaneHitText = "Couldn't hit plane!";

    CameraToWorldCaster() = default;
    CameraToWorldCaster(const CameraToWorldCaster&) = default;

    // This object's camera when unset.
    Engine::Handle<Engine::Camera> cam;
    Engine::Vector3 insideOffset{0, 0, -0.5f};

    // Zero (logged) when the ray does not meet the plane y = worldY.
    Engine::Vector3 ScreenToWorld(Engine::Vector3 screenPoint, float worldY);
    bool InsideFrustum(Engine::Vector3 position, float worldY);

    KELVO_RECORD(CameraToWorldCaster, KELVO_FIELD(insideOffset))

  private:
    Engine::Camera* Cam();
    bool cornersBuilt = false;
    // The screen's corners in turn: each one and the next bound one edge.
    Engine::Vector2 corners[4];
};

} // namespace Ravik::Battle

// Keeps exactly one audio listener on while scenes with their own cameras lie
// on top of each other: the switcher activated first keeps it until it goes,
// then the next in order takes over.
class AudioListenerAutoSwitcher : public Engine::Component
{
  public:
    static constexpr const char* NoListenerText = " doesn't have an audio listener!";
    static constexpr const char* ClassName = "AudioListenerAutoSwitcher";

    AudioListenerAutoSwitcher() = default;
    AudioListenerAutoSwitcher(const AudioListenerAutoSwitcher& other) : Component(other) {}

    static void Refresh();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    KELVO_RECORD(AudioListenerAutoSwitcher)

  private:
    static inline std::vector<Engine::Handle<AudioListenerAutoSwitcher>> instances;
    Engine::Handle<Engine::Component> audioListener;
};
