#pragma once
// Registers the asset system's persistent hosts (ManagerBehaviour, MainThread,
// Kelvo::Dispatcher, ManifestBehaviour) as engine start-up hooks, once; every runtime started
// afterwards creates them before its first scene loads, and the sprite-atlas
// loader after it. The foundation's content loader becomes the facade's.

namespace Kelvo::AssetSystem
{

void RegisterHostStartupHooks();

} // namespace Kelvo::AssetSystem
