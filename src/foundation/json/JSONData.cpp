/*
 * Converts the one stored JSONScalar to the type a caller asks for, and writes it out as document
 * text. Each conversion visits the stored alternative. Integer reads other than of null and bool
 * pass through FromReal or CheckedInteger, which throw when the value does not fit instead of
 * wrapping; AsDouble and most of AsFloat share ReadReal. AsString keeps the text it built for a
 * non-text value, and SetValue drops it, so the value must not be changed behind SetValue's back.
 * The what argument carried through the helpers only names the calling read in the error message.
 */
#include "foundation/json/JSONData.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "foundation/json/NumberText.h"
#include "platform/Numbers.h"

namespace Kelvo::JSON
{

namespace
{

// Merges a set of lambdas into one callable for std::visit by inheriting from each and exposing
// every operator().
template <class... F>
struct Overloaded : F...
{
    using F::operator()...;
};
// Deduces the base list from the lambdas passed in braces, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

[[noreturn]] void ThrowOverflow(const char* what)
{
    throw JSONOverflowException(std::string("JSON: value out of range for ") + what);
}

[[noreturn]] void ThrowFormat(const char* what, std::string_view text)
{
    throw JSONFormatException(std::string("JSON: text is not valid for ") + what + ": \"" + std::string(text) + "\"");
}

[[noreturn]] void ThrowNoConversion(const char* what)
{
    throw JSONInvalidOperationException(std::string("JSON: no conversion of this value for ") + what);
}

// Appends one code point as one to four UTF-8 bytes: the lead byte carries the length mark and the
// top bits, each following byte six more bits. U+20AC takes the three-byte branch and gives E2 82
// AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Builds a T from a sign and a magnitude, the form in which a parsed integer arrives. Keeping them
// apart lets the full ranges of both int64_t and uint64_t pass through one function.
template <class T>
T CheckedInteger(bool negative, uint64_t magnitude, const char* what)
{
    if (negative)
    {
        if constexpr (std::is_unsigned_v<T>)
        {
            // Minus zero is still zero, so "-0" is readable as an unsigned kind; any other
            // negative is out of range.
            if (magnitude != 0)
                ThrowOverflow(what);
            return 0;
        }
        else
        {
            if (magnitude == 0)
                return 0;
            // The negative side reaches one further than the positive: for int16_t the limit is
            // 32767 + 1 = 32768.
            uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1;
            if (magnitude > limit)
                ThrowOverflow(what);
            // Subtracts in two steps so that the lowest value never exists as a positive int64_t.
            // For int16_t and magnitude 32768 this is 0 - 32767 - 1 = -32768; the same steps reach
            // the int64_t minimum without overflow.
            return static_cast<T>(0 - static_cast<int64_t>(magnitude - 1) - 1);
        }
    }
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        ThrowOverflow(what);
    return static_cast<T>(magnitude);
}

// Splits an integer of any width into sign and magnitude and lets CheckedInteger test it against
// T.
template <class T, class S>
T FromInteger(S v, const char* what)
{
    if constexpr (std::is_signed_v<S>)
    {
        // Adding 1 before negating keeps the int64_t minimum representable; the 1 is given back in
        // unsigned arithmetic. For -128: -(-127) = 127, then 128.
        if (v < 0)
            return CheckedInteger<T>(true, static_cast<uint64_t>(-(static_cast<int64_t>(v) + 1)) + 1, what);
    }
    return CheckedInteger<T>(false, static_cast<uint64_t>(v), what);
}

template <class T>
T FromReal(double v, const char* what)
{
    double r = Engine::Numbers::RoundHalfEven(v);
    if (std::isnan(r))
        ThrowOverflow(what);
    // Bounds as exact doubles: [min, max + 1).
    double low = static_cast<double>(std::numeric_limits<T>::min());
    // The maximum of a 64-bit kind has no exact double, so the exclusive bound max + 1, a power of
    // two, is built instead. For uint8_t: 2 * (127 + 1) = 256; for signed kinds it is the negated
    // minimum.
    double high = std::is_signed_v<T> ? -low : 2.0 * (static_cast<double>(std::numeric_limits<T>::max() / 2) + 1);
    if constexpr (std::is_unsigned_v<T>)
        low = 0;
    // The test must come before the cast, because converting an out-of-range double to an integer
    // is undefined behaviour. Infinities fail here too.
    if (!(r >= low && r < high))
        ThrowOverflow(what);
    return static_cast<T>(r);
}

} // namespace

NodeType JSONData::Type() const
{
    // The case numbers are positions in JSONScalar's list of alternatives. Inserting or reordering
    // an alternative there changes this mapping without any compile error.
    switch (value.index())
    {
    case 0: return NodeType::Null;
    case 1: return NodeType::Bool;
    case 12: return NodeType::String;
    case 13:
    case 14: return NodeType::Unknown;
    default: return NodeType::Number;
    }
}

void JSONData::SetValue(JSONScalar v)
{
    // The cached text belongs to the old value; left in place, AsString would go on returning it.
    text.reset();
    value = std::move(v);
}

std::string JSONData::AsString() const
{
    // Stored text is returned directly and never enters the cache.
    if (auto* s = std::get_if<std::string>(&value))
        return *s;
    if (text)
        return *text;
    // The auto lambda receives the integer kinds only. For the other kinds a lambda naming the
    // exact type wins over the template, so a new alternative without its own lambda would land in
    // the integer code. A stored null throws out of the visit and leaves the cache empty.
    std::string out = std::visit(
        Overloaded{
            [](std::monostate) -> std::string
            { throw JSONInvalidOperationException("JSON: AsString of a null value"); },
            [](bool b) -> std::string { return b ? "True" : "False"; },
            [](float f) { return Engine::Numbers::General(static_cast<double>(f), 7); },
            [](double d) { return Engine::Numbers::General(d, 15); },
            [](const Decimal& d) { return d.ToString(); },
            [](const std::string& s) { return s; },
            [](char32_t c)
            {
                std::string s;
                AppendUtf8(s, c);
                return s;
            },
            [](auto i)
            {
                std::string s;
                if constexpr (std::is_signed_v<decltype(i)>)
                    NumberText::AppendInteger(s, i);
                else
                    NumberText::AppendUnsigned(s, i);
                return s;
            },
        },
        value);
    // Filled from a const method, which is why the member is mutable.
    text = std::make_unique<std::string>(out);
    return out;
}

// Shared body of the integer reads. Each source kind is first brought to a double or a 64-bit
// integer and then narrowed to T with a range check.
template <class T>
T JSONData::ReadInteger(const char* what) const
{
    return std::visit(
        Overloaded{
            [](std::monostate) -> T { return 0; },
            [](bool b) -> T { return b ? 1 : 0; },
            [what](float f) -> T { return FromReal<T>(static_cast<double>(f), what); },
            [what](double d) -> T { return FromReal<T>(d, what); },
            [what](const Decimal& d) -> T
            {
                // A negative decimal goes through int64_t and the others through uint64_t, so
                // values above the int64_t maximum still reach AsULong.
                if (d.IsNegative())
                {
                    auto v = d.ToInt64();
                    if (!v)
                        ThrowOverflow(what);
                    return FromInteger<T>(*v, what);
                }
                auto v = d.ToUInt64();
                if (!v)
                    ThrowOverflow(what);
                return FromInteger<T>(*v, what);
            },
            [what](const std::string& s) -> T
            {
                // The minus sign comes from the current locale, unlike the text AsString produces,
                // which is invariant.
                auto r = NumberText::ParseInteger(s, Engine::Numbers::CurrentLocale().negativeSign);
                if (r.status == NumberText::Status::Format)
                    ThrowFormat(what, s);
                if (r.status == NumberText::Status::Overflow)
                    ThrowOverflow(what);
                // The parser's own overflow status concerns its 64-bit magnitude; the range of T
                // is checked here. "300" parses well but throws for AsByte.
                return CheckedInteger<T>(r.negative, r.magnitude, what);
            },
            [what](char32_t c) -> T { return FromInteger<T>(static_cast<uint32_t>(c), what); },
            [what](auto i) -> T { return FromInteger<T>(i, what); },
        },
        value);
}

// Shared body of the real reads. Large 64-bit integers may lose low digits in the double, and a
// stored character has no real value, so it throws.
double JSONData::ReadReal(const char* what) const
{
    return std::visit(
        Overloaded{
            [](std::monostate) -> double { return 0; },
            [](bool b) -> double { return b ? 1 : 0; },
            [](float f) -> double { return f; },
            [](double d) -> double { return d; },
            [](const Decimal& d) -> double { return d.ToDouble(); },
            [what](const std::string& s) -> double
            {
                auto r = NumberText::ParseReal(s);
                if (r.status == NumberText::Status::Format)
                    ThrowFormat(what, s);
                if (r.status == NumberText::Status::Overflow)
                    ThrowOverflow(what);
                return r.value;
            },
            [what](char32_t) -> double { ThrowNoConversion(what); },
            [](auto i) -> double { return static_cast<double>(i); },
        },
        value);
}

uint8_t JSONData::AsByte() const { return ReadInteger<uint8_t>("AsByte"); }
int16_t JSONData::AsShort() const { return ReadInteger<int16_t>("AsShort"); }
uint16_t JSONData::AsUShort() const { return ReadInteger<uint16_t>("AsUShort"); }
int32_t JSONData::AsInt() const
{
    // Returns a stored int32_t without the visit; the result is the same as from ReadInteger.
    if (auto* i = std::get_if<int32_t>(&value))
        return *i;
    return ReadInteger<int32_t>("AsInt");
}
uint32_t JSONData::AsUInt() const { return ReadInteger<uint32_t>("AsUInt"); }
int64_t JSONData::AsLong() const { return ReadInteger<int64_t>("AsLong"); }
uint64_t JSONData::AsULong() const { return ReadInteger<uint64_t>("AsULong"); }

float JSONData::AsFloat() const
{
    if (auto* f = std::get_if<float>(&value))
        return *f;
    // Text has its own single-precision parser here, so it is not read as a double and then
    // narrowed by the cast below.
    if (auto* s = std::get_if<std::string>(&value))
    {
        auto r = NumberText::ParseSingle(*s);
        if (r.status == NumberText::Status::Format)
            ThrowFormat("AsFloat", *s);
        if (r.status == NumberText::Status::Overflow)
            ThrowOverflow("AsFloat");
        return r.value;
    }
    return static_cast<float>(ReadReal("AsFloat"));
}

double JSONData::AsDouble() const { return ReadReal("AsDouble"); }

Decimal JSONData::AsDecimal() const
{
    return std::visit(
        Overloaded{
            [](std::monostate) { return Decimal(); },
            [](bool b) { return Decimal(b ? 1 : 0); },
            [](float f)
            {
                // Limiting a float to 7 digits drops the noise of its binary form: 0.1f widened to
                // double is about 0.100000001490116, but becomes the decimal 0.1. Doubles get 15
                // digits for the same reason.
                auto d = Decimal::FromDouble(static_cast<double>(f), 7);
                if (!d)
                    ThrowOverflow("AsDecimal");
                return *d;
            },
            [](double v)
            {
                auto d = Decimal::FromDouble(v, 15);
                if (!d)
                    ThrowOverflow("AsDecimal");
                return *d;
            },
            [](const Decimal& d) { return d; },
            [](const std::string& s)
            {
                auto d = Decimal::Parse(s);
                if (!d)
                    ThrowFormat("AsDecimal", s);
                return *d;
            },
            [](char32_t) -> Decimal { ThrowNoConversion("AsDecimal"); },
            [](uint64_t u) { return Decimal::FromUInt64(u); },
            [](auto i) { return Decimal(static_cast<int64_t>(i)); },
        },
        value);
}

// Numbers are compared with zero, so NaN reads as true. Text must be one of the two words: "1"
// throws a format error instead of reading as true.
bool JSONData::AsBool() const
{
    return std::visit(
        Overloaded{
            [](std::monostate) { return false; },
            [](bool b) { return b; },
            [](float f) { return f != 0; },
            [](double d) { return d != 0; },
            [](const Decimal& d) { return !d.IsZero(); },
            [](const std::string& s)
            {
                std::string_view t = s;
                // Trims spaces, the control characters from tab to carriage return, and NUL, at
                // both ends.
                auto trim = [](char c) { return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r'); };
                while (!t.empty() && trim(t.front()))
                    t.remove_prefix(1);
                while (!t.empty() && trim(t.back()))
                    t.remove_suffix(1);
                // Compares without regard to case by lowering the stored text only, so the word
                // passed in must be lower case. "  TRUE\n" is trimmed to "TRUE" and matches
                // "true".
                auto is = [&](std::string_view w)
                {
                    if (t.size() != w.size())
                        return false;
                    for (size_t i = 0; i < w.size(); ++i)
                        if (std::tolower(static_cast<unsigned char>(t[i])) != w[i])
                            return false;
                    return true;
                };
                if (is("true"))
                    return true;
                if (is("false"))
                    return false;
                ThrowFormat("AsBool", s);
            },
            [](char32_t) -> bool { ThrowNoConversion("AsBool"); },
            [](auto i) { return i != 0; },
        },
        value);
}

// Writes the value on one line, so the pretty flag and the indent are not used. Unlike AsString it
// writes null instead of throwing, spells booleans in lower case, quotes and escapes text, and
// neither reads nor fills the cache.
void JSONData::Stringify(std::string& builder, bool, int) const
{
    std::visit(
        Overloaded{
            [&](std::monostate) { builder += stringNull; },
            [&](bool b) { builder += b ? "true" : "false"; },
            [&](const std::string& s)
            {
                builder += '"';
                Escape(s, builder);
                builder += '"';
            },
            [&](float f) { NumberText::AppendDocumentReal(builder, static_cast<double>(f), 7); },
            [&](double d) { NumberText::AppendDocumentReal(builder, d, 15); },
            [&](const Decimal& d) { builder += d.ToString(); },
            [&](char32_t c) { AppendUtf8(builder, c); },
            [&](auto i)
            {
                if constexpr (std::is_signed_v<decltype(i)>)
                    NumberText::AppendInteger(builder, i);
                else
                    NumberText::AppendUnsigned(builder, i);
            },
        },
        value);
}

} // namespace Kelvo::JSON
