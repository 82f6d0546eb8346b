#pragma once
// The ability classes that templates written as data may name, registered
// with the component registry once at start-up (the host and the test
// fixtures call it right after the battle flow's registration). Calling it
// again is harmless.

namespace Ravik::Battle::Abilities
{

void RegisterComponents();

} // namespace Ravik::Battle::Abilities
