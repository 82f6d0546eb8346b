#pragma once
// A typed value kept as text: the authored values of synergies and the custom
// projectile parameters of skills. The text is the stored form; the typed
// reads and writes convert it. Asking for a type other than the value's own
// changes nothing, returns the empty value of that kind and logs an error.
//
// Number text is invariant ('.' decimal point) in every direction, whatever
// the device's number format: the text is content data, and reading "1.5" as
// fifteen on a device with a ',' decimal separator would change the game.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/json/Record.h"

namespace Kelvo::JSON
{

enum class JSONValueType : int32_t
{
    String = 0,
    Boolean = 1,
    Int = 2,
    Float = 3,
};

std::string ToText(JSONValueType type);

// The general form of a JSONValue's value: none, text, bool, int or float.
using JSONValueGeneric = std::variant<std::monostate, std::string, bool, int32_t, float>;

class JSONValue
{
public:
    static constexpr std::string_view ClassName = "JSONValue";

    // Type String, no text.
    JSONValue() = default;
    explicit JSONValue(JSONValueType type) : type(type) {}

    JSONValueType Type() const { return type; }
    // Does not touch the text.
    void SetType(JSONValueType value) { type = value; }
    // The stored text; none until set.
    const std::optional<std::string>& RowValue() const { return rowValue; }

    // The text (empty while none is stored).
    std::string AsString() const;
    void SetAsString(std::string_view value);
    // "True" / "False" in any letter case; false for other text.
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    // A decimal integer with optional sign and white space; 0 for other text.
    int32_t AsInt() const;
    void SetAsInt(int32_t value);
    // A real number; 0 for other text. Written with 7 significant digits.
    float AsFloat() const;
    void SetAsFloat(float value);

    // Sets the type, then stores the text converted to it (String as it is;
    // Boolean, Int and Float parsed, with false / 0 when it does not parse).
    void Set(JSONValueType newType, std::string_view text);

    // Through the typed write of the current type; a value of another kind
    // throws std::bad_variant_access (a cast error, not a conversion).
    void SetGenericValue(const JSONValueGeneric& value);
    // Through the typed read of the current type (none for String without text).
    JSONValueGeneric GetGenericValue() const;

    // "Float - 1.5": the type's name and the text.
    std::string ToString() const;

private:
    JSONValueType type = JSONValueType::String;
    std::optional<std::string> rowValue;

    bool Check(JSONValueType asked, bool write) const;

    KELVO_RECORD(JSONValue, KELVO_FIELD(type, Private, KeyName()), KELVO_FIELD(rowValue, Private, KeyName()))
};

} // namespace Kelvo::JSON
