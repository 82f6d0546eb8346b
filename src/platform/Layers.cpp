/*
 * Translates layer names to indices and back over one table of slots, built with the project's
 * names on first use. Lookups, renames and Reset work on that same table without a lock, so a
 * rename changes what later name and mask lookups return.
 */
#include "platform/Layers.h"

#include <array>

namespace Engine
{

namespace
{

using Table = std::array<std::string, Layers::Count>;

Table ProjectTable()
{
    Table t;
    t[0] = "Default";
    t[5] = "UI";
    // The game's layers for skill targeting, projectiles and units.
    t[8] = "LaneSkillTargeting";
    t[9] = "LanesAllSkillTargeting";
    t[10] = "Rocket";
    t[11] = "Monster";
    t[12] = "SkillCastBlocking";
    // The lanes' walk and win volumes.
    t[13] = "LaneTrigger";
    return t;
}

Table& Current()
{
    static Table table = ProjectTable();
    return table;
}

} // namespace

int32_t Layers::NameToLayer(std::string_view name)
{
    if (name.empty())
        return -1;
    const Table& t = Current();
    // SetName accepts a name another slot already has; the lowest index then wins.
    for (int32_t i = 0; i < Count; ++i)
        if (t[i] == name)
            return i;
    return -1;
}

std::string Layers::LayerToName(int32_t index)
{
    if (index < 0 || index >= Count)
        return {};
    return Current()[index];
}

bool Layers::SetName(int32_t index, std::string_view name)
{
    if (index < 0 || index >= Count)
        return false;
    Current()[index] = std::string(name);
    return true;
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    for (std::string_view name : names)
    {
        int32_t index = NameToLayer(name);
        // An unknown name's -1 must not reach the shift. "UI" alone gives 1 << 5 = 32.
        if (index >= 0)
            mask |= uint32_t{1} << index;
    }
    return mask;
}

void Layers::Reset() { Current() = ProjectTable(); }

} // namespace Engine
