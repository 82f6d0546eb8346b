#pragma once
// Makes a list scroll view of equal items snap: once free scrolling has slowed
// below a speed, the content glides (on scaled time, in the late frame step) to
// the nearest item boundary that still fills the viewport. Code can move it to
// an item with or without an animation (holding the input blocker meanwhile).

#include <cstdint>
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEvents.h"

namespace Engine
{
class ScrollRect;
class RectTransform;
} // namespace Engine

namespace Kelvo::UI
{

class UIScrollMagnetizer : public Engine::Component,
                           public Engine::IDragStartHandler,
                           public Engine::IDragFinishHandler
{
  public:
    // Note: the order differs from the table view's direction.
    enum class Direction
    {
        Vertical = 0,
        Horizontal = 1,
    };
    using Callback = std::function<void()>;

    UIScrollMagnetizer() = default;
    UIScrollMagnetizer(const UIScrollMagnetizer& other);

    // --- Scene data ---
    Engine::Handle<Engine::ScrollRect> scroll; // the scroll view of the same object when unset
    Direction direction = Direction::Vertical;
    int32_t itemsCount = 0;
    float itemSize = 0.0f;
    float paddingStart = 0.0f;
    float paddingEnd = 0.0f; // takes no part in any computation
    float spacing = 0.0f;
    float magnetizeSpeed = 64.0f;
    float magnetizeTime = 0.5f;

    // --- State ---
    int32_t index = 0;
    bool dragging = false;
    bool magnetizing = false;
    Engine::Vector2 lpos;
    Engine::Vector2 mpos;
    float frac = 0.0f;

    void SetIndex(int32_t index, float duration = 0.0f, Callback callback = {});

    float Position() const;
    float PositionAbsolute() const;
    float Velocity() const;
    float VelocityAbsolute() const;
    float ViewportSize() const;
    float ContentSize() const;
    int32_t IndexForPosition() const;
    Engine::Vector2 PositionForIndex(int32_t i) const;
    bool GetClosestClampedPosition(Engine::Vector2& pos) const;
    void Magnetize();

    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroyed() override;
    void OnDragStart(Engine::PointerEventData& data) override;
    void OnDragFinish(Engine::PointerEventData& data) override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    Engine::RectTransform* ContentRect() const;
    int movesHolding = 0;
};

} // namespace Kelvo::UI
