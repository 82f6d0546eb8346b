#pragma once
// Value names of the game's enumerations. Every enumeration declares, in its own
// namespace, `constexpr EnumTable<E, N> EnumNames(E)` (its values in ascending
// order with their names) and a `ToText(E)` overload, so log lines through
// Engine::Format show an enumeration by its value name. A number that names no
// value (content may hold one) is shown as its decimal text; a combination of
// bit flags as its names joined by ", " in ascending order.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Ravik
{

template <typename E>
struct EnumName
{
    E value;
    std::string_view name;
};

template <typename E, size_t N>
struct EnumTable
{
    bool flags;
    std::array<EnumName<E>, N> names;
};

// True for enumerations that publish a name table (found by argument-dependent lookup).
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumNames(e); };

template <NamedEnum E>
constexpr auto NamesOf()
{
    return EnumNames(E{});
}

// The name of a value, or empty when no value of that number is named.
template <NamedEnum E>
constexpr std::string_view EnumValueName(E value)
{
    constexpr auto table = NamesOf<E>();
    for (const auto& entry : table.names)
        if (entry.value == value)
            return entry.name;
    return {};
}

template <NamedEnum E>
constexpr bool IsDefined(E value)
{
    return !EnumValueName(value).empty();
}

template <NamedEnum E>
std::string EnumText(E value)
{
    constexpr auto table = NamesOf<E>();
    const std::string_view name = EnumValueName(value);
    if (!name.empty())
        return std::string(name);
    const auto number = static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value));
    if (table.flags && number > 0)
    {
        // Names of the set bits, ascending; any bit left without a name makes
        // the whole value a plain number.
        auto rest = number;
        std::string text;
        for (const auto& entry : table.names)
        {
            const auto bit = static_cast<int64_t>(entry.value);
            if (bit != 0 && (rest & bit) == bit)
            {
                if (!text.empty())
                    text += ", ";
                text += entry.name;
                rest &= ~bit;
            }
        }
        if (rest == 0)
            return text;
    }
    return std::to_string(number);
}

namespace EnumTextDetail
{
inline std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

inline std::optional<int64_t> ParseNumber(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const char* begin = text.data();
    if (*begin == '+')
        ++begin;
    int64_t number = 0;
    const auto end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, number);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return number;
}
} // namespace EnumTextDetail

// Reads a value from its name (exact case), from a decimal number (kept even
// when it names no value, as stored content may), or, for bit flags, from
// names joined by ','. Anything else gives nothing.
template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view text)
{
    using U = std::underlying_type_t<E>;
    constexpr auto table = NamesOf<E>();
    text = EnumTextDetail::Trim(text);
    for (const auto& entry : table.names)
        if (entry.name == text)
            return entry.value;
    if (const auto number = EnumTextDetail::ParseNumber(text))
    {
        if (*number < std::numeric_limits<U>::min() || *number > std::numeric_limits<U>::max())
            return std::nullopt;
        return static_cast<E>(static_cast<U>(*number));
    }
    if (!table.flags || text.find(',') == std::string_view::npos)
        return std::nullopt;
    U bits = 0;
    while (!text.empty())
    {
        const size_t comma = text.find(',');
        const std::string_view part = EnumTextDetail::Trim(text.substr(0, comma));
        bool found = false;
        for (const auto& entry : table.names)
        {
            if (entry.name == part)
            {
                bits = static_cast<U>(bits | static_cast<U>(entry.value));
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return static_cast<E>(bits);
}

// All named values in ascending numeric order.
template <NamedEnum E>
const std::vector<E>& EnumValues()
{
    static const std::vector<E> values = [] {
        constexpr auto table = NamesOf<E>();
        std::vector<E> list;
        for (const auto& entry : table.names)
            list.push_back(entry.value);
        std::sort(list.begin(), list.end());
        return list;
    }();
    return values;
}

template <NamedEnum E>
constexpr bool HasFlag(E value, E flag)
{
    using U = std::underlying_type_t<E>;
    return (static_cast<U>(value) & static_cast<U>(flag)) == static_cast<U>(flag);
}

} // namespace Ravik
