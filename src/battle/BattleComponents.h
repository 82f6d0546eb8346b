#pragma once
// The battle library's components that templates and scenes written as data may
// name, registered with the component registry once at start-up (the host and
// the test fixtures that build battle trees from data call it after the engine
// layer's registration). Calling it again is harmless.

namespace BattleCore
{

void RegisterComponents();

} // namespace BattleCore
