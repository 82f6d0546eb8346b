/*
 * Converts the parts of the screen outside the safe area into canvas units and writes them to one
 * rectangle as offsets or sizes. The fraction methods work in screen pixels, Inset scales a
 * fraction by the root canvas size, and Refresh adds the side's base value. Since results are
 * built from base values and not from the rectangle's current ones, calling Refresh again does not
 * pile insets up.
 */
#include "foundation/ui/UISafeAreaModifier.h"

#include <algorithm>

#include "platform/Numbers.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"

namespace Kelvo::UI
{

namespace
{
float ScreenW()
{
    return static_cast<float>(Engine::PlatformInfo::ScreenWidth());
}
float ScreenH()
{
    return static_cast<float>(Engine::PlatformInfo::ScreenHeight());
}

// Rounds to whole canvas units with halves going to the even neighbour: 100 x 0.125 = 12.5 gives
// 12.
float Inset(float extent, float fraction)
{
    return static_cast<float>(
        Engine::Numbers::RoundHalfEven(static_cast<double>(extent) * static_cast<double>(fraction)));
}
} // namespace

float UISafeAreaModifier::TopOffsetFraction()
{
    if (ScreenH() <= 0.0f) return 0.0f;
    // The safe area is measured from the bottom of the screen, so the top share is what remains
    // above YMax. A 2000 pixel screen with YMax 1900 gives 1 - 0.95 = 0.05.
    return std::max(0.0f, 1.0f - Engine::PlatformInfo::SafeArea().YMax() / ScreenH());
}

float UISafeAreaModifier::BottomOffsetFraction()
{
    if (ScreenH() <= 0.0f) return 0.0f;
    return std::max(0.0f, Engine::PlatformInfo::SafeArea().YMin() / ScreenH());
}

float UISafeAreaModifier::LeftOffsetFraction()
{
    if (ScreenW() <= 0.0f) return 0.0f;
    return std::max(0.0f, Engine::PlatformInfo::SafeArea().XMin() / ScreenW());
}

float UISafeAreaModifier::RightOffsetFraction()
{
    if (ScreenW() <= 0.0f) return 0.0f;
    return std::max(0.0f, 1.0f - Engine::PlatformInfo::SafeArea().XMax() / ScreenW());
}

void UISafeAreaModifier::Refresh()
{
    Engine::RectTransform* rt = rtransform.Get();
    if (!rt) return;
    // The fractions are shares of the whole screen, so they are scaled by the root canvas; a
    // nested canvas may cover only part of it.
    Engine::Canvas* canvas = GetObject()->GetComponentInParent<Engine::Canvas>(true);
    Engine::RectTransform* rootRect =
        canvas ? Engine::RectTransform::Of(canvas->RootCanvas()->GetObject()) : nullptr;
    if (!rootRect) return;
    Engine::Vector2 size = rootRect->Size();
    float top = Inset(size.y, TopOffsetFraction());
    float bottom = Inset(size.y, BottomOffsetFraction());
    float left = Inset(size.x, LeftOffsetFraction());
    float right = Inset(size.x, RightOffsetFraction());

    using Engine::RectAxis;
    switch (topMode)
    {
    case Mode::ApplyOffset:
        // The top edge moves inward by a negative offset: base 10 and inset 50 give -60. The x
        // part is written back unchanged because it belongs to the right side, handled further
        // down.
        rt->SetOffsetMax({rt->OffsetMax().x, -(topBaseValue + top)});
        break;
    case Mode::AddSafeAreaValueToSize:
        rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, topBaseValue + top);
        break;
    case Mode::Off:
        break;
    }
    switch (bottomMode)
    {
    case Mode::ApplyOffset:
        // The lower corner moves inward by a positive offset, hence no sign change here or for the
        // left side.
        rt->SetOffsetMin({rt->OffsetMin().x, bottomBaseValue + bottom});
        break;
    case Mode::AddSafeAreaValueToSize:
        rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, bottomBaseValue + bottom);
        break;
    case Mode::Off:
        break;
    }
    switch (leftMode)
    {
    case Mode::ApplyOffset:
        rt->SetOffsetMin({leftBaseValue + left, rt->OffsetMin().y});
        break;
    case Mode::AddSafeAreaValueToSize:
        rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, leftBaseValue + left);
        break;
    case Mode::Off:
        break;
    }
    switch (rightMode)
    {
    case Mode::ApplyOffset:
        rt->SetOffsetMax({-(rightBaseValue + right), rt->OffsetMax().y});
        break;
    case Mode::AddSafeAreaValueToSize:
        rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, rightBaseValue + right);
        break;
    case Mode::Off:
        break;
    }
}

void UISafeAreaModifier::OnCreate()
{
    // Fills the handle only when it is unset, so a rectangle assigned beforehand is kept.
    if (!rtransform) rtransform = Engine::RectTransform::Of(GetObject());
}

void UISafeAreaModifier::RemapReferences(const Engine::CloneMap& map)
{
    // The copy constructor duplicates the handle as it is, so a clone relies on this step to have
    // it translated through the map.
    rtransform = map.Remap(rtransform);
}

} // namespace Kelvo::UI
