#pragma once
// Entry points of the record mapping that the rest of the game uses: the tree
// of a record, and a deep copy made by mapping a record to a tree and back.

#include "foundation/json/Deserializer.h"
#include "foundation/json/Serializer.h"

namespace Kelvo::JSON
{

class Utils
{
public:
    // Serializer::Serialize.
    template <class T>
    static JSONNodePtr Serialize(const T& value)
    {
        return Serializer::Serialize(value);
    }

    // A deep copy through the tree only (no text), by every rule of the
    // mapping: members that are not mapped come back at their constructor
    // defaults, nested records and lists are new, JSON nodes held by the record
    // are shared. Null in, null out.
    template <class T>
    static std::shared_ptr<T> Clone(const std::shared_ptr<T>& value)
    {
        return Deserializer::Deserialize<T>(Serialize(value));
    }
    template <class T>
    static std::shared_ptr<T> Clone(const std::shared_ptr<const T>& value)
    {
        return Deserializer::Deserialize<T>(Serialize(value));
    }
    // The same for a record held by value.
    template <class T>
    static T Clone(const T& value)
    {
        T copy = [] {
            if constexpr (Tools::IsRecord<T>)
                return Access::Make<T>();
            else
                return T();
        }();
        Deserializer::Read(Serialize(value), copy);
        return copy;
    }
};

} // namespace Kelvo::JSON
