#pragma once
// Copies the width and / or height of a source rectangle (its own by default)
// to target rectangles, with each target's current anchors, when it becomes
// active and whenever its rectangle is resized. Missing targets are skipped.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

class UIRectTransformSync : public Engine::Component, public Engine::IResizeHandler
{
  public:
    UIRectTransformSync() = default;
    UIRectTransformSync(const UIRectTransformSync& other);

    std::vector<Engine::Handle<Engine::RectTransform>> targets;
    bool syncWidth = false;
    bool syncHeight = false;
    Engine::Handle<Engine::RectTransform> _source;

    // The source; falls back to (and stores) its own rectangle.
    Engine::RectTransform* source();
    void Refresh();

    void OnActivate() override { Refresh(); }
    void OnResized() override { Refresh(); }
    void RemapReferences(const Engine::CloneMap& map) override;
};

// Gives each listed child the width and height of its rectangle (its own by
// default) whenever that rectangle is resized.
class SyncRectTransformSizeDeltaInChildren : public Engine::Component, public Engine::IResizeHandler
{
  public:
    SyncRectTransformSizeDeltaInChildren() = default;
    SyncRectTransformSizeDeltaInChildren(const SyncRectTransformSizeDeltaInChildren& other);

    std::vector<Engine::Handle<Engine::RectTransform>> children;
    Engine::Handle<Engine::RectTransform> trans;

    void OnCreate() override;
    void OnResized() override;
    void RemapReferences(const Engine::CloneMap& map) override;
};

// Gives its rectangle the width and height of its parent's rectangle whenever
// its rectangle is resized.
class FitParentRectTransformSizeDelta : public Engine::Component, public Engine::IResizeHandler
{
  public:
    FitParentRectTransformSizeDelta() = default;
    FitParentRectTransformSizeDelta(const FitParentRectTransformSizeDelta& other);

    Engine::Handle<Engine::RectTransform> parentTransform;
    Engine::Handle<Engine::RectTransform> trans;

    void OnCreate() override;
    void OnResized() override;
    void RemapReferences(const Engine::CloneMap& map) override;
};

} // namespace Kelvo::UI
