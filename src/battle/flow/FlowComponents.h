#pragma once
// The battle flow's components that scenes written as data may name,
// registered with the component registry once at start-up (the host and the
// test fixtures call it right after the battle library's registration).
// Calling it again is harmless.

namespace Ravik::Battle
{

void RegisterComponents();
// The raid's services with the flow's wave rolls: installed at start-up after
// the battle library's hooks (which install the battle's own).
void InstallRaidServices();

} // namespace Ravik::Battle
