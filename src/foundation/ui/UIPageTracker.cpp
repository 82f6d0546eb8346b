/*
 * Builds a row of dots centred on zero and keeps one of them in the selected colour. Generate
 * grows the list from the template dot, then places and tints the first count entries and switches
 * the rest off. Select recolours only the two dots that change, and checks its argument against
 * the count stored by Generate or by the scene data.
 */
#include "foundation/ui/UIPageTracker.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

using namespace Engine;

// The dot list and the index keep their defaults, so a copy starts with no dots and no selection.
UIPageTracker::UIPageTracker(const UIPageTracker& other)
    : Component(other), sample(other.sample), count(other.count), spacing(other.spacing),
      col_norm(other.col_norm), col_sel(other.col_sel), autoInit(other.autoInit)
{
}

void UIPageTracker::RemapReferences(const CloneMap& map)
{
    sample = map.Remap(sample);
}

void UIPageTracker::OnCreate()
{
    if (!autoInit) return;
    Generate(count);
    Select(0);
}

void UIPageTracker::Tint(int32_t dot, Color color)
{
    if (dot < 0 || dot >= static_cast<int32_t>(items.size())) return;
    if (RectTransform* r = items[static_cast<size_t>(dot)].Get())
        if (Image* image = r->GetObject()->GetComponent<Image>()) image->SetColor(color);
}

UIPageTracker* UIPageTracker::Generate(int32_t newCount)
{
    count = newCount;
    RectTransform* templateDot = sample.Get();
    if (!templateDot) return this;
    // The template takes slot 0, so a count of 3 on an empty list makes two copies.
    if (items.empty()) items.push_back(sample);
    Object* parent = templateDot->GetObject()->Parent();
    while (static_cast<int32_t>(items.size()) < count)
    {
        Object* copy = GetObject()->GetRuntime().Instantiate(*templateDot->GetObject(), parent);
        items.push_back(Handle<RectTransform>(RectTransform::Of(copy)));
    }
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i)
    {
        RectTransform* dot = items[static_cast<size_t>(i)].Get();
        if (!dot) continue;
        if (i >= count)
        {
            dot->GetObject()->SetActive(false);
            continue;
        }
        dot->GetObject()->SetActive(true);
        // With count 3 and spacing 16 the first dot sits at -16 * 2 / 2 = -16, and the others
        // follow at 0 and 16.
        dot->SetAnchoredPosition(
            {-spacing * static_cast<float>(count - 1) / 2.0f + spacing * static_cast<float>(i), 0.0f});
        Tint(i, i == index ? col_sel : col_norm);
    }
    return this;
}

void UIPageTracker::Select(int32_t newIndex)
{
    // With count 0 the upper bound is -1, so even dot 0 is refused.
    if (newIndex < 0 || newIndex > count - 1 || newIndex == index) return;
    if (index >= 0) Tint(index, col_norm);
    index = newIndex;
    Tint(index, col_sel);
}

} // namespace Kelvo::UI
