#pragma once
// Global shader state: property ids by name and the global vectors and colours
// that every material reads. A colour and a vector set under the same name are
// the same global value, as in a shader. Nothing is drawn: tests read the values.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector4.h"

namespace Engine
{

class Shader
{
  public:
    // The id of a property name: the same for the same name for the whole run,
    // never 0.
    static int32_t PropertyToID(std::string_view name);
    // How many times PropertyToID was called (callers that cache ids are checked
    // by it); the by-name setters and getters below do not count.
    static int64_t PropertyLookups();

    static void SetGlobalVector(int32_t id, Vector4 value);
    static void SetGlobalVector(std::string_view name, Vector4 value);
    // The zero vector for a global never set.
    static Vector4 GetGlobalVector(int32_t id);
    static Vector4 GetGlobalVector(std::string_view name);
    static void SetGlobalColor(int32_t id, Color value);
    static void SetGlobalColor(std::string_view name, Color value);
    // Clear (all channels 0) for a global never set.
    static Color GetGlobalColor(int32_t id);
    static Color GetGlobalColor(std::string_view name);
    static bool HasGlobal(int32_t id);
    // Number of global writes since the last reset.
    static int64_t GlobalWrites();

    // Forgets every global value and the counters (ids stay as issued).
    static void ResetGlobals();
};

} // namespace Engine
