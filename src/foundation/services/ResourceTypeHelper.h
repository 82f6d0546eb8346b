#pragma once
// The list of every content kind in ascending value, positions in it, and the
// category of a kind by its hundreds.

#include <cstdint>
#include <vector>

#include "foundation/services/ResourceType.h"

namespace Kelvo
{

class ResourceTypeHelper
{
  public:
    static constexpr const char* UnknownCategoryText = "ResourceCategory Unknown[{0}]";

    // Every kind in ascending order of value, built on first use.
    static const std::vector<ResourceType>& values();
    // Position of the kind in values(); -1 when it has no row.
    static int32_t Index(ResourceType type);
    // The kind at the position; MonsterSkin outside the list.
    static ResourceType Value(int32_t index);
    // 0..99 Template, 100..199 Data, 200..299 Textures, 300..399 Scenes; any
    // other value logs UnknownCategoryText and answers Textures.
    static ResourceCategory Category(ResourceType type);
    static bool TopDirectoryOnly(ResourceType) { return false; }

  private:
    static std::vector<ResourceType> _values;
};

} // namespace Kelvo
