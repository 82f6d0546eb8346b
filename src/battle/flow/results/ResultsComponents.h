#pragma once
// Registers the components of the battle's end and pause screens (results
// popup and its rows, skip chest, skip control, pause menu) for scene data.

namespace Ravik::Battle
{

void RegisterResultsComponents();

} // namespace Ravik::Battle
