#pragma once
// A bar that sizes a fill rectangle inside its root rectangle for a progress
// 0..1: the fill grows from one edge and spans min..max of the root's extent.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

class UIProgressBar : public Engine::Component, public Engine::IResizeHandler
{
  public:
    enum class Direction
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };

    UIProgressBar() = default;
    UIProgressBar(const UIProgressBar& other);

    // --- Scene data ---
    Engine::Handle<Engine::RectTransform> rectRoot; // its own rectangle when unset
    Engine::Handle<Engine::RectTransform> rectFill;
    Direction direction = Direction::LeftToRight;
    float min = 0.0f;
    float max = 1.0f;
    bool disableGraphicOnZeroProgress = false;
    float initialProgress = 0.0f;
    std::string debugId;
    float debugValue = 0.0f;

    // Applies initialProgress on first use.
    float Progress();
    // Compares before clamping: a changed value is clamped to 0..1 and placed.
    void SetProgress(float value);
    bool Initialized() const { return initialized; }
    // Places the fill for a progress.
    void Place(float progress);

    void OnCreate() override;
    void OnFirstFrame() override { EnsureInitialized(); }
    void OnResized() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    void EnsureInitialized();
    float progress = 0.0f;
    bool initialized = false;
};

} // namespace Kelvo::UI
