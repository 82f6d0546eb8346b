#pragma once
// The engine's layer table: up to 32 named layers that scene objects, ray casts
// and cameras address by index. It holds the project's layer settings (the
// engine's "Default" and "UI" layers and the game's own layers); tests may rename
// or clear slots and Reset restores the project's table.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine
{

class Layers
{
public:
    static constexpr int32_t Count = 32;

    // Index of the layer with that exact name; -1 when no layer has it (or for "").
    static int32_t NameToLayer(std::string_view name);
    // Name of the layer at index; "" for an unnamed slot or an index outside 0..31.
    static std::string LayerToName(int32_t index);
    // Names (or, with "", clears) the slot at index; false for an index outside 0..31.
    static bool SetName(int32_t index, std::string_view name);
    // The bit mask of the named layers that exist (names missing from the table add nothing).
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    // The mask bit of a layer number, its low five bits taken as the engine's
    // shift takes them (so -1, a name missing from the table, is layer 31).
    static constexpr uint32_t MaskOf(int32_t layer) { return uint32_t{1} << (static_cast<uint32_t>(layer) & 31u); }
    // Back to the project's table.
    static void Reset();
};

} // namespace Engine
