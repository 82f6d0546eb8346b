#pragma once
// Text tests and parsers used by content values, version texts and localised
// formats. The As... parsers throw Kelvo::FormatError for text that does not parse;
// the Is... tests never throw.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kelvo
{

struct StringHelper
{
    // True for null or "".
    static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
    static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
    static bool IsNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

    // Number of occurrences of c; 0 for empty text.
    static int32_t FindAll(std::string_view str, char c);

    // A 32-bit integer: optional surrounding blanks, an optional leading sign ('+',
    // '-' or the current locale's negative sign), decimal digits only.
    static bool IsInt(std::string_view text);
    static int32_t AsInt(std::string_view text);
    static std::optional<int32_t> TryParseInt(std::string_view text);

    // "True" or "False" in any case, surrounding blanks allowed.
    static bool IsBool(std::string_view text);
    static bool AsBool(std::string_view text);

    // A single real in the invariant format, any number style: surrounding blanks,
    // a leading or trailing sign or parentheses for negative, ',' thousands
    // separators, '.' decimal point, exponent, the invariant currency sign,
    // "NaN"/"Infinity" in any case. Too large a value gives +-Infinity.
    static float AsFloat(std::string_view text);
    static std::optional<float> TryParseFloat(std::string_view text);

    // How many of the numbered placeholders "{0}", "{1}", ... are present, counting
    // from 0 and stopping at the first missing one or at max; 0 for texts shorter than 3.
    static int32_t FindAllParamSlots(std::string_view str, int32_t max);
};

} // namespace Kelvo
