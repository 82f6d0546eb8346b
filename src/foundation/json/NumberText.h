#pragma once
// Number text shared by the tree and the parser (library-internal).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kelvo::JSON::NumberText
{

// Appends the invariant general format with `precision` significant digits
// ("0.1", "1.234568E+07", "1E-05", "NaN", "-Infinity").
void AppendGeneral(std::string& builder, double value, int precision);
// A real as document text: the general format for finite values; not-a-number
// and the infinities, which bare would make the text unreadable to strict JSON
// readers, as the quoted texts "NaN", "Infinity" and "-Infinity" (which read
// back as text whose real value is the same).
void AppendDocumentReal(std::string& builder, double value, int precision);
void AppendInteger(std::string& builder, int64_t value);
void AppendUnsigned(std::string& builder, uint64_t value);

// The same written at `to`, which has room for MaxWritten bytes; the end of
// what was written is returned. WriteDocumentReal takes precision 7 or 15.
constexpr size_t MaxWritten = 48;
char* WriteDocumentReal(char* to, double value, int precision);
char* WriteInteger(char* to, int64_t value);
char* WriteUnsigned(char* to, uint64_t value);

enum class Status
{
    Ok,
    Format,
    Overflow,
};

// A decimal integer with optional surrounding white space and a leading sign
// ("+" or the given negative sign). The magnitude saturates; `overflow` is set
// when it does not fit 64 bits.
struct IntegerText
{
    Status status = Status::Format;
    bool negative = false;
    uint64_t magnitude = 0;
};
IntegerText ParseInteger(std::string_view text, std::string_view negativeSign);

// An invariant real: white space, sign, digits with ',' groups in the integer
// part, '.' fraction, exponent; "NaN", "Infinity", "-Infinity" in any case.
// Whether a value is beyond the range or rounds to 0 is decided by its
// magnitude, not by the sign of its written exponent: values too large for a
// double are Overflow, ones too small become 0.
struct RealText
{
    Status status = Status::Format;
    double value = 0;
};
RealText ParseReal(std::string_view text);
// The same, rounded once to a single real; Overflow beyond the single range.
struct SingleText
{
    Status status = Status::Format;
    float value = 0;
};
SingleText ParseSingle(std::string_view text);

// Unicode white space as text trimming knows it, at the start of `text`:
// the length in bytes of that character, or 0.
size_t WhiteSpaceAt(std::string_view text, size_t pos);
size_t WhiteSpaceBefore(std::string_view text, size_t end);

} // namespace Kelvo::JSON::NumberText
