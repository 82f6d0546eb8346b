#pragma once
// Fills a new record from a JSON tree, by its member declaration (Record.h):
// the reading side of Serializer.h.
//
// How it reads:
// - every record starts at its constructor defaults; a member missing from the
//   tree keeps its default; a member present is read and assigned; a JSON null
//   gives a list or dictionary member empty, a record member its defaults;
// - values by the member's type, with the tree's conversions (a real into an
//   integer rounds half to even, a JSON null into a number is 0, quoted "5"
//   into an int is 5); enumerations from their number (numbers that name no
//   enumerator are kept); date-times from ticks, with universal kind;
//   a JSON null into an optional value gives none;
// - lists from arrays (an empty array gives an empty list, a JSON null element
//   a null element); dictionaries from objects, keys parsed from the member
//   names; a record from an object (a JSON null gives none);
// - a NonNegative member only from a JSON number of at least 0;
// - then, for a record implementing IFeedback, Deserialized().
// Errors raise JSONMappingException, with the path of the member that failed
// (JSONMappingException::Path): "Deserializer.ReadValue({0}, {1}) Parse
// Error!" for a value that does not convert (the node's compact text and the
// type's short name), "Deserializer.ReadValue type[...] unknown." for a value
// type the mapping does not read, a list, dictionary or record given a node of
// another kind (a string where an object belongs would otherwise read as
// defaults, and the next save would overwrite what was there), a NonNegative
// member given anything but a number of at least 0, a duplicate dictionary key,
// a node of the wrong class for a node member.

#include <string>
#include <string_view>

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/Tools.h"

namespace Kelvo::JSON
{

class Deserializer
{
public:
    // Parses the text (JSONNode::Parse) and reads it; null when the mapping
    // gives nothing (no document, or a JSON null).
    template <class T>
    static std::shared_ptr<T> Deserialize(std::string_view text)
    {
        return Deserialize<T>(JSONNode::Parse(text));
    }

    template <class T>
    static std::shared_ptr<T> Deserialize(const JSONNodePtr& tree)
    {
        std::shared_ptr<T> result;
        Read(tree, result);
        return result;
    }

    // Reads into `out`; false (and `out` at its null form) when the mapping
    // gives nothing.
    template <class T>
    static bool Read(const JSONNodePtr& node, T& out);

    // One value of a value kind (see the top of this file).
    template <class T>
    static T ReadValue(const JSONNodePtr& node);

    // The dictionary key of a member name.
    template <class K>
    static K ReadKey(std::string_view name);

    template <class T>
    static T ReadValueOf(const JSONNode& node);

private:
    [[noreturn]] static void ThrowParseError(std::string_view nodeText, std::string_view typeName);
    [[noreturn]] static void ThrowUnknownType(std::string_view typeName);
    [[noreturn]] static void ThrowDuplicateKey(std::string_view name, std::string_view typeName);
    [[noreturn]] static void ThrowWrongNode(const JSONNode& node, std::string_view typeName);
    [[noreturn]] static void ThrowWrongKind(const JSONNode& node, NodeType expected, std::string_view typeName);
    [[noreturn]] static void ThrowNegative(const JSONNode& node, std::string_view typeName);
    // A NonNegative member's node: a number of at least 0.
    static void CheckNonNegative(const JSONNode& node, std::string_view typeName)
    {
        if (node.Type() != NodeType::Number || node.AsDouble() < 0)
            ThrowNegative(node, typeName);
    }

    template <class T>
    static T Construct()
    {
        if constexpr (Tools::IsRecord<T>)
            return Access::Make<T>();
        else
            return T();
    }

    template <class T>
    static std::shared_ptr<T> MakeShared()
    {
        if constexpr (Tools::IsRecord<T>)
            return Access::MakeShared<T>();
        else
            return std::make_shared<T>();
    }

    template <class T>
    static void SetNull(T& out)
    {
        if constexpr (Tools::IsNullable<T> || Tools::IsNode<T>)
            out = T();
        else if constexpr (Tools::IsList<T> || Tools::IsDictionary<T>)
            out.clear();
        else
            out = Construct<T>();
    }

    // A member, list element or dictionary value: a value kind read as a value,
    // anything else through Read (nothing gives the null form).
    template <class T>
    static void ReadElement(const JSONNodePtr& node, T& out)
    {
        if constexpr (Tools::IsValue<T>())
            out = ReadValue<T>(node);
        else if (!Read(node, out))
            SetNull(out);
    }

    // Read into a target that is at its constructor defaults already (records
    // are filled in place instead of being built anew).
    template <class T>
    static bool ReadFresh(const JSONNodePtr& node, T& fresh)
    {
        if constexpr (Tools::IsRecord<T>)
        {
            if (node == nullptr || node->Type() == NodeType::Null)
                return false;
            FillRecord(*node, fresh);
            return true;
        }
        else
            return Read(node, fresh);
    }

    template <class T>
    static void FillRecord(const JSONNode& node, T& record);
};

template <class T>
T Deserializer::ReadValue(const JSONNodePtr& node)
{
    if constexpr (Detail::OptionalTraits<T>::value)
    {
        if (node == nullptr)
            return std::nullopt;
        return ReadValueOf<T>(*node);
    }
    else if constexpr (!Tools::IsPlainValue<T>)
        ThrowUnknownType(Tools::ShortName<T>());
    else
    {
        if (!node.get())
            ThrowParseError("", Tools::ShortName<T>());
        return ReadValueOf<T>(*node);
    }
}

template <class T>
T Deserializer::ReadValueOf(const JSONNode& node)
{
    if constexpr (Detail::OptionalTraits<T>::value)
    {
        if (node.Type() == NodeType::Null)
            return std::nullopt;
        return ReadValueOf<typename Detail::OptionalTraits<T>::Inner>(node);
    }
    else if constexpr (!Tools::IsPlainValue<T>)
        ThrowUnknownType(Tools::ShortName<T>());
    else
    {
        // A container is no value (a text would take its JSON text).
        if (node.Type() == NodeType::Object || node.Type() == NodeType::Array)
            ThrowParseError(node.ToString(), Tools::ShortName<T>());
        try
        {
            if constexpr (std::is_same_v<T, bool>)
                return node.AsBool();
            else if constexpr (std::is_same_v<T, float>)
                return node.AsFloat();
            else if constexpr (std::is_same_v<T, double>)
                return node.AsDouble();
            else if constexpr (std::is_same_v<T, std::string>)
                return node.AsString();
            else if constexpr (std::is_enum_v<T>)
            {
                static_assert(sizeof(std::underlying_type_t<T>) == 4, "mapped enumerations are 32-bit numbers");
                return static_cast<T>(node.AsInt());
            }
            else if constexpr (std::is_same_v<T, Engine::DateTime>)
                return Engine::DateTime(node.AsLong(), Engine::DateTimeKind::Utc);
            else if constexpr (sizeof(T) == 1)
                return static_cast<T>(node.AsByte());
            else if constexpr (sizeof(T) == 2)
            {
                if constexpr (std::is_signed_v<T>)
                    return static_cast<T>(node.AsShort());
                else
                    return static_cast<T>(node.AsUShort());
            }
            else if constexpr (sizeof(T) == 4)
            {
                if constexpr (std::is_signed_v<T>)
                    return static_cast<T>(node.AsInt());
                else
                    return static_cast<T>(node.AsUInt());
            }
            else
            {
                if constexpr (std::is_signed_v<T>)
                    return static_cast<T>(node.AsLong());
                else
                    return static_cast<T>(node.AsULong());
            }
        }
        catch (const std::exception&)
        {
            ThrowParseError(node.ToString(), Tools::ShortName<T>());
        }
    }
}

template <class K>
K Deserializer::ReadKey(std::string_view name)
{
    if constexpr (std::is_same_v<K, std::string>)
        return std::string(name);
    else
        return ReadValueOf<K>(JSONData(name));
}

template <class T>
bool Deserializer::Read(const JSONNodePtr& node, T& out)
{
    if (node == nullptr)
    {
        SetNull(out);
        return false;
    }
    if constexpr (Detail::OptionalTraits<T>::value || Detail::SharedTraits<T>::value ||
                  Detail::UniqueTraits<T>::value)
    {
        using Inner = typename std::remove_cvref_t<decltype(*out)>;
        if constexpr (Detail::OptionalTraits<T>::value && Tools::IsPlainValue<Inner>)
        {
            out = ReadValue<T>(node);
            return out.has_value();
        }
        else
        {
            if constexpr (Detail::OptionalTraits<T>::value)
                out = Construct<Inner>();
            else if constexpr (Detail::SharedTraits<T>::value)
                out = MakeShared<Inner>();
            else if constexpr (Tools::IsRecord<Inner>)
                out = Access::MakeUnique<Inner>();
            else
                out = std::make_unique<Inner>();
            if (!ReadFresh(node, *out))
            {
                out = T();
                return false;
            }
            return true;
        }
    }
    else if constexpr (Tools::IsNode<T>)
    {
        using N = typename Detail::NodeHandleTraits<T>::Node;
        if constexpr (std::is_same_v<N, JSONNode>)
            out = node;
        else
        {
            auto typed = std::dynamic_pointer_cast<N>(static_cast<const std::shared_ptr<JSONNode>&>(node));
            if (!typed)
                ThrowWrongNode(*node, Tools::ShortName<N>());
            out = typed;
        }
        return true;
    }
    else if constexpr (Tools::IsValue<T>())
    {
        // A value kind asked for directly is not read by this path.
        SetNull(out);
        return false;
    }
    else if constexpr (Tools::IsList<T>)
    {
        using E = typename T::value_type;
        out.clear();
        if (node->Type() != NodeType::Array)
        {
            if (node->Type() == NodeType::Null)
                return false;
            ThrowWrongKind(*node, NodeType::Array, Tools::ShortName<E>());
        }
        const auto& array = static_cast<const JSONArray&>(*node);
        out.reserve(static_cast<size_t>(array.Count()));
        size_t index = 0;
        for (const JSONNodePtr& element : array)
        {
            try
            {
                if constexpr (Tools::IsValue<E>())
                    out.push_back(ReadValue<E>(element));
                else
                {
                    out.push_back(Construct<E>());
                    if (!ReadFresh(element, out.back()))
                        SetNull(out.back());
                }
            }
            catch (JSONMappingException& e)
            {
                e.WithinIndex(index);
                throw;
            }
            ++index;
        }
        return true;
    }
    else if constexpr (Tools::IsDictionary<T>)
    {
        using K = typename Detail::DictionaryTraits<T>::Key;
        using V = typename Detail::DictionaryTraits<T>::Value;
        out.clear();
        if (node->Type() != NodeType::Object)
        {
            if (node->Type() == NodeType::Null)
                return false;
            ThrowWrongKind(*node, NodeType::Object, Tools::ShortName<V>());
        }
        for (const auto& [name, element] : static_cast<const JSONClass&>(*node))
        {
            try
            {
                K key = ReadKey<K>(name);
                V value = Construct<V>();
                ReadElement(element, value);
                if (!out.emplace(std::move(key), std::move(value)).second)
                    ThrowDuplicateKey(name, Tools::ShortName<K>());
            }
            catch (JSONMappingException& e)
            {
                e.Within(name);
                throw;
            }
        }
        return true;
    }
    else if constexpr (Tools::IsRecord<T>)
    {
        if (node->Type() == NodeType::Null)
        {
            out = Construct<T>();
            return false;
        }
        T record = Construct<T>();
        FillRecord(*node, record);
        out = std::move(record);
        return true;
    }
    else
    {
        static_assert(!Detail::StandardMapTraits<T>::value,
                      "a mapped dictionary is a Kelvo::JSON::Dictionary (insertion order), not a standard map");
        static_assert(!Access::InheritsDeclarationOnly<T>(),
                      "this class derives from a declared record: give it its own KELVO_RECORD_DERIVED");
        static_assert(Access::InheritsDeclarationOnly<T>(),
                      "not a mappable type: declare the record with KELVO_RECORD (see Record.h)");
        return false;
    }
}

template <class T>
void Deserializer::FillRecord(const JSONNode& node, T& record)
{
    if (node.Type() != NodeType::Object)
        ThrowWrongKind(node, NodeType::Object, Tools::ShortName<T>());
    {
        const auto& object = static_cast<const JSONClass&>(node);
        // Trees written by the Serializer hold the members in declaration order:
        // try the next member of the object first, look the key up otherwise.
        auto next = object.begin();
        const auto end = object.end();
        ForEachMember<T>([&](const auto& member) {
            using Member = std::remove_cvref_t<decltype(member)>;
            if constexpr (Member::reads)
            {
                JSONNodePtr found;
                const JSONNodePtr* child;
                if (next != end && next->name == member.key)
                {
                    child = &next->node;
                    ++next;
                }
                else
                {
                    found = object.GetIfPresent(member.key);
                    child = &found;
                }
                if (*child == nullptr)
                    return;
                try
                {
                    if constexpr (Member::nonNegative)
                        if (!Detail::OptionalTraits<typename Member::Type>::value ||
                            (*child)->Type() != NodeType::Null)
                            CheckNonNegative(**child, Tools::ShortName<typename Member::Type>());
                    if constexpr (Member::isField)
                        ReadElement(*child, member.Ref(record));
                    else
                    {
                        auto value = Construct<typename Member::Type>();
                        ReadElement(*child, value);
                        member.Set(record, std::move(value));
                    }
                }
                catch (JSONMappingException& e)
                {
                    e.Within(member.key);
                    throw;
                }
            }
        });
    }
    if constexpr (std::is_base_of_v<IFeedback, T>)
        static_cast<IFeedback&>(record).Deserialized();
}

} // namespace Kelvo::JSON
