#pragma once
// A centred row of page dots, one of them highlighted. The template dot is also
// the first dot; copies are added under its parent as needed and never
// destroyed: a smaller count only switches the extra dots off.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Color.h"

namespace Engine
{
class RectTransform;
}

namespace Kelvo::UI
{

class UIPageTracker : public Engine::Component
{
  public:
    UIPageTracker() = default;
    UIPageTracker(const UIPageTracker& other);

    // --- Scene data ---
    Engine::Handle<Engine::RectTransform> sample;
    int32_t count = 0;
    float spacing = 16.0f;
    Engine::Color col_norm = Engine::Color::White();
    Engine::Color col_sel = Engine::Color::White();
    bool autoInit = false;

    // --- State ---
    std::vector<Engine::Handle<Engine::RectTransform>> items;
    int32_t index = -1;

    UIPageTracker* Generate(int32_t count);
    void Select(int32_t index);

    void OnCreate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    void Tint(int32_t dot, Engine::Color color);
};

} // namespace Kelvo::UI
