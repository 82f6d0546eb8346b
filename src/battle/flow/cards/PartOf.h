#pragma once
// A component of a part of a template, by its path below the template's root
// object: the way the HUD's and the card's components find their parts. None
// when the part or its component is missing.

#include <string_view>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace Ravik::Battle
{

template <typename T> Engine::Handle<T> PartOf(const Engine::Object* root, std::string_view path)
{
    const Engine::Object* object = root ? root->Find(path) : nullptr;
    return Engine::Handle<T>(object ? object->GetComponent<T>() : nullptr);
}

} // namespace Ravik::Battle
