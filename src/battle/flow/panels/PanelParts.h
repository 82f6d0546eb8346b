#pragma once
// What the HUD's panels find of their parts: a component on the object at a
// path below an object (none for an empty path or a missing part), and the
// canvas sprite of a sprite asset reference (the engine's images draw sprites
// by name; none when the reference resolves to nothing).

#include <memory>
#include <string_view>

#include "assets/AssetRef.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace Ravik::UI
{

template <class T> Engine::Handle<T> PartAt(const Engine::Object* below, std::string_view path)
{
    const Engine::Object* part = below && !path.empty() ? below->Find(path) : nullptr;
    return Engine::Handle<T>(part ? part->GetComponent<T>() : nullptr);
}

inline std::shared_ptr<const Engine::Sprite> SpriteOf(Kelvo::AssetSystem::SpriteRef& ref)
{
    std::shared_ptr<Kelvo::AssetSystem::Sprite> asset = ref.Asset();
    return asset ? std::make_shared<Engine::Sprite>(Engine::Sprite{asset->Name(), 0, 0}) : nullptr;
}

} // namespace Ravik::UI
