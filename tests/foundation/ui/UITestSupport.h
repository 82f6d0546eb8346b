#pragma once
// A runtime with a 1000 x 2000 screen, the input blocker created and first
// frames run, and helpers that build canvases and popups for the UI tests.

#include <gtest/gtest.h>

#include <string>

#include "foundation/ui/ESS.h"
#include "foundation/ui/Focuser.h"
#include "foundation/ui/UIPopup.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace UITest
{

struct Fixture : ::testing::Test
{
    Engine::Runtime runtime;
    Engine::LogCapture logs;

    Fixture()
    {
        Engine::PlatformInfo::Reset();
        Engine::PlatformInfo::SetScreenSize(1000, 2000);
        Engine::PointerInput::Reset();
        Kelvo::UI::Focuser::Clear();
        Kelvo::UI::Suspender::Clear();
        Kelvo::UI::ESS::Initialize();
        Frame();
    }
    ~Fixture() override
    {
        Kelvo::UI::Focuser::Clear();
        Kelvo::UI::Suspender::Clear();
        Engine::PointerInput::Reset();
        Engine::PlatformInfo::Reset();
    }
    void Frame(double seconds = 0.0) { runtime.Step(seconds); }
    // Steps `seconds` in frames of `step` seconds (binary-exact steps keep ends exact).
    void Run(double seconds, double step = 0.125)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            runtime.Step(step);
    }

    static Engine::Canvas* MakeCanvas(const std::string& name, int order)
    {
        Engine::RectTransform* rect = Engine::RectTransform::Create(name);
        Engine::Canvas* canvas = rect->GetObject()->AddComponent<Engine::Canvas>();
        canvas->SetSortingOrder(order);
        rect->GetObject()->AddComponent<Engine::GraphicRaycaster>();
        return canvas;
    }
    // A full-screen button under a canvas.
    static Engine::Button* MakeButton(Engine::Canvas* canvas, const std::string& name = "Button")
    {
        Engine::RectTransform* rect = Engine::RectTransform::Create(name, canvas->GetObject());
        rect->SetAnchors(Engine::Vector2::Zero(), Engine::Vector2::One());
        rect->SetSizeDelta(Engine::Vector2::Zero());
        rect->GetObject()->AddComponent<Engine::Image>();
        return rect->GetObject()->AddComponent<Engine::Button>();
    }
    // A popup on its own canvas with a content panel of 800 x 600.
    static Kelvo::UI::UIPopup* MakePopup(const std::string& name, int order = 0)
    {
        Engine::Canvas* canvas = MakeCanvas(name, order);
        Engine::Object* object = canvas->GetObject();
        auto* group = object->AddComponent<Engine::CanvasGroup>();
        Engine::RectTransform* content = Engine::RectTransform::Create("Content", object);
        content->SetSize({800, 600});
        auto* popup = object->AddComponent<Kelvo::UI::UIPopup>();
        popup->root = canvas;
        popup->group = group;
        popup->content = content;
        return popup;
    }
};

} // namespace UITest
