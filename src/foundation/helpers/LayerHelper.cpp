/*
 * Resolves a layer in two steps: the enumeration value picks a name from a table, and the engine
 * then looks that name up.
 */
#include "foundation/helpers/LayerHelper.h"

#include <iterator>

#include "platform/Layers.h"

namespace Kelvo
{

namespace
{

// Indexed by the numeric value of Layers, so the order must match the enumeration.
constexpr std::string_view LayerNames[] = {"LaneSkillTargeting", "LanesAllSkillTargeting", "Rocket", "Monster",
                                           "SkillCastBlocking"};

} // namespace

std::optional<std::string_view> LayerHelper::Name(Layers layer)
{
    auto index = static_cast<int32_t>(layer);
    if (index < 0 || index >= static_cast<int32_t>(std::size(LayerNames)))
        return std::nullopt;
    return LayerNames[index];
}

int32_t LayerHelper::Int(Layers layer)
{
    auto name = Name(layer);
    return name ? Engine::Layers::NameToLayer(*name) : -1;
}

} // namespace Kelvo
