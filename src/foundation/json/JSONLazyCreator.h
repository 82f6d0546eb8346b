#pragma once
// The placeholder read for a missing member or an out-of-range array position.
// It reads as missing (equal to null, AsString ""), and creates the member in
// the container that produced it only when something is written through it,
// building missing levels from the innermost write outwards. Once it has
// attached a node it is spent; writing through it again raises.
//
// Reads of AsInt, AsFloat, AsDouble, AsBool attach a default of that kind and
// return it; AsArray / AsObject attach and return a new empty container. Other
// numeric reads raise and attach nothing.

#include <optional>

#include "foundation/json/JSONNode.h"

namespace Kelvo::JSON
{

class JSONLazyCreator : public JSONNode
{
public:
    using JSONNode::Add;

    // Bound to `container`; `name` is the missing member's name, none for positions.
    explicit JSONLazyCreator(JSONNodePtr container, std::optional<std::string> name = std::nullopt);

    bool IsPlaceholder() const override { return true; }
    // True once it has attached a node.
    bool IsSpent() const { return container.get() == nullptr; }

    void Add(std::string_view name, JSONNodePtr node) override;
    void Add(JSONNodePtr node) override;
    JSONNodePtr At(int index) const override;
    void SetAt(int index, JSONNodePtr node) override;
    JSONNodePtr Get(std::string_view name) const override;
    void Set(std::string_view name, JSONNodePtr node) override;

    // Writes through a placeholder attach a node holding the value.
    void SetAsString(std::string_view value) override;
    int32_t AsInt() const override;
    void SetAsInt(int32_t value) override;
    void SetAsLong(int64_t value) override;
    void SetAsULong(uint64_t value) override;
    float AsFloat() const override;
    void SetAsFloat(float value) override;
    double AsDouble() const override;
    void SetAsDouble(double value) override;
    void SetAsDecimal(Decimal value) override;
    bool AsBool() const override;
    void SetAsBool(bool value) override;
    JSONArrayPtr AsArray() const override;
    JSONClassPtr AsObject() const override;

private:
    mutable JSONNodePtr container;
    std::optional<std::string> name;

    void Attach(JSONNodePtr node) const;
};

} // namespace Kelvo::JSON
