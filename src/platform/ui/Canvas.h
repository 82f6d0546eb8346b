#pragma once
// A UI canvas: the root of a drawn UI tree, or a nested canvas inside one. A root
// canvas in overlay mode covers the screen: its rectangle is the screen size
// divided by its scale factor (which a canvas scaler on the same object sets).
// Canvases are drawn and ray cast by sorting order, higher on top; a nested canvas
// takes its root's order unless it overrides sorting. Switching a canvas off
// (SetEnabled(false)) hides its subtree and stops its ray casts.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Engine
{

class Camera;
class RectTransform;

enum class RenderMode
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas : public Component
{
  public:
    Canvas() = default;
    Canvas(const Canvas&) = default;

    RenderMode GetRenderMode() const { return renderMode; }
    void SetRenderMode(RenderMode mode);
    int32_t SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int32_t order) { sortingOrder = order; }
    bool OverrideSorting() const { return overrideSorting; }
    void SetOverrideSorting(bool value) { overrideSorting = value; }
    // The order the canvas is drawn and ray cast with.
    int32_t EffectiveSortingOrder() const;

    bool IsRootCanvas() const;
    // The topmost canvas above (this one when it is a root).
    Canvas* RootCanvas() const;
    // Drawn: active and enabled, and every canvas above enabled too.
    bool IsDrawn() const;

    // Canvas units to pixels (1 unless a scaler sets it).
    float ScaleFactor() const { return scaleFactor; }
    void SetScaleFactor(float value);
    // A root screen-space canvas sizes its rectangle to the screen.
    void RefreshRootSize();

    // The camera a ScreenSpaceCamera canvas is rendered by, and how far before
    // it the canvas plane lies. Without a camera such a canvas behaves as an
    // overlay.
    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera);
    float PlaneDistance() const { return planeDistance; }
    void SetPlaneDistance(float value) { planeDistance = value; }
    // The camera UI points convert through: the root canvas's camera in
    // ScreenSpaceCamera mode, else null (screen pixels directly).
    Camera* EventCamera() const;

    void RemapReferences(const CloneMap& map) override;

    // Live canvases of the current runtime in creation order.
    static std::vector<Canvas*> All();

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;

  private:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int32_t sortingOrder = 0;
    bool overrideSorting = false;
    float scaleFactor = 1.0f;
    Handle<Camera> worldCamera;
    float planeDistance = 100.0f;
};

// Fades, locks and blocks a subtree: alpha multiplies the drawn alpha, a group
// that does not block ray casts lets pointer input through its graphics, and a
// non-interactable group disables the selectable controls below it. Groups nest
// unless a group ignores its parents.
class CanvasGroup : public Component
{
  public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups = value; }

    // Over the groups of `object` and its ancestors (active and enabled ones).
    static bool AllowsRaycasts(const Object* object);
    static bool AllowsInteraction(const Object* object);
    static float CombinedAlpha(const Object* object);

  private:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Lets pointer input ray cast the graphics of the canvas on its object. Switched
// off, that canvas takes no pointer input.
class GraphicRaycaster : public Component
{
  public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster&) = default;
};

} // namespace Engine
