#pragma once
// Registers the battle HUD's scene components with the content loader.

namespace Ravik::Battle
{

void RegisterHudComponents();

} // namespace Ravik::Battle
