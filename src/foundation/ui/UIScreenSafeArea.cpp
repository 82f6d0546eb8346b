/*
 * Computes top and bottom inset fractions, scales them by the height of the component's own
 * rectangle and writes the results to the listed children. Refresh passes that rectangle to each
 * item, and the item applies its flags to its children one by one. The fractions are static and
 * read anew on each use, so a refresh picks up the current screen and editor setting without any
 * cached state.
 */
#include "foundation/ui/UIScreenSafeArea.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace Kelvo::UI
{

// Shared by all instances. Changing it does not refresh anything by itself; the new value shows at
// the next Refresh.
bool UIScreenSafeArea::simulateIphoneX = false;

namespace
{
// Lower limits used outside the editor, also returned when the screen reports no height.
constexpr float MinTopFraction = 0.01f;
constexpr float MinBottomFraction = 0.005f;
// A notched phone's insets, for laying out screens in the editor.
constexpr float EditorIphoneXTop = 0.0491f;
constexpr float EditorIphoneXBottom = 0.0379f;

int32_t Size(float fraction, const Engine::RectTransform& parent)
{
    return static_cast<int32_t>(
        Engine::Numbers::RoundHalfEven(static_cast<double>(fraction) * static_cast<double>(parent.Height())));
}
} // namespace

float UIScreenSafeArea::ScreenSafeAreaTopOffsetFraction()
{
    // The editor returns before the minimum is applied, so without the simulation the inset there
    // is exactly 0.
    if (Engine::PlatformInfo::IsEditor()) return simulateIphoneX ? EditorIphoneXTop : 0.0f;
    float h = static_cast<float>(Engine::PlatformInfo::ScreenHeight());
    if (h <= 0.0f) return MinTopFraction;
    Engine::Rect safe = Engine::PlatformInfo::SafeArea();
    // With a height of 2000 and a safe area from 60 to 1900, the top share is 1 - 0.95 = 0.05. A
    // safe area reaching the top edge gives 0, which is raised to 0.01.
    return std::max(MinTopFraction, 1.0f - (safe.y + safe.height) / h);
}

float UIScreenSafeArea::ScreenSafeAreaBottomOffsetFraction()
{
    if (Engine::PlatformInfo::IsEditor()) return simulateIphoneX ? EditorIphoneXBottom : 0.0f;
    float h = static_cast<float>(Engine::PlatformInfo::ScreenHeight());
    if (h <= 0.0f) return MinBottomFraction;
    return std::max(MinBottomFraction, Engine::PlatformInfo::SafeArea().y / h);
}

int32_t UIScreenSafeArea::Item::topSize(const Engine::RectTransform& parent) const
{
    return Size(ScreenSafeAreaTopOffsetFraction(), parent);
}

int32_t UIScreenSafeArea::Item::bottomSize(const Engine::RectTransform& parent) const
{
    return Size(ScreenSafeAreaBottomOffsetFraction(), parent);
}

void UIScreenSafeArea::Item::Refresh(const Engine::RectTransform& parent) const
{
    for (const auto& handle : children)
    {
        Engine::RectTransform* child = handle.Get();
        if (!child)
        {
            Engine::Log::Error(Engine::Format(NullChildText, ClassName));
            continue;
        }
        // The flags are independent and may be combined. The height step comes last, so it works
        // on the rectangle as the offset steps left it.
        if (applyBottom) child->SetOffsetMin({child->OffsetMin().x, static_cast<float>(bottomSize(parent))});
        if (applyTop) child->SetOffsetMax({child->OffsetMax().x, -static_cast<float>(topSize(parent))});
        if (addToHeight)
        {
            int32_t inset = fromTopOrBottom ? topSize(parent) : bottomSize(parent);
            // Starts from baseHeight, not the current height, so repeated resizes do not
            // accumulate: base 100 and inset 50 give 150 each time.
            child->SetSizeDelta({child->SizeDelta().x, static_cast<float>(baseHeight + inset)});
        }
    }
}

void UIScreenSafeArea::Refresh()
{
    if (items.empty()) return;
    Engine::RectTransform* own = Engine::RectTransform::Of(GetObject());
    if (!own) return;
    for (const Item& item : items)
        item.Refresh(*own);
}

void UIScreenSafeArea::RemapReferences(const Engine::CloneMap& map)
{
    // Both loops go by reference so that the translated handles land in this component's own
    // items.
    for (Item& item : items)
        for (auto& child : item.children)
            child = map.Remap(child);
}

} // namespace Kelvo::UI
