/*
 * Keeps rectangles the same size through three components that share one copy helper. The first
 * copies chosen axes from a source to a list of targets, the second copies both axes to listed
 * children, and the third copies both axes from a parent to itself. Handles left unset fall back
 * to the component's own rectangle, or to its parent's for the third one's source.
 */
#include "foundation/ui/UIRectTransformSync.h"

#include "platform/engine/Object.h"

namespace Kelvo::UI
{

using namespace Engine;

namespace
{
// A missing end is skipped, and so is a target that is the source itself. Each axis is set
// separately, so an axis that is not asked for keeps its size.
void CopySize(RectTransform* from, RectTransform* to, bool width, bool height)
{
    if (!from || !to || to == from) return;
    if (width) to->SetSizeWithCurrentAnchors(RectAxis::Horizontal, from->Width());
    if (height) to->SetSizeWithCurrentAnchors(RectAxis::Vertical, from->Height());
}

template <typename H> void RemapAll(std::vector<H>& list, const CloneMap& map)
{
    for (auto& h : list)
        h = map.Remap(h);
}
} // namespace

UIRectTransformSync::UIRectTransformSync(const UIRectTransformSync& other)
    : Component(other), IResizeHandler(other), targets(other.targets), syncWidth(other.syncWidth),
      syncHeight(other.syncHeight), _source(other._source)
{
}

void UIRectTransformSync::RemapReferences(const CloneMap& map)
{
    RemapAll(targets, map);
    _source = map.Remap(_source);
}

RectTransform* UIRectTransformSync::source()
{
    // The check runs on each call, so a source that has been destroyed is also replaced by the
    // component's own rectangle.
    if (!_source) _source = Handle<RectTransform>(RectTransform::Of(GetObject()));
    return _source.Get();
}

void UIRectTransformSync::Refresh()
{
    RectTransform* from = source();
    // Setting a size can set off resize handlers; looping over a copy lets them change the target
    // list safely.
    std::vector<Handle<RectTransform>> snapshot = targets;
    for (const auto& t : snapshot)
        CopySize(from, t.Get(), syncWidth, syncHeight);
}

SyncRectTransformSizeDeltaInChildren::SyncRectTransformSizeDeltaInChildren(
    const SyncRectTransformSizeDeltaInChildren& other)
    : Component(other), IResizeHandler(other), children(other.children), trans(other.trans)
{
}

void SyncRectTransformSizeDeltaInChildren::RemapReferences(const CloneMap& map)
{
    RemapAll(children, map);
    trans = map.Remap(trans);
}

void SyncRectTransformSizeDeltaInChildren::OnCreate()
{
    // This fallback is applied only at creation. If the rectangle is destroyed later, CopySize
    // gets null and leaves the children alone.
    if (!trans) trans = Handle<RectTransform>(RectTransform::Of(GetObject()));
}

void SyncRectTransformSizeDeltaInChildren::OnResized()
{
    std::vector<Handle<RectTransform>> snapshot = children;
    for (const auto& c : snapshot)
        CopySize(trans.Get(), c.Get(), true, true);
}

FitParentRectTransformSizeDelta::FitParentRectTransformSizeDelta(const FitParentRectTransformSizeDelta& other)
    : Component(other), IResizeHandler(other), parentTransform(other.parentTransform), trans(other.trans)
{
}

void FitParentRectTransformSizeDelta::RemapReferences(const CloneMap& map)
{
    parentTransform = map.Remap(parentTransform);
    trans = map.Remap(trans);
}

void FitParentRectTransformSizeDelta::OnCreate()
{
    if (!trans) trans = Handle<RectTransform>(RectTransform::Of(GetObject()));
    // The parent is looked up once, so moving the object under another parent later does not
    // change the source. An object without a parent leaves the handle empty, and OnResized then
    // does nothing.
    if (!parentTransform && GetObject()->Parent())
        parentTransform = Handle<RectTransform>(RectTransform::Of(GetObject()->Parent()));
}

void FitParentRectTransformSizeDelta::OnResized()
{
    CopySize(parentTransform.Get(), trans.Get(), true, true);
}

} // namespace Kelvo::UI
