#pragma once
// A serializable reference to one piece of content: its name inside the folder
// of its kind. Authored records and components store it; fixedType only tells
// the authoring editor not to offer another kind.

#include <memory>
#include <string>

#include "foundation/json/Record.h"
#include "foundation/services/ResourceType.h"

namespace Kelvo
{

class ResourceValue
{
  public:
    std::string value;
    ResourceType type = ResourceType::MonsterSkin;
    bool fixedType = false;

    ResourceValue() = default;
    explicit ResourceValue(ResourceType type) : type(type) {}
    ResourceValue(ResourceType type, bool fixedType) : type(type), fixedType(fixedType) {}

    ResourceType RType() const { return type; }
    // ResourceManager::Load<T> of this value (defined in ResourceManager.h).
    template <class T>
    auto Load() const;

    KELVO_RECORD(ResourceValue, KELVO_FIELD(value), KELVO_FIELD(type), KELVO_FIELD(fixedType))
};

} // namespace Kelvo
