#pragma once
// The card aim's components and the scene calls its templates may wire,
// registered once at start-up by the flow's registration.

namespace Ravik::Battle
{

void RegisterCardAimComponents();

} // namespace Ravik::Battle
