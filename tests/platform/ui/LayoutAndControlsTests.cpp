/*
 * Checks layout groups, toggles, an input field and a slider on a canvas over a fixed 1000 by 2000
 * screen, so expected positions can be worked out by hand. The fixture builds the canvas root; the
 * tests hang boxes under it, add components and then run a layout or send pointer events in screen
 * coordinates. A box left at its default position is centred on (500, 1000), and screen y grows
 * upwards. Platform and pointer state is shared, so the fixture resets it before and after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/PlatformInfo.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using namespace Engine;

namespace
{
struct LayoutFixture : ::testing::Test
{
    Runtime runtime;
    RectTransform* root = nullptr;
    LayoutFixture()
    {
        PlatformInfo::Reset();
        PlatformInfo::SetScreenSize(1000, 2000);
        PointerInput::Reset();
        root = RectTransform::Create("Root");
        root->GetObject()->AddComponent<Canvas>();
        root->GetObject()->AddComponent<GraphicRaycaster>();
    }
    ~LayoutFixture() override
    {
        PointerInput::Reset();
        PlatformInfo::Reset();
    }
    RectTransform* Box(RectTransform* parent, const std::string& name, Vector2 size)
    {
        RectTransform* r = RectTransform::Create(name, parent);
        r->SetSize(size);
        return r;
    }
    // Top-left corner of a child relative to its parent's top-left corner.
    static Vector2 TopLeft(RectTransform* r)
    {
        Rect p = r->ParentRect()->Rect();
        Vector2 pivotPos = r->PivotInParent();
        // The pivot is a fraction of the size counted from the bottom left. A 100 by 40 box with
        // pivot (0.5, 0.5) therefore has this corner 50 to the left of its pivot and 20 above it.
        Vector2 corner = pivotPos + Vector2(-r->Pivot().x * r->Width(), (1 - r->Pivot().y) * r->Height());
        // Local y grows upwards; subtracting from the parent's top edge gives an offset that grows
        // downwards, the way padding and rows are counted.
        return {corner.x - p.XMin(), p.YMax() - corner.y};
    }
};
} // namespace

TEST_F(LayoutFixture, VerticalGroupStacksAndFitterSizesTheContent)
{
    RectTransform* list = Box(root, "List", {300, 100});
    auto* group = list->GetObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, so A lands at (10, 5).
    group->padding = {10, 10, 5, 5};
    group->spacing = 4;
    group->childForceExpandHeight = false;
    group->childForceExpandWidth = false;
    RectTransform* a = Box(list, "A", {100, 40});
    RectTransform* b = Box(list, "B", {50, 60});
    // An inactive child and one that ignores layout must add neither height nor spacing to the
    // list.
    RectTransform* hidden = Box(list, "Hidden", {50, 60});
    hidden->GetObject()->SetActive(false);
    RectTransform* ignored = Box(list, "Ignored", {10, 10});
    ignored->GetObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* fitter = list->GetObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_FLOAT_EQ(list->Height(), 5 + 40 + 4 + 60 + 5);
    EXPECT_EQ(TopLeft(a), Vector2(10, 5));
    EXPECT_EQ(TopLeft(b), Vector2(10, 49));

    // Controlled children take their preferred sizes and the full width.
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = true;
    a->GetObject()->AddComponent<LayoutElement>()->preferredHeight = 30;
    runtime.Step(0.016); // layouts also apply in the late frame step
    EXPECT_EQ(a->Size(), Vector2(280, 30));
    // Nothing states a preferred height for B, so once the group controls heights it shrinks from
    // 60 to 0.
    EXPECT_FLOAT_EQ(b->Height(), 0);
}

TEST_F(LayoutFixture, HorizontalGroupAlignsAndGridFillsRows)
{
    RectTransform* row = Box(root, "Row", {400, 100});
    auto* h = row->GetObject()->AddComponent<HorizontalLayoutGroup>();
    h->childForceExpandWidth = h->childForceExpandHeight = false;
    h->childAlignment = TextAnchor::MiddleCenter;
    h->spacing = 20;
    RectTransform* a = Box(row, "A", {100, 50});
    RectTransform* b = Box(row, "B", {100, 50});
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    EXPECT_EQ(TopLeft(a), Vector2(90, 25)); // (400 - 220) / 2, (100 - 50) / 2
    EXPECT_EQ(TopLeft(b), Vector2(210, 25));
    EXPECT_FLOAT_EQ(h->PreferredSize(RectAxis::Horizontal), 220);

    RectTransform* grid = Box(root, "Grid", {350, 100});
    auto* g = grid->GetObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {10, 5};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Box(grid, "Cell" + std::to_string(i), {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    int columns = 0, rows = 0;
    g->GridShape(columns, rows);
    // Three cells need 3 * 100 + 2 * 10 = 320 of the 350 available and a fourth would need 430, so
    // five cells take two rows.
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cells[4]->Size(), Vector2(100, 80));
    // Index 4 is the second cell of the second row: one step of 100 + 10 across and one of 80 + 5
    // down.
    EXPECT_EQ(TopLeft(cells[4]), Vector2(110, 85));
    EXPECT_FLOAT_EQ(g->PreferredSize(RectAxis::Vertical), 165);
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    g->SetLayout();
    // With two columns index 4 opens the third row, two steps of 85 down.
    EXPECT_EQ(TopLeft(cells[4]), Vector2(0, 170));
}

TEST_F(LayoutFixture, TogglesInAGroupAndTheInputField)
{
    auto makeToggle = [&](const std::string& name, float y)
    {
        RectTransform* r = Box(root, name, {100, 100});
        r->SetAnchoredPosition({0, y});
        r->GetObject()->AddComponent<Image>();
        return r->GetObject()->AddComponent<Toggle>();
    };
    ToggleGroup* group = root->GetObject()->AddComponent<ToggleGroup>();
    Toggle* a = makeToggle("A", 0);
    Toggle* b = makeToggle("B", 300);
    a->SetGroup(group);
    b->SetGroup(group);
    std::vector<std::string> changes;
    a->onValueChanged.Add([&](bool on) { changes.push_back(std::string("a ") + (on ? "on" : "off")); });
    b->onValueChanged.Add([&](bool on) { changes.push_back(std::string("b ") + (on ? "on" : "off")); });
    PointerInput::Tap({500, 1000});
    EXPECT_TRUE(a->IsOn());
    PointerInput::Tap({500, 1300});
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    PointerInput::Tap({500, 1300}); // the only one on stays on
    EXPECT_TRUE(b->IsOn());
    // The old toggle reports off before the new one reports on, and the repeated tap on B adds no
    // entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"a on", "a off", "b on"}));
    group->allowSwitchOff = true;
    PointerInput::Tap({500, 1300});
    EXPECT_FALSE(group->AnyTogglesOn());

    RectTransform* fieldRect = Box(root, "Name", {400, 80});
    fieldRect->SetAnchoredPosition({0, -500});
    fieldRect->GetObject()->AddComponent<Image>();
    RectTransform* labelRect = Box(fieldRect, "Text", {400, 80});
    auto* label = labelRect->GetObject()->AddComponent<TextLabel>();
    // The label covers the whole field, so it is taken out of raycasts to let the tap land on the
    // field's own image.
    label->SetRaycastTarget(false);
    auto* field = fieldRect->GetObject()->AddComponent<InputField>();
    field->textComponent = label;
    field->characterLimit = 4;
    std::string ended;
    field->onEndEdit.Add([&](const std::string& t) { ended = t; });
    field->TypeText("ignored"); // not focused
    EXPECT_EQ(field->Text(), "");
    PointerInput::Tap({500, 500});
    EXPECT_TRUE(field->KeyboardOpen());
    field->TypeText("Zoë");
    // The first text fills three of the four places, so r is taken and the rest is cut off.
    field->TypeText("rstuv");
    EXPECT_EQ(field->Text(), "Zoër"); // four characters, not four bytes
    EXPECT_EQ(label->Text(), "Zoër");
    field->DeactivateInputField();
    EXPECT_EQ(ended, "Zoër");
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(LayoutFixture, SliderFollowsThePointerAndRaisesOnlyRealChanges)
{
    RectTransform* r = Box(root, "Slider", {200, 40}); // x 400 to 600 on screen
    r->GetObject()->AddComponent<Image>();
    Slider* slider = r->GetObject()->AddComponent<Slider>();
    std::vector<float> changes;
    slider->onValueChanged.Add([&](float v) { changes.push_back(v); });

    slider->SetMaxValue(100);
    slider->SetValueWithoutNotify(20);
    EXPECT_EQ(slider->Value(), 20);
    EXPECT_TRUE(changes.empty()) << "a quiet set and a range that holds the value raise nothing";

    PointerInput::Press({474, 1000});
    // (474 - 400) / 200 is 0.37 of the range 0 to 100.
    EXPECT_NEAR(slider->Value(), 37, 1e-4f) << "the press sets the value";
    PointerInput::Move({550, 1000});
    PointerInput::Move({700, 1000}); // past the right edge
    PointerInput::Move({720, 1000});
    PointerInput::Release({720, 1000});
    // The press and the moves to 550 and 700 make the three changes. 550 lies at 150 / 200 of the
    // width, and 720 is clamped to the same 100 as 700.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[1], 75, 1e-4f);
    EXPECT_EQ(changes[2], 100) << "clamped, and the same value again raised nothing";
    EXPECT_EQ(slider->NormalizedValue(), 1);

    slider->SetWholeNumbers(true);
    PointerInput::Tap({475.5f, 1000}); // 37.75
    EXPECT_EQ(slider->Value(), 38);
    slider->SetMaxValue(10);
    EXPECT_EQ(slider->Value(), 10) << "a smaller range pulls the value in";
    EXPECT_EQ(changes.back(), 10);
    slider->SetInteractable(false);
    PointerInput::Tap({400, 1000});
    EXPECT_EQ(slider->Value(), 10) << "not interactable: the pointer moves nothing";
    // NaN compares false with both limits, so comparing alone would not catch it; the slider has
    // to keep its old value.
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->Value(), 10);
    slider->SetMinValue(10);
    // Minimum and maximum are both 10 now, so the share would be 0 / 0; it reads 0 instead.
    EXPECT_EQ(slider->NormalizedValue(), 0) << "an empty range";
}
