#pragma once
// Turns a horizontal scroll view into a pager whose pages are one viewport wide:
// a slow release snaps to the nearest page, a fast fling moves one page in the
// fling's direction, and code moves to a page with or without an animation
// (holding the input blocker while it runs). Snapping glides run in the late
// frame step on scaled time.
//
// A fling from the first page backwards or from the last page forwards stays on
// that page: the fling's target is bounded to the pages, so the content never
// glides beyond them.

#include <cstdint>
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace Engine
{
class ScrollRect;
}

namespace Kelvo::UI
{

class UIScrollPager : public Engine::Component,
                      public Engine::IDragStartHandler,
                      public Engine::IDragFinishHandler,
                      public Engine::IResizeHandler
{
  public:
    using IntEvent = Engine::Event<int32_t>;
    using Callback = std::function<void()>;

    static constexpr const char* LayoutMessage = "[{0}].itemsize[{1}].childCount[{2}]";

    UIScrollPager() = default;
    UIScrollPager(const UIScrollPager& other);

    // --- Scene data ---
    Engine::Handle<Engine::ScrollRect> scroll; // the scroll view of the same object when unset
    int32_t startIndex = 0;
    int32_t itemsCount = 0;
    float magnetizeSpeed = 64.0f;
    float magnetizeTime = 0.5f;
    bool autoSize = false;
    IntEvent onIndexChangeStart;
    IntEvent onIndexChanged;
    IntEvent onIndexChangeAttempt;

    // --- State ---
    int32_t index = 0;
    bool magnetizing = false;
    Engine::Vector2 lpos;
    Engine::Vector2 mpos;
    float frac = 0.0f;

    int32_t Index() const { return index; }
    // The Index property's setter: ignored outside 0..itemsCount-1 or when
    // unchanged; otherwise raises onIndexChanged.
    void SetIndexValue(int32_t value);
    // Moves to a page: at once when duration <= 0, else with a linear tween on
    // scaled time during which input is blocked; the callback runs at the end.
    void SetIndex(int32_t index, float duration = 0.0f, Callback callback = {});

    // One page: the viewport's size.
    Engine::Vector2 ItemSize() const;
    int32_t IndexForPosition() const;
    void RefreshLayout();
    bool GetClosestClampedPosition(Engine::Vector2& pos) const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;
    void OnDragStart(Engine::PointerEventData& data) override;
    void OnDragFinish(Engine::PointerEventData& data) override;
    void OnResized() override { RefreshLayout(); }
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    Engine::RectTransform* ContentRect() const;
    int movesHolding = 0; // code-driven moves still holding the input blocker
};

} // namespace Kelvo::UI
