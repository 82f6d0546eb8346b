/*
 * Converts between a value's stored text and its string, boolean, integer and float forms. The
 * typed reads and writes first pass through one check of the asked type against the value's own.
 * On a mismatch a read gives an empty value and a write leaves the text alone. Set and the generic
 * pair pick the typed method from a type, so they share its conversions. The type and the optional
 * text are the whole state, and changing the type alone does not convert the text.
 */
#include "foundation/json/JSONValue.h"

#include "platform/AsciiText.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace Kelvo::JSON
{

namespace
{

constexpr const char* GetWrongTypeMessage = "[{0}] Trying to get wrong type[{1}] where set type is [{2}].";
constexpr const char* SetWrongTypeMessage = "[{0}] Trying to set wrong type[{1}] where set type is [{2}].";
constexpr const char* SetGenericUnimplementedMessage = "{0}.SetGenericValue({1}) unimplemented!";
constexpr const char* GetGenericUnimplementedSuffix = ".GetGenericValue() unimplemented!";
constexpr const char* ToStringFormat = "{0} - {1}";
constexpr const char* TrueText = "True";
constexpr const char* FalseText = "False";

// Any text other than "true" is false, so "1" and "yes" read as false too.
bool ParseBoolean(std::string_view text)
{
    return Engine::Ascii::EqualsIgnoringCase(Engine::Ascii::Trim(text), TrueText);
}

int32_t ParseInt(std::string_view text)
{
    return Engine::Numbers::ParseInt32(text).value_or(0);
}

float ParseFloat(std::string_view text)
{
    return static_cast<float>(Engine::Numbers::ParseDouble(text).value_or(0.0));
}

// Used for the log message only. The empty alternative gets its own branch because it has no text
// to convert.
std::string GenericText(const JSONValueGeneric& value)
{
    using Engine::ToText;
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return "";
            else
                return ToText(v);
        },
        value);
}

} // namespace

std::string ToText(JSONValueType type)
{
    switch (type)
    {
    case JSONValueType::String:
        return "String";
    case JSONValueType::Boolean:
        return "Boolean";
    case JSONValueType::Int:
        return "Int";
    case JSONValueType::Float:
        return "Float";
    }
    // Reached for a number outside the enumerators, which a cast can produce: 7 gives "7".
    return std::to_string(static_cast<int32_t>(type));
}

// The caller must act on the result: false means it must neither parse nor replace the text.
bool JSONValue::Check(JSONValueType asked, bool write) const
{
    if (asked == type)
        return true;
    Engine::Log::Error(
        Engine::Format(write ? SetWrongTypeMessage : GetWrongTypeMessage, ClassName, ToText(asked), ToText(type)));
    return false;
}

std::string JSONValue::AsString() const
{
    if (!Check(JSONValueType::String, false))
        return {};
    return rowValue.value_or(std::string());
}

void JSONValue::SetAsString(std::string_view value)
{
    if (Check(JSONValueType::String, true))
        rowValue = std::string(value);
}

bool JSONValue::AsBoolean() const
{
    if (!Check(JSONValueType::Boolean, false))
        return false;
    // The text may predate a SetType call, so it can be missing or not boolean at all; both read
    // as false.
    return rowValue && ParseBoolean(*rowValue);
}

void JSONValue::SetAsBoolean(bool value)
{
    if (Check(JSONValueType::Boolean, true))
        rowValue = value ? TrueText : FalseText;
}

int32_t JSONValue::AsInt() const
{
    if (!Check(JSONValueType::Int, false))
        return 0;
    return rowValue ? ParseInt(*rowValue) : 0;
}

void JSONValue::SetAsInt(int32_t value)
{
    if (Check(JSONValueType::Int, true))
        rowValue = std::to_string(value);
}

float JSONValue::AsFloat() const
{
    if (!Check(JSONValueType::Float, false))
        return 0.0f;
    return rowValue ? ParseFloat(*rowValue) : 0.0f;
}

void JSONValue::SetAsFloat(float value)
{
    if (Check(JSONValueType::Float, true))
        rowValue = Engine::Numbers::General(value);
}

void JSONValue::Set(JSONValueType newType, std::string_view text)
{
    // Must come before the switch, because the typed writes below compare against this member and
    // would refuse the new type.
    type = newType;
    switch (newType)
    {
    case JSONValueType::String:
        rowValue = std::string(text);
        break;
    case JSONValueType::Boolean:
        SetAsBoolean(ParseBoolean(text));
        break;
    case JSONValueType::Int:
        // Parsing and writing back normalises the text: "abc" is stored as "0", not kept.
        SetAsInt(ParseInt(text));
        break;
    case JSONValueType::Float:
        SetAsFloat(ParseFloat(text));
        break;
    }
}

void JSONValue::SetGenericValue(const JSONValueGeneric& value)
{
    switch (type)
    {
    case JSONValueType::String:
        // Only String accepts the empty alternative, which clears the text. For the other types
        // std::get throws on it before anything is stored.
        if (std::holds_alternative<std::monostate>(value))
            rowValue.reset();
        else
            SetAsString(std::get<std::string>(value));
        return;
    case JSONValueType::Boolean:
        SetAsBoolean(std::get<bool>(value));
        return;
    case JSONValueType::Int:
        SetAsInt(std::get<int32_t>(value));
        return;
    case JSONValueType::Float:
        SetAsFloat(std::get<float>(value));
        return;
    }
    Engine::Log::Error(Engine::Format(SetGenericUnimplementedMessage, ClassName, GenericText(value)));
}

JSONValueGeneric JSONValue::GetGenericValue() const
{
    switch (type)
    {
    case JSONValueType::String:
        // Keeps missing text apart from empty text, which AsString would merge. The other types
        // have no such case: an unset Int gives 0.
        if (!rowValue)
            return std::monostate();
        return AsString();
    case JSONValueType::Boolean:
        return AsBoolean();
    case JSONValueType::Int:
        return AsInt();
    case JSONValueType::Float:
        return AsFloat();
    }
    Engine::Log::Error(std::string(ClassName) + GetGenericUnimplementedSuffix);
    return std::monostate();
}

std::string JSONValue::ToString() const
{
    // Reads the text directly, so it works for each type without logging; an unset Int gives "Int
    // - ".
    return Engine::Format(ToStringFormat, ToText(type), rowValue.value_or(std::string()));
}

} // namespace Kelvo::JSON
