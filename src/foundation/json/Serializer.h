#pragma once
// Turns a record (the progress document and its parts, reward storages,
// manifests, cloud records, content records being copied) into a JSON tree, by
// its member declaration (Record.h). This is the file format of every stored
// and synchronised record: keys, what is left out and how each value is
// written are binding.
//
// What is written:
// - members in declaration order (fields, then properties); a null member
//   (empty optional or pointer) is left out; a later member with an equal key
//   replaces the earlier one's value in its position;
// - integers of their own width, float / double, bool, text as they are;
//   enumerations as their 32-bit number; date-times as their universal ticks
//   (a local or unspecified value is taken as local time first);
// - lists as arrays, every position kept (a null element is a JSON null);
// - dictionaries as objects in their insertion order; keys as text (enum keys
//   as the decimal number); a null value is a JSON null;
// - JSON nodes held by a record: the node itself (shared, not copied).
// A record, list or dictionary deeper than Tools::maxDepth raises
// JSONDepthException rather than being dropped.

#include <string>

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/NodePool.h"
#include "foundation/json/Tools.h"
#include "platform/Text.h"

namespace Kelvo::JSON
{

class Serializer
{
public:
    // The tree for the value, written at depth 0; null for a null value (an
    // empty pointer or optional).
    template <class T>
    static JSONNodePtr Serialize(const T& value)
    {
        return Write(value, 0);
    }

    // One value of a value kind as a JSONData (a null optional gives a JSON null).
    template <class T>
    static JSONNodePtr WriteValue(const T& value);

    // The member name of a dictionary key.
    template <class K>
    static std::string KeyText(const K& key);

    template <class T>
    static JSONNodePtr Write(const T& value, int depth);

private:
    [[noreturn]] static void ThrowTooDeep(int depth);

    template <class T>
    static bool IsNull(const T& value)
    {
        if constexpr (Tools::IsNullable<T>)
            return !value;
        else if constexpr (Tools::IsNode<T>)
            return value == nullptr;
        else
            return false;
    }

    // A value in the place of its container: bare, as a parsed document holds
    // it (a node each would cost its allocation to build, write and free).
    template <class T>
    static Detail::NodeCell ValueCell(const T& value)
    {
        if constexpr (Detail::OptionalTraits<T>::value)
            return value ? ValueCell(*value) : Detail::NodeCell::Null();
        else if constexpr (std::is_same_v<T, bool>)
            return Detail::NodeCell::Bool(value);
        else if constexpr (std::is_same_v<T, float>)
            return Detail::NodeCell::Single(value);
        else if constexpr (std::is_same_v<T, double>)
            return Detail::NodeCell::Double(value);
        else if constexpr (std::is_same_v<T, std::string>)
            return Detail::NodeCell::Text(value);
        else if constexpr (std::is_enum_v<T>)
            return Detail::NodeCell::Int32(static_cast<int32_t>(value));
        else if constexpr (std::is_same_v<T, Engine::DateTime>)
            return Detail::NodeCell::Int64(static_cast<int64_t>(value.ToUniversalTime().Ticks()));
        else if constexpr (Tools::IsInteger<T> && sizeof(T) == 4 && std::is_signed_v<T>)
            return Detail::NodeCell::Int32(value);
        else if constexpr (Tools::IsInteger<T> && sizeof(T) == 8 && std::is_signed_v<T>)
            return Detail::NodeCell::Int64(value);
        else if constexpr (Tools::IsInteger<T> && sizeof(T) == 8)
            return Detail::NodeCell::UInt64(value);
        else
            return Detail::NodeCell(WriteValue(value));
    }

    // A list element or dictionary value in its place.
    template <class T>
    static Detail::NodeCell ElementCell(const T& value, int depth)
    {
        if constexpr (Tools::IsValue<T>())
            return IsNull(value) ? Detail::NodeCell::Null() : ValueCell(value);
        else
            return Detail::NodeCell(WriteElement(value, depth));
    }

    template <class T>
    static JSONNodePtr WriteElement(const T& value, int depth)
    {
        if (IsNull(value))
            return Detail::MakeNode<JSONData>();
        if constexpr (Tools::IsValue<T>())
            return WriteValue(value);
        else
        {
            JSONNodePtr node = Write(value, depth);
            return node ? node : JSONNodePtr(Detail::MakeNode<JSONData>());
        }
    }

    template <class T>
    static JSONNodePtr WriteRecord(const T& record, int depth);
};

template <class T>
JSONNodePtr Serializer::WriteValue(const T& value)
{
    if constexpr (Detail::OptionalTraits<T>::value)
        return value ? WriteValue(*value) : JSONNodePtr(Detail::MakeNode<JSONData>());
    else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                       std::is_same_v<T, std::string>)
        return Detail::MakeNode<JSONData>(value);
    else if constexpr (std::is_enum_v<T>)
    {
        static_assert(sizeof(std::underlying_type_t<T>) == 4, "mapped enumerations are 32-bit numbers");
        return Detail::MakeNode<JSONData>(static_cast<int32_t>(value));
    }
    else if constexpr (std::is_same_v<T, Engine::DateTime>)
        return Detail::MakeNode<JSONData>(static_cast<int64_t>(value.ToUniversalTime().Ticks()));
    else if constexpr (Tools::IsInteger<T>)
    {
        using Fixed = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<
                sizeof(T) == 2, std::conditional_t<std::is_signed_v<T>, int16_t, uint16_t>,
                std::conditional_t<sizeof(T) == 4, std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>,
                                   std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>>>>;
        return Detail::MakeNode<JSONData>(JSONScalar(std::in_place_type<Fixed>, static_cast<Fixed>(value)));
    }
    else
        static_assert(Tools::IsValue<T>(), "not a value kind");
}

template <class K>
std::string Serializer::KeyText(const K& key)
{
    if constexpr (std::is_same_v<K, std::string>)
        return key;
    else if constexpr (std::is_enum_v<K>)
        return std::to_string(static_cast<int32_t>(key));
    else if constexpr (std::is_same_v<K, Engine::DateTime>)
        return key.ToString();
    else
    {
        using Engine::ToText;
        return ToText(key);
    }
}

template <class T>
JSONNodePtr Serializer::Write(const T& value, int depth)
{
    if constexpr (Tools::IsNullable<T>)
    {
        if (!value)
            return nullptr;
        return Write(*value, depth);
    }
    else if constexpr (Tools::IsNode<T>)
    {
        if (value == nullptr)
            return nullptr;
        if (depth > Tools::maxDepth)
            ThrowTooDeep(depth);
        return value;
    }
    else if constexpr (Tools::IsValue<T>())
        return WriteValue(value);
    else
    {
        if (depth > Tools::maxDepth)
            ThrowTooDeep(depth);
        const int d = depth + 1;
        if constexpr (Tools::IsList<T>)
        {
            auto array = Detail::MakeNode<JSONArray>();
            array->Reserve(value.size());
            for (const typename T::value_type& element : value)
                array->list.push_back(ElementCell(element, d + 1));
            return array;
        }
        else if constexpr (Tools::IsDictionary<T>)
        {
            auto object = Detail::MakeNode<JSONClass>();
            object->Reserve(value.size());
            for (const auto& [key, element] : value)
                object->SetCell(KeyText(key), ElementCell(element, d + 1));
            return object;
        }
        else if constexpr (Tools::IsRecord<T>)
            return WriteRecord(value, d);
        else
        {
            static_assert(!Detail::StandardMapTraits<T>::value,
                          "a mapped dictionary is a Kelvo::JSON::Dictionary (insertion order), not a standard map");
            static_assert(!Access::InheritsDeclarationOnly<T>(),
                          "this class derives from a declared record: give it its own KELVO_RECORD_DERIVED");
            static_assert(Access::InheritsDeclarationOnly<T>(),
                          "not a mappable type: declare the record with KELVO_RECORD (see Record.h)");
            return nullptr;
        }
    }
}

template <class T>
JSONNodePtr Serializer::WriteRecord(const T& record, int depth)
{
    auto object = Detail::MakeNode<JSONClass>();
    object->Reserve(memberCount<T>);
    ForEachMember<T>([&](const auto& member) {
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (Member::writes)
        {
            using V = typename Member::Type;
            decltype(auto) value = member.Get(record);
            if (IsNull(value))
                return;
            if constexpr (Tools::IsValue<V>())
                object->SetCell(member.key, ValueCell(value));
            else
            {
                JSONNodePtr node = Write(value, depth);
                if (node)
                    object->Set(member.key, std::move(node));
            }
        }
    });
    return object;
}

} // namespace Kelvo::JSON
