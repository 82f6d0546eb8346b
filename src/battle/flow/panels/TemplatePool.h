#pragma once
// A UI pool of copies of a Misc template for the HUD's panels: the template's
// copy is parked, switched off, below a child `parkName` of the owner made
// here (where unused rows wait too, and which holds the pool), and rows are
// pulled under `rowsParent`. None (the template missing, logged by the
// resource manager) when it cannot be had.
//
// LayOutRows places the pool's rows in use left to right from x 0, each
// `spacing` after the one before, keeping their y: the strips lay out their
// rows when they change, so no layout runs every frame.

#include <string_view>

namespace Engine
{
class Object;
class RectTransform;
} // namespace Engine

namespace Kelvo::UI
{
class UIPool;
}

namespace Ravik::UI
{

Kelvo::UI::UIPool* MakeTemplatePool(Engine::Object& owner, std::string_view templateName,
                                    Engine::RectTransform* rowsParent, std::string_view parkName);
void LayOutRows(const Kelvo::UI::UIPool& pool, float spacing);

} // namespace Ravik::UI
