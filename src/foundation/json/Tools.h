#pragma once
// The record mapping's shared rules: the depth limit, the kinds every C++ type
// falls into, the short type names used in its error texts, and its errors.
//
// Kinds (checked at compile time):
// - value: bool, 8-bit unsigned and 16/32/64-bit integers, float, double,
//   enumerations (32-bit), std::string, Engine::DateTime, and std::optional of
//   any of these;
// - node: a JSON node handle (JSONNodePtr, JSONClassPtr, ...): kept as it is;
// - list: std::vector; dictionary: Kelvo::JSON::Dictionary (insertion order;
//   the standard maps are refused, their order would reorder stored documents);
// - nullable: std::optional, std::shared_ptr, std::unique_ptr of the above;
// - record: a type with a member declaration (Record.h).

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/json/Dictionary.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/JSONNode.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"

namespace Kelvo::JSON
{

// A tree that the mapping cannot turn into the record asked for (a value that
// does not parse, a member of the wrong kind, a duplicate dictionary key, a
// node of the wrong class). It carries where in the tree reading failed: what()
// stays the bare message, Located() puts the path in front.
class JSONMappingException : public JSONException
{
public:
    using JSONException::JSONException;

    // Member names and [index]es from the root ("general.gold",
    // "tasksProgress[2].count"); empty when the root itself failed.
    const std::string& Path() const { return path; }
    // Puts a member name, or an element's index, in front of the path.
    void Within(std::string_view member)
    {
        path = path.empty() ? std::string(member)
                            : std::string(member) + (path.front() == '[' ? "" : ".") + path;
    }
    void WithinIndex(size_t index)
    {
        std::string step = "[" + std::to_string(index) + "]";
        path = path.empty() ? step : step + (path.front() == '[' ? "" : ".") + path;
    }
    // "path: message", or the message alone at the root.
    std::string Located() const { return path.empty() ? std::string(what()) : path + ": " + what(); }

private:
    std::string path;
};

// The text of an error raised by the parser or the mapping: the mapping's with
// the path where reading failed.
inline std::string ErrorText(const std::exception& error)
{
    if (const auto* mapping = dynamic_cast<const JSONMappingException*>(&error))
        return mapping->Located();
    return error.what();
}

// A record tree deeper than Tools::maxDepth: writing it would drop the deeper
// part, so the write fails instead (a reference cycle ends here too).
class JSONDepthException : public JSONMappingException
{
public:
    using JSONMappingException::JSONMappingException;
};

namespace Detail
{

template <class T>
struct OptionalTraits : std::false_type
{
};
template <class T>
struct OptionalTraits<std::optional<T>> : std::true_type
{
    using Inner = T;
};

template <class T>
struct SharedTraits : std::false_type
{
};
template <class T>
struct SharedTraits<std::shared_ptr<T>> : std::true_type
{
    using Inner = T;
};

template <class T>
struct UniqueTraits : std::false_type
{
};
template <class T>
struct UniqueTraits<std::unique_ptr<T>> : std::true_type
{
    using Inner = T;
};

template <class T>
struct NodeHandleTraits : std::false_type
{
};
template <class N>
struct NodeHandleTraits<JSONHandle<N>> : std::true_type
{
    using Node = N;
};

template <class T>
struct ListTraits : std::false_type
{
};
template <class E, class A>
struct ListTraits<std::vector<E, A>> : std::true_type
{
    using Element = E;
};

template <class T>
struct DictionaryTraits : std::false_type
{
};
template <class K, class V, class H, class E>
struct DictionaryTraits<Dictionary<K, V, H, E>> : std::true_type
{
    using Key = K;
    using Value = V;
};

// The standard maps enumerate in key or hash order, which would reorder stored
// documents: records hold a Dictionary instead.
template <class T>
struct StandardMapTraits : std::false_type
{
};
template <class K, class V, class C, class A>
struct StandardMapTraits<std::map<K, V, C, A>> : std::true_type
{
};
template <class K, class V, class H, class E, class A>
struct StandardMapTraits<std::unordered_map<K, V, H, E, A>> : std::true_type
{
};

// The compiler's spelling of T, reduced to its unqualified name.
template <class T>
constexpr std::string_view PrettyName()
{
    std::string_view f = __PRETTY_FUNCTION__;
    auto start = f.find("T = ") + 4;
    auto end = f.find_first_of(";]", start);
    std::string_view full = f.substr(start, end - start);
    // Drop template arguments, then namespaces and enclosing classes.
    size_t depth = 0;
    size_t cut = full.size();
    for (size_t i = 0; i < full.size(); ++i)
    {
        if (full[i] == '<')
        {
            if (depth++ == 0)
                cut = i;
        }
        else if (full[i] == '>')
            --depth;
    }
    full = full.substr(0, cut);
    auto colon = full.rfind("::");
    return colon == std::string_view::npos ? full : full.substr(colon + 2);
}

} // namespace Detail

class Tools
{
public:
    // Records, lists and dictionaries below this depth are not written (the top
    // call is depth 0; members are one level deeper, list elements and
    // dictionary values two).
    static inline int maxDepth = 32;

    template <class T>
    static constexpr bool IsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                      !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
                                      !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                                      !std::is_same_v<T, char32_t> && (sizeof(T) > 1 || std::is_unsigned_v<T>);

    template <class T>
    static constexpr bool IsPlainValue = std::is_same_v<T, bool> || IsInteger<T> || std::is_same_v<T, float> ||
                                         std::is_same_v<T, double> || std::is_enum_v<T> ||
                                         std::is_same_v<T, std::string> || std::is_same_v<T, Engine::DateTime>;

    template <class T>
    static constexpr bool IsValue()
    {
        if constexpr (Detail::OptionalTraits<T>::value)
            return IsPlainValue<typename Detail::OptionalTraits<T>::Inner>;
        else
            return IsPlainValue<T>;
    }

    template <class T>
    static constexpr bool IsNode = Detail::NodeHandleTraits<T>::value;
    template <class T>
    static constexpr bool IsList = Detail::ListTraits<T>::value;
    template <class T>
    static constexpr bool IsDictionary = Detail::DictionaryTraits<T>::value;
    template <class T>
    static constexpr bool IsRecord = isDeclaredRecord<T>;
    // Optional, shared and unique wrappers: null is "nothing".
    template <class T>
    static constexpr bool IsNullable = Detail::OptionalTraits<T>::value || Detail::SharedTraits<T>::value ||
                                       Detail::UniqueTraits<T>::value;

    // The short type name of the error texts ("Int32", "String", "ItemType").
    template <class T>
    static constexpr std::string_view ShortName()
    {
        if constexpr (Detail::OptionalTraits<T>::value)
            return ShortName<typename Detail::OptionalTraits<T>::Inner>();
        else if constexpr (Detail::SharedTraits<T>::value)
            return ShortName<typename Detail::SharedTraits<T>::Inner>();
        else if constexpr (Detail::UniqueTraits<T>::value)
            return ShortName<typename Detail::UniqueTraits<T>::Inner>();
        else if constexpr (std::is_same_v<T, bool>)
            return "Boolean";
        else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char16_t>)
            return "Char";
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
            return std::is_signed_v<T> ? "SByte" : "Byte";
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 2)
            return std::is_signed_v<T> ? "Int16" : "UInt16";
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 4)
            return std::is_signed_v<T> ? "Int32" : "UInt32";
        else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
            return std::is_signed_v<T> ? "Int64" : "UInt64";
        else if constexpr (std::is_same_v<T, float>)
            return "Single";
        else if constexpr (std::is_same_v<T, double>)
            return "Double";
        else if constexpr (std::is_same_v<T, std::string>)
            return "String";
        else if constexpr (std::is_same_v<T, Engine::DateTime>)
            return "DateTime";
        else
            return Detail::PrettyName<T>();
    }
};

} // namespace Kelvo::JSON
