#pragma once
// Message texts with "{0}", "{1}" placeholders filled in order, as every log line
// and lookup error of the game is worded. Arguments become text through ToText:
// integers in decimal, reals in the invariant general format, booleans as
// "True"/"False", texts as they are. Types of later subsystems add ToText
// overloads of their own (found by argument-dependent lookup).

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Numbers.h"

namespace Engine
{

inline std::string ToText(std::string_view v) { return std::string(v); }
inline std::string ToText(const std::string& v) { return v; }
inline std::string ToText(const char* v) { return v ? std::string(v) : std::string(); }
inline std::string ToText(bool v) { return v ? "True" : "False"; }
inline std::string ToText(char v) { return std::string(1, v); }
inline std::string ToText(float v) { return Numbers::General(v); }
inline std::string ToText(double v) { return Numbers::General(v); }
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T v)
{
    return std::to_string(v);
}

// Fills "{N}" with args[N]; "{{" and "}}" stand for braces; a placeholder
// without an argument is left as written.
std::string FormatArgs(std::string_view format, const std::vector<std::string>& args);
// How many arguments a format's placeholders ask for: the highest N of a
// "{N}" that FormatArgs fills, plus one; 0 without placeholders.
int32_t FormatArgumentCount(std::string_view format);

// Why a text is not well-formed UTF-8 (overlong forms, surrogates and values
// above U+10FFFF are not): "not UTF-8 from byte {0} on"; none when it is.
std::optional<std::string> Utf8Problem(std::string_view text);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args)
{
    using Engine::ToText;
    return FormatArgs(format, std::vector<std::string>{ToText(args)...});
}

} // namespace Engine
