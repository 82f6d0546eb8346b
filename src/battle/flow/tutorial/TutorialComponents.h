#pragma once
// Registers the battle tutorial's scene components with the content loader
// and offers the calls a scene binds to its events.

namespace Ravik::Battle
{

void RegisterTutorialComponents();

} // namespace Ravik::Battle
