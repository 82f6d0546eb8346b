#pragma once
// Press-and-hold controls that repeat their click while held: the first
// repeated click comes initialRepeatDelay + repeatDelay after the press, then
// one every repeatDelay of game time (at most one per frame; missed periods are
// skipped), nothing while the game's time scale is 0.
//
// UIRepeatButton repeats the click of the button on its object (the button
// itself still clicks on release). UIRepeatSelectable is a control of its own:
// it clicks on release unless the pointer was dragged more than a fifth of an
// inch, in which case it also stops repeating; its drag notifications go on to
// its parent so a list containing it still scrolls.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"

namespace Kelvo::UI
{

class UIRepeatButton : public Engine::Component, public Engine::IPressHandler, public Engine::IReleaseHandler
{
  public:
    UIRepeatButton() = default;
    UIRepeatButton(const UIRepeatButton& other);

    Engine::Handle<Engine::Button> button; // the button of the same object when unset
    float initialRepeatDelay = 0.2f;
    float repeatDelay = 0.1f;
    double downTime = -1.0;
    int32_t clickCycle = 0;

    void OnCreate() override;
    void OnPress(Engine::PointerEventData& data) override;
    void OnRelease(Engine::PointerEventData& data) override;
    void OnFrame() override;
    void RemapReferences(const Engine::CloneMap& map) override;
};

class UIRepeatSelectable : public Engine::Selectable,
                           public Engine::IDragPendingHandler,
                           public Engine::IDragStartHandler,
                           public Engine::IDragStepHandler,
                           public Engine::IDragFinishHandler
{
  public:
    UIRepeatSelectable() = default;
    UIRepeatSelectable(const UIRepeatSelectable& other);

    float initialRepeatDelay = 0.2f;
    float repeatDelay = 0.1f;
    Engine::Event<> onClick;
    double downTime = -1.0;
    int32_t clickCycle = 0;
    bool eligibleForClick = true;
    float dragPixels = 0.0f;

    // Screen dots per inch x 0.2.
    static float minDrag();

    void OnPress(Engine::PointerEventData& data) override;
    void OnRelease(Engine::PointerEventData& data) override;
    void OnDragPending(Engine::PointerEventData& data) override;
    void OnDragStart(Engine::PointerEventData& data) override;
    void OnDragStep(Engine::PointerEventData& data) override;
    void OnDragFinish(Engine::PointerEventData& data) override;
    virtual void OnClick();
    void OnFrame() override;

  private:
    void AddDrag(const Engine::PointerEventData& data);
};

} // namespace Kelvo::UI
