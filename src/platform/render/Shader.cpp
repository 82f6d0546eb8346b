/*
 * Keeps one process-wide table of global shader values, in which names map to integer ids and ids
 * to vectors. Colour and by-name calls convert their arguments and end in the id-based vector
 * functions. Nothing here locks.
 */
#include "platform/render/Shader.h"

#include <map>
#include <unordered_map>

namespace Engine
{

namespace
{
struct State
{
    std::map<std::string, int32_t, std::less<>> ids;
    std::unordered_map<int32_t, Vector4> globals;
    int64_t lookups = 0;
    int64_t writes = 0;
};

State& S()
{
    static State state;
    return state;
}

int32_t IdOf(std::string_view name)
{
    State& s = S();
    auto it = s.ids.find(name);
    if (it != s.ids.end()) return it->second;
    // Ids count up from 1 and no name is ever erased, so the size gives an unused id: with two
    // names known, the third gets 3.
    int32_t id = static_cast<int32_t>(s.ids.size()) + 1;
    s.ids.emplace(std::string(name), id);
    return id;
}
} // namespace

int32_t Shader::PropertyToID(std::string_view name)
{
    ++S().lookups;
    return IdOf(name);
}

int64_t Shader::PropertyLookups()
{
    return S().lookups;
}

void Shader::SetGlobalVector(int32_t id, Vector4 value)
{
    S().globals[id] = value;
    ++S().writes;
}

void Shader::SetGlobalVector(std::string_view name, Vector4 value)
{
    SetGlobalVector(IdOf(name), value);
}

Vector4 Shader::GetGlobalVector(int32_t id)
{
    // Searched with find, as operator[] would insert a zero and make HasGlobal true after a mere
    // read.
    auto it = S().globals.find(id);
    return it == S().globals.end() ? Vector4::Zero() : it->second;
}

Vector4 Shader::GetGlobalVector(std::string_view name)
{
    return GetGlobalVector(IdOf(name));
}

void Shader::SetGlobalColor(int32_t id, Color value)
{
    SetGlobalVector(id, Vector4::FromColor(value));
}

void Shader::SetGlobalColor(std::string_view name, Color value)
{
    SetGlobalColor(IdOf(name), value);
}

Color Shader::GetGlobalColor(int32_t id)
{
    return GetGlobalVector(id).ToColor();
}

Color Shader::GetGlobalColor(std::string_view name)
{
    return GetGlobalColor(IdOf(name));
}

bool Shader::HasGlobal(int32_t id)
{
    return S().globals.count(id) != 0;
}

int64_t Shader::GlobalWrites()
{
    return S().writes;
}

void Shader::ResetGlobals()
{
    // The ids map is left alone: callers may have cached ids, and restarting the count would give
    // those numbers to other names.
    S().globals.clear();
    S().lookups = 0;
    S().writes = 0;
}

} // namespace Engine
