#pragma once
// The engine layer's components as templates and scenes written as data name
// them: each under its class name ("AudioSource", "CapsuleCollider", "Canvas",
// "Image", ...) with its settable state as fields ({"radius":0.5},
// {"volume":0.8,"loop":true}). References between objects (a button's target
// graphic, a scroll view's content) are not data and stay unset.
//
// The engine layer cannot know the JSON library, so its components are
// registered here, once at start-up, by the host and by test fixtures that
// build trees from data. Calling it again is harmless.

namespace Kelvo::Content
{

void RegisterEngineComponents();

} // namespace Kelvo::Content
