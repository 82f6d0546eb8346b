#pragma once
// The foundation library's own components that templates and scenes written
// as data may name (the audio manager and its companions), registered once at
// start-up next to the engine layer's (EngineComponents.h). Calling it again is
// harmless.

namespace Kelvo::Content
{

void RegisterFoundationComponents();

} // namespace Kelvo::Content
