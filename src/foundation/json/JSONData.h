#pragma once
// A scalar node: null, bool, an integer of one of the eight widths, a single
// or double real, a decimal, or text. The stored kind decides the written text
// (single reals with 7 significant digits, doubles with 15, decimals with their
// scale) and every read converts from it (see the As* operations).

#include <optional>

#include "foundation/json/JSONNode.h"
#include "foundation/json/NodePool.h"

namespace Kelvo::JSON
{

class JSONData : public JSONNode
{
public:
    // Holds null.
    JSONData() = default;
    explicit JSONData(std::string value) : value(std::move(value)) {}
    explicit JSONData(std::string_view value) : value(std::string(value)) {}
    explicit JSONData(const char* value) : value(std::string(value ? value : "")) {}
    explicit JSONData(JSONScalar value) : value(std::move(value)) {}
    explicit JSONData(float value) : value(value) {}
    explicit JSONData(double value) : value(value) {}
    explicit JSONData(Decimal value) : value(value) {}
    explicit JSONData(bool value) : value(value) {}
    explicit JSONData(int32_t value) : value(value) {}
    explicit JSONData(int64_t value) : value(value) {}
    explicit JSONData(uint64_t value) : value(value) {}

    // A new node of the argument's kind: `JSONData::Make(5)`, `JSONData::Make("x")`.
    template <class V>
    static JSONDataPtr Make(V&& v)
    {
        return Detail::MakeNode<JSONData>(std::forward<V>(v));
    }

    // Null for the stored null, String, Number for the numeric kinds, Bool;
    // Unknown for the other kinds.
    NodeType Type() const override;

    JSONScalar Value() const override { return value; }
    const JSONScalar& StoredValue() const { return value; }
    // Stores the value and drops the cached text.
    void SetValue(JSONScalar v) override;

    // The default text of the value: the text itself, "True"/"False", integers
    // in decimal, reals in the general format, decimals with their scale. The
    // text is always invariant ('.' point, '-' sign), whatever the user's number
    // format: stored and mapped texts (a number read into a text field, a
    // language table entry) must not change with the device. Texts shown to the
    // player are formatted by the display helpers. The stored null raises.
    std::string AsString() const override;

    // Integer reads: null 0, bool 1/0, integers converted, reals rounded half to
    // even, text parsed as a decimal integer (white space and a sign allowed, in
    // the user's number format). Bad text raises JSONFormatException, a value
    // outside the kind's range JSONOverflowException.
    uint8_t AsByte() const override;
    int16_t AsShort() const override;
    uint16_t AsUShort() const override;
    int32_t AsInt() const override;
    uint32_t AsUInt() const override;
    int64_t AsLong() const override;
    uint64_t AsULong() const override;
    // Real reads: null 0, bool 1/0, numbers converted, text parsed in the
    // invariant format ('.' point, ',' groups, exponent); bad text raises.
    float AsFloat() const override;
    double AsDouble() const override;
    Decimal AsDecimal() const override;
    // Null false, numbers true when not zero, text "true"/"false" in any case
    // (white space allowed); other text raises.
    bool AsBool() const override;

    void Stringify(std::string& builder, bool pretty, int indent) const override;

private:
    JSONScalar value;
    mutable std::unique_ptr<std::string> text; // cached AsString of a non-text value

    template <class T>
    T ReadInteger(const char* what) const;
    double ReadReal(const char* what) const;
};

} // namespace Kelvo::JSON
