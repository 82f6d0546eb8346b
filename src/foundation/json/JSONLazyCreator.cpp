/*
 * Stands in for a missing node and turns the first write into real nodes. Get and At return a
 * further placeholder whose container is this one, so a chain of reads builds a chain of
 * placeholders and changes no document. A write at the end calls Attach, which adds to its
 * container; if that is a placeholder too, its Add wraps the node in a new object or array and
 * attaches that one level up.
 */
#include "foundation/json/NodePool.h"
#include "foundation/json/JSONLazyCreator.h"

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"

namespace Kelvo::JSON
{

JSONLazyCreator::JSONLazyCreator(JSONNodePtr container_, std::optional<std::string> name_)
    : container(std::move(container_)), name(std::move(name_))
{
}

// For ["a"]["b"] on an empty root, attaching 5 to the inner placeholder calls Add("b", 5) on the
// outer one, which builds an object holding b and adds it to the root as "a".
void JSONLazyCreator::Attach(JSONNodePtr node) const
{
    // A placeholder container compares equal to null, so test the pointer itself.
    if (container.get() == nullptr)
        throw JSONInvalidOperationException("JSON: write through a placeholder that has already created its member");
    JSONNodePtr target = container;
    if (name)
        target->Add(*name, std::move(node));
    else
        target->Add(std::move(node));
    // Cleared only after Add has returned: if Add throws, this placeholder is not spent.
    container = nullptr;
}

void JSONLazyCreator::Add(std::string_view memberName, JSONNodePtr node)
{
    auto obj = Detail::MakeNode<JSONClass>();
    obj->Add(memberName, std::move(node));
    Attach(obj);
}

void JSONLazyCreator::Add(JSONNodePtr node)
{
    auto arr = Detail::MakeNode<JSONArray>();
    arr->Add(std::move(node));
    Attach(arr);
}

// The position is not recorded; a write through the result appends to its container.
JSONNodePtr JSONLazyCreator::At(int) const { return Detail::MakeNode<JSONLazyCreator>(Self()); }

void JSONLazyCreator::SetAt(int, JSONNodePtr node)
{
    // The index is ignored: the node becomes the first element of a new array, even for SetAt(3,
    // node).
    auto arr = Detail::MakeNode<JSONArray>();
    arr->Add(std::move(node));
    Attach(arr);
}

JSONNodePtr JSONLazyCreator::Get(std::string_view memberName) const
{
    return Detail::MakeNode<JSONLazyCreator>(Self(), std::string(memberName));
}

void JSONLazyCreator::Set(std::string_view memberName, JSONNodePtr node)
{
    auto obj = Detail::MakeNode<JSONClass>();
    obj->Add(memberName, std::move(node));
    Attach(obj);
}

void JSONLazyCreator::SetAsString(std::string_view value) { Attach(Detail::MakeNode<JSONData>(std::string(value))); }

// A read that writes: it is const, yet it attaches a zero, hence the mutable container. A second
// AsInt on the same placeholder throws, since the first has spent it.
int32_t JSONLazyCreator::AsInt() const
{
    Attach(Detail::MakeNode<JSONData>(int32_t(0)));
    return 0;
}
void JSONLazyCreator::SetAsInt(int32_t value) { Attach(Detail::MakeNode<JSONData>(value)); }
void JSONLazyCreator::SetAsLong(int64_t value) { Attach(Detail::MakeNode<JSONData>(value)); }
void JSONLazyCreator::SetAsULong(uint64_t value) { Attach(Detail::MakeNode<JSONData>(value)); }

float JSONLazyCreator::AsFloat() const
{
    Attach(Detail::MakeNode<JSONData>(0.0f));
    return 0;
}
void JSONLazyCreator::SetAsFloat(float value) { Attach(Detail::MakeNode<JSONData>(value)); }

double JSONLazyCreator::AsDouble() const
{
    Attach(Detail::MakeNode<JSONData>(0.0));
    return 0;
}
void JSONLazyCreator::SetAsDouble(double value) { Attach(Detail::MakeNode<JSONData>(value)); }
void JSONLazyCreator::SetAsDecimal(Decimal value) { Attach(Detail::MakeNode<JSONData>(value)); }

bool JSONLazyCreator::AsBool() const
{
    Attach(Detail::MakeNode<JSONData>(false));
    return false;
}
void JSONLazyCreator::SetAsBool(bool value) { Attach(Detail::MakeNode<JSONData>(value)); }

JSONArrayPtr JSONLazyCreator::AsArray() const
{
    // The caller gets the same array that was attached, so it can be filled afterwards.
    auto arr = Detail::MakeNode<JSONArray>();
    Attach(arr);
    return arr;
}

JSONClassPtr JSONLazyCreator::AsObject() const
{
    auto obj = Detail::MakeNode<JSONClass>();
    Attach(obj);
    return obj;
}

} // namespace Kelvo::JSON
