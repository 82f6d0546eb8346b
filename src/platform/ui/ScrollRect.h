#pragma once
// A scroll view: a content rectangle moved inside a viewport rectangle by drags,
// with inertia after a release and an elastic return (or a clamp) when the
// content is pulled beyond the viewport. Its movement runs in the late frame step
// on unscaled time. The position-changed event is raised, with the normalised
// position, whenever the content's anchored position changed since the last
// late frame step (drags, inertia, and code that moves the content).

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Rect.h"
#include "platform/ui/PointerEvents.h"

namespace Engine
{

class RectTransform;

class ScrollRect : public Component,
                   public IDragPendingHandler,
                   public IDragStartHandler,
                   public IDragStepHandler,
                   public IDragFinishHandler
{
  public:
    enum class MovementType
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    RectTransform* Content() const { return content.Get(); }
    void SetContent(RectTransform* value);
    // The viewport; its own rectangle when none is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* value);
    bool Horizontal() const { return horizontal; }
    void SetHorizontal(bool value) { horizontal = value; }
    bool Vertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }
    MovementType Movement() const { return movementType; }
    void SetMovement(MovementType value) { movementType = value; }
    float Elasticity() const { return elasticity; }
    void SetElasticity(float value) { elasticity = value; }
    bool Inertia() const { return inertia; }
    void SetInertia(bool value) { inertia = value; }
    float DecelerationRate() const { return decelerationRate; }
    void SetDecelerationRate(float value) { decelerationRate = value; }

    Vector2 Velocity() const { return velocity; }
    void SetVelocity(Vector2 value) { velocity = value; }
    // Ends inertial movement at once.
    void StopMovement() { velocity = Vector2::Zero(); }
    bool IsDragging() const { return dragging; }

    // 0..1 per axis: 0 = content at its left / bottom end, 1 = right / top end.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);

    // Raised with the normalised position after the content moved.
    Event<Vector2> onValueChanged;

    // Content bounds relative to the viewport, in viewport space.
    Engine::Rect ContentBounds() const;
    Engine::Rect ViewBounds() const;

    void OnDragPending(PointerEventData& data) override;
    void OnDragStart(PointerEventData& data) override;
    void OnDragStep(PointerEventData& data) override;
    void OnDragFinish(PointerEventData& data) override;
    void OnActivate() override;
    void OnLateFrame() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vector2 velocity;
    bool dragging = false;
    Vector2 pointerStartLocal;
    Vector2 contentStartPosition;
    Vector2 previousPosition;
};

} // namespace Engine
