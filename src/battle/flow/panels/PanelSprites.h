#pragma once
// The canvas sprite of a sprite asset reference: the engine's images draw
// sprites by name. None when the reference resolves to nothing.

#include <memory>

#include "assets/AssetRef.h"
#include "platform/ui/Graphic.h"

namespace Ravik::UI
{

inline std::shared_ptr<const Engine::Sprite> SpriteOf(Kelvo::AssetSystem::SpriteRef& ref)
{
    std::shared_ptr<Kelvo::AssetSystem::Sprite> asset = ref.Asset();
    return asset ? std::make_shared<Engine::Sprite>(Engine::Sprite{asset->Name(), 0, 0}) : nullptr;
}

} // namespace Ravik::UI
