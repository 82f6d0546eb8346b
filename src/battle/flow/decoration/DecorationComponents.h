#pragma once
// Registers the battle scene's decoration and effect-script components with
// the content loader.

namespace Ravik::Battle
{

void RegisterDecorationComponents();

} // namespace Ravik::Battle
