// JSONNode::Parse: a single lenient pass over the text with two reused text
// buffers, a stack of open containers and a typing step for values.
//
// What it accepts is part of the stored format and is kept as is:
// - '}' and ']' close whatever is open; a value with no container is dropped
//   (`42`, `"abc"`, text after the root); a later root replaces the earlier.
// - Names are trimmed of Unicode white space when a container opens or closes
//   after them, not at a comma. Members without a name are dropped.
// - A quoted value stays text when its closing quotation mark stands close
//   enough to the delimiter (distance in 16-bit units at most the value's
//   length); otherwise the text is typed like an unquoted value: null, bools in
//   any case, 32-bit, 64-bit and unsigned 64-bit integers, reals, or text.
// - Raw line breaks inside quotation marks are kept only inside an object
//   member's text after its first character.
// - A backslash outside quotation marks swallows itself and the next character.
//
// Reals are typed as single reals when they have at most 7 significant digits
// and lie in the single range, so what this library writes for a single real
// reads back as one; longer reals (a double written with 15 digits) are typed
// as double reals so they keep their digits.
//
// A document that ends while a container is still open (a file cut off
// mid-write) is an error, so a truncated save is never read as a shorter one.
// So is nesting deeper than MaxDepth levels.

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/json/NodePool.h"
#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/NumberText.h"

namespace Kelvo::JSON
{

namespace ParseMessages
{
constexpr const char* TooManyClosing = "JSON Parse: Too many closing brackets";
constexpr const char* QuotationMessedUp = "JSON Parse: Quotation marks seems to be messed up.";
constexpr const char* NotClosed = "JSON Parse: Missing closing brackets, the text ends inside an open container";
constexpr const char* EscapeAtEnd = "JSON Parse: Escape sequence at the end of the text";
constexpr const char* BadUnicodeEscape = "JSON Parse: Bad \\u escape sequence";
constexpr const char* NoContainer = "JSON Parse: Value outside of any container";
constexpr const char* NullText = "JSON Parse: No text";
constexpr const char* TooDeep = "JSON Parse: Containers nested too deeply";
constexpr const char* OutOfMemory = "JSON Parse: Not enough memory to read the text";
} // namespace ParseMessages

// The parser's direct way into containers: its names are never empty and its
// nodes never null or placeholders, so the checks of Add are skipped.
struct ParserAccess
{
    static void Append(JSONArray& array, Detail::NodeCell value) { array.list.push_back(std::move(value)); }
    static void Put(JSONClass& object, std::string_view name, Detail::NodeCell value)
    {
        object.SetCell(name, std::move(value));
    }
    // Moves the elements gathered for an array into it, in one block of the exact size.
    template <class It>
    static void Fill(JSONArray& array, It first, It last)
    {
        auto& list = array.list;
        list.reserve(list.size() + static_cast<size_t>(last - first));
        for (; first != last; ++first)
            list.push_back(std::move(*first));
    }
    // Moves the members gathered for an object into it, in order (a later
    // duplicate replaces the earlier one in its position).
    template <class It>
    static void Fill(JSONClass& object, It first, It last)
    {
        object.Prepare(static_cast<size_t>(last - first));
        for (; first != last; ++first)
            object.SetCell(first->name, std::move(first->value));
        object.Settle();
    }
};

namespace
{

// Writing and freeing a tree recurse once per level; a corrupt or hostile text
// of a few hundred kilobytes of brackets would otherwise exhaust the stack.
// Real documents nest a handful of levels.
constexpr size_t MaxDepth = 1000;

// 16-bit units of each UTF-8 byte: continuation bytes 0, four-byte leads 2.
constexpr uint8_t UnitsOf(unsigned char b) { return (b & 0xC0) == 0x80 ? 0 : (b >= 0xF0 ? 2 : 1); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Number of bytes whose top bit is set in a word holding only top bits.
constexpr size_t CountMarked(uint64_t topBits) { return static_cast<size_t>(((topBits >> 7) * 0x0101010101010101ull) >> 56); }

// Whether any byte of the word equals `c`.
constexpr uint64_t HasByte(uint64_t w, unsigned char c)
{
    uint64_t x = w ^ (0x0101010101010101ull * c);
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

bool EqualsNoCase(std::string_view t, const char* lower)
{
    size_t n = std::strlen(lower);
    if (t.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        char c = t[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// 10^e, from a table over the range single reals reach.
double PowerOfTen(long e)
{
    static const auto table = []
    {
        std::array<double, 100> t{};
        for (int i = 0; i < 100; ++i)
            t[static_cast<size_t>(i)] = std::pow(10.0, i - 55);
        return t;
    }();
    if (e < -55 || e > 44)
        return std::pow(10.0, static_cast<double>(e));
    return table[static_cast<size_t>(e + 55)];
}

// Whether the single real nearest to `value` (a text of at most 7 significant
// digits whose first digit has decimal exponent `e`) writes back as the same
// text, so typing it as a single real loses nothing.
bool FitsSingle(double value, long e)
{
    double a = value < 0 ? -value : value;
    if (a == 0)
        return true;
    if (a < static_cast<double>(std::numeric_limits<float>::min()) ||
        a > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    double single = static_cast<double>(static_cast<float>(a));
    double unit = PowerOfTen(e - 6);
    // Just below a power of ten the single's own 7-digit steps are ten times finer.
    if (single < PowerOfTen(e))
        unit /= 10;
    return std::fabs(single - a) < 0.5 * unit;
}

constexpr double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common real: optional sign, at most 19 digits around an optional point,
// an optional short exponent. When digits and power of ten are both exact
// doubles one multiplication or division rounds correctly; otherwise the text
// is read as the general reading below reads it. Gives the same cell as that
// reading; nothing when the text is not of that form or out of range.
std::optional<Detail::NodeCell> QuickReal(std::string_view t)
{
    const char* p = t.data();
    const char* end = p + t.size();
    const char* q = p;
    bool negative = false;
    if (*q == '+' || *q == '-')
        negative = *q++ == '-';
    const char* intBegin = q;
    uint64_t mantissa = 0;
    for (; q != end && IsDigit(*q); ++q)
        mantissa = mantissa * 10 + static_cast<unsigned>(*q - '0');
    const char* intEnd = q;
    const char* fracBegin = q;
    if (q != end && *q == '.')
    {
        fracBegin = ++q;
        for (; q != end && IsDigit(*q); ++q)
            mantissa = mantissa * 10 + static_cast<unsigned>(*q - '0');
    }
    const char* fracEnd = q;
    long intDigits = intEnd - intBegin, fracDigits = fracEnd - fracBegin;
    if (intDigits + fracDigits == 0 || intDigits + fracDigits > 19)
        return std::nullopt;
    long exponent = 0;
    if (q != end && (*q == 'e' || *q == 'E'))
    {
        ++q;
        bool negativeExponent = false;
        if (q != end && (*q == '+' || *q == '-'))
            negativeExponent = *q++ == '-';
        const char* e = q;
        for (; q != end && IsDigit(*q) && q - e < 4; ++q)
            exponent = exponent * 10 + (*q - '0');
        if (q == e)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (q != end)
        return std::nullopt;
    long power = exponent - fracDigits;
    double v;
    if (mantissa <= (1ull << 53) && power >= -22 && power <= 22)
    {
        v = static_cast<double>(mantissa);
        v = power >= 0 ? v * ExactPowers[power] : v / ExactPowers[-power];
        if (negative)
            v = -v;
    }
    else
    {
        // As the general reading does; out of range is left to it.
        auto res = std::from_chars(p[0] == '+' ? p + 1 : p, end, v);
        if (res.ec != std::errc() || res.ptr != end)
            return std::nullopt;
    }
    // Significant digits: from the first non-zero digit to the last one.
    auto digitAt = [&](long i) { return i < intDigits ? intBegin[i] : fracBegin[i - intDigits]; };
    long n = intDigits + fracDigits, first = 0, last = n - 1;
    while (first < n && digitAt(first) == '0')
        ++first;
    long significant = 0, firstExponent = 0;
    if (first < n)
    {
        while (digitAt(last) == '0')
            --last;
        significant = last - first + 1;
        firstExponent = first < intDigits ? intDigits - first - 1 : -(first - intDigits + 1);
    }
    if (significant <= 7 && FitsSingle(v, firstExponent + exponent))
        return Detail::NodeCell::Single(static_cast<float>(v));
    return Detail::NodeCell::Double(v);
}

// Set bits of a 16-bit mask (without relying on a population-count instruction).
constexpr unsigned BitCount16(unsigned x)
{
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
}

// The end of the run of characters from `p` that need no look inside
// quotation marks (all but '"', '\\', CR and LF), sixteen or eight bytes at a
// time while no byte of the block needs one; `units` gets the run's 16-bit units.

const char* QuotedRun(const char* p, const char* end, size_t& units)
{
    const char* q = p;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the run ends at the first byte that needs a look.
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i continuationTop = _mm_set1_epi8(-64), fourByteFloor = _mm_set1_epi8(-17), zero = _mm_setzero_si128();
    while (end - q >= 16)
    {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(special));
        unsigned taken = stop ? static_cast<unsigned>(__builtin_ctz(stop)) : 16u;
        unsigned take = (1u << taken) - 1;
        units += taken;
        if (unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v)) & take)
        {
            // UTF-8: continuation bytes (10xxxxxx) count 0 units, four-byte leads (11110xxx) 2.
            unsigned continuation = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, continuationTop))) & high;
            unsigned fourByteLead =
                static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_and_si128(_mm_cmpgt_epi8(v, fourByteFloor), _mm_cmplt_epi8(v, zero)))) &
                high;
            units -= BitCount16(continuation);
            units += BitCount16(fourByteLead);
        }
        q += taken;
        if (stop)
            return q;
    }
#endif
    while (end - q >= 8)
    {
        uint64_t w;
        std::memcpy(&w, q, 8);
        if (HasByte(w, '"') | HasByte(w, '\\') | HasByte(w, '\r') | HasByte(w, '\n'))
            break;
        units += 8;
        if (w & 0x8080808080808080ull)
        {
            // UTF-8: continuation bytes count 0 units, four-byte leads 2.
            uint64_t continuation = w & ~(w << 1) & 0x8080808080808080ull;
            uint64_t fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & 0x8080808080808080ull;
            units -= CountMarked(continuation);
            units += CountMarked(fourByteLead);
        }
        q += 8;
    }
    while (q < end && *q != '"' && *q != '\\' && *q != '\r' && *q != '\n')
        units += UnitsOf(static_cast<unsigned char>(*q++));
    return q;
}

// Characters that end an unquoted run.
struct Delimiters
{
    bool at[256] = {};
    constexpr Delimiters()
    {
        for (char c : {'{', '[', '}', ']', ':', '"', ',', '\r', '\n', ' ', '\t', '\\'})
            at[static_cast<unsigned char>(c)] = true;
    }
};
constexpr Delimiters UnquotedEnd;

// Types an unquoted (or far-quoted) value.
Detail::NodeCell TypedValue(std::string_view t)
{
    const char* p = t.data();
    const char* end = p + t.size();
    char first = t[0];
    bool numeric = IsDigit(first) || first == '-' || first == '+' || first == '.';
    if (!numeric)
    {
        if (t == "null")
            return Detail::NodeCell::Null();
        if (EqualsNoCase(t, "true"))
            return Detail::NodeCell::Bool(true);
        if (EqualsNoCase(t, "false"))
            return Detail::NodeCell::Bool(false);
        if (t == "NaN")
            return Detail::NodeCell::Single(std::numeric_limits<float>::quiet_NaN());
        if (t == "Infinity")
            return Detail::NodeCell::Single(std::numeric_limits<float>::infinity());
        return Detail::NodeCell::Text(t);
    }

    // Integers: optional sign and digits only.
    {
        const char* q = p;
        bool negative = false;
        if (q != end && (*q == '+' || *q == '-'))
            negative = *q++ == '-';
        const char* digits = q;
        uint64_t m = 0;
        bool overflow = false;
        // Nineteen digits cannot overflow; only longer texts need the checks.
        const char* unchecked = end - q > 19 ? q + 19 : end;
        for (; q != unchecked && IsDigit(*q); ++q)
            m = m * 10 + static_cast<unsigned>(*q - '0');
        for (; q != end && IsDigit(*q); ++q)
        {
            unsigned d = static_cast<unsigned>(*q - '0');
            if (__builtin_mul_overflow(m, 10u, &m) || __builtin_add_overflow(m, d, &m))
                overflow = true;
        }
        if (q == end && q != digits && !overflow)
        {
            if (negative)
            {
                if (m <= 2147483648ull)
                    return Detail::NodeCell::Int32(static_cast<int32_t>(-static_cast<int64_t>(m)));
                if (m <= 9223372036854775808ull)
                    return Detail::NodeCell::Int64(static_cast<int64_t>(0 - m));
            }
            else
            {
                if (m <= 2147483647ull)
                    return Detail::NodeCell::Int32(static_cast<int32_t>(m));
                if (m <= 9223372036854775807ull)
                    return Detail::NodeCell::Int64(static_cast<int64_t>(m));
                if (p[0] != '+')
                    return Detail::NodeCell::UInt64(m);
            }
        }
    }

    // Reals: sign, digits, optional fraction, optional exponent; NaN and the infinities.
    if (t == "-Infinity")
        return Detail::NodeCell::Single(-std::numeric_limits<float>::infinity());
    if (auto quick = QuickReal(t))
        return std::move(*quick);
    {
        const char* q = p;
        if (q != end && (*q == '+' || *q == '-'))
            ++q;
        int significant = 0, pendingZeros = 0;
        bool seenNonZero = false, anyDigit = false, inFraction = false;
        // Decimal exponent of the first significant digit, before the exponent part.
        long firstExponent = 0, integerDigits = 0, fractionZeros = 0;
        // The digits as an integer with a decimal scale, while that is exact.
        uint64_t mantissa = 0;
        long scale = 0;
        bool exact = true;
        auto digit = [&](char c)
        {
            anyDigit = true;
            if (mantissa < 100000000000000000ull)
            {
                mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
                if (inFraction)
                    --scale;
            }
            else
            {
                exact = exact && c == '0';
                if (!inFraction)
                    ++scale;
            }
            if (!seenNonZero)
            {
                if (c == '0')
                {
                    if (inFraction)
                        ++fractionZeros;
                    return;
                }
                seenNonZero = true;
                firstExponent = inFraction ? -(fractionZeros + 1) : 0;
            }
            if (!inFraction)
                ++integerDigits;
            if (c == '0')
                ++pendingZeros;
            else
            {
                significant += pendingZeros + 1;
                pendingZeros = 0;
            }
        };
        for (; q != end && IsDigit(*q); ++q)
            digit(*q);
        if (q != end && *q == '.')
        {
            inFraction = true;
            for (++q; q != end && IsDigit(*q); ++q)
                digit(*q);
        }
        if (integerDigits > 0)
            firstExponent = integerDigits - 1;
        bool ok = anyDigit;
        long exponent = 0;
        if (ok && q != end && (*q == 'e' || *q == 'E'))
        {
            ++q;
            bool negativeExponent = false;
            if (q != end && (*q == '+' || *q == '-'))
                negativeExponent = *q++ == '-';
            const char* e = q;
            for (; q != end && IsDigit(*q); ++q)
                if (exponent < 100000)
                    exponent = exponent * 10 + (*q - '0');
            ok = q != e;
            if (negativeExponent)
                exponent = -exponent;
        }
        if (ok && q == end)
        {
            // The text is a well-formed real; from_chars reads it as is
            // except for a leading '+'.
            NumberText::RealText r;
            long power = scale + exponent;
            if (exact && mantissa <= (1ull << 53) && power >= -22 && power <= 22)
            {
                // Both the digits and the power of ten are exact doubles, so one
                // multiplication or division rounds correctly.
                static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
                double v = static_cast<double>(mantissa);
                v = power >= 0 ? v * powers[power] : v / powers[-power];
                r.value = p[0] == '-' ? -v : v;
                r.status = NumberText::Status::Ok;
            }
            else
            {
                const char* from = p[0] == '+' ? p + 1 : p;
                auto res = std::from_chars(from, end, r.value);
                if (res.ec == std::errc() && res.ptr == end)
                    r.status = NumberText::Status::Ok;
                else
                    r = NumberText::ParseReal(t); // out of range: overflow or underflow to zero
            }
            if (r.status == NumberText::Status::Ok)
            {
                if (significant <= 7 && FitsSingle(r.value, firstExponent + exponent))
                    return Detail::NodeCell::Single(static_cast<float>(r.value));
                return Detail::NodeCell::Double(r.value);
            }
        }
    }
    return Detail::NodeCell::Text(t);
}

class Parser
{
public:
    explicit Parser(std::string_view text) : text(text) {}

    JSONNodePtr Run();

private:
    std::string_view text;
    std::string valueText;
    // The pending member name: a view into the text, or into nameBuffer when
    // it was gathered character by character.
    std::string_view nameText;
    std::string nameBuffer;
    bool nameInText = false;
    // Gathered names that are not in the text, kept where they do not move.
    std::deque<std::string> ownNames;
    size_t valueUnits = 0; // length of valueText in 16-bit units
    bool insideQuotes = false;
    // The container being filled: owned by the stack while open, by `root`
    // once the outermost one has closed (so it is not counted on each change).
    JSONNode* current = nullptr;
    JSONNodePtr root; // the last outermost container closed: the result
    JSONArray* currentArray = nullptr;  // current, when it is an array
    JSONClass* currentObject = nullptr; // current, when it is an object
    // Whether current is still open. The members of open containers are
    // gathered here and moved in when the container closes, so each container
    // gets its room once, of the right size; values that follow a closed root
    // go into it directly.
    bool currentOpen = false;
    struct Open
    {
        JSONNodePtr node;
        size_t start; // first of its gathered elements or members
    };
    std::vector<Open> stack;
    struct PendingMember
    {
        std::string_view name;
        Detail::NodeCell value;
    };
    std::vector<Detail::NodeCell> elements;
    std::vector<PendingMember> members;
    long long index16 = 0; // position of the current character in 16-bit units
    long long lastQuote16 = -1;

    // The value of the collected text.
    Detail::NodeCell MakeValue()
    {
        if (valueText.empty() || index16 - lastQuote16 <= static_cast<long long>(valueUnits))
            return Detail::NodeCell::Text(valueText);
        return TypedValue(valueText);
    }

    void AddToCurrent(Detail::NodeCell value)
    {
        if (currentArray)
        {
            if (currentOpen)
                elements.push_back(std::move(value));
            else
                ParserAccess::Append(*currentArray, std::move(value));
        }
        else if (!nameText.empty())
        {
            if (!currentObject)
                throw JSONParseException(ParseMessages::NoContainer);
            if (currentOpen)
            {
                std::string_view name = nameText;
                if (!nameInText)
                    name = ownNames.emplace_back(nameText);
                members.push_back(PendingMember{name, std::move(value)});
            }
            else
                ParserAccess::Put(*currentObject, nameText, std::move(value));
        }
    }

    void Close(Open& open)
    {
        if (open.node->Type() == NodeType::Array)
        {
            auto first = elements.begin() + static_cast<std::ptrdiff_t>(open.start);
            ParserAccess::Fill(static_cast<JSONArray&>(*open.node), first, elements.end());
            elements.erase(first, elements.end());
        }
        else
        {
            auto first = members.begin() + static_cast<std::ptrdiff_t>(open.start);
            ParserAccess::Fill(static_cast<JSONClass&>(*open.node), first, members.end());
            members.erase(first, members.end());
        }
    }

    void SetCurrent(JSONNode* node)
    {
        currentOpen = true;
        current = node;
        currentArray = current->Type() == NodeType::Array ? static_cast<JSONArray*>(current) : nullptr;
        currentObject = currentArray ? nullptr : static_cast<JSONClass*>(current);
    }

    void TrimName()
    {
        std::string_view n = nameText;
        // Most names neither start nor end with anything white space can begin or end with.
        auto plain = [](unsigned char c) { return c > ' ' && c < 0x80; };
        if (n.empty() || (plain(static_cast<unsigned char>(n.front())) && plain(static_cast<unsigned char>(n.back()))))
            return;
        size_t start = 0, end = n.size();
        while (size_t w = NumberText::WhiteSpaceAt(n, start))
            start += w;
        while (end > start)
        {
            size_t w = NumberText::WhiteSpaceBefore(n.substr(0, end), end);
            if (!w)
                break;
            end -= w;
        }
        if (start != 0 || end != n.size())
            nameText = n.substr(start, end - start);
    }

    void ClearTokens()
    {
        nameText = std::string_view();
        valueText.clear();
        valueUnits = 0;
    }

    void AppendValue(const char* from, const char* to)
    {
        valueText.append(from, to);
        for (const char* q = from; q != to; ++q)
            valueUnits += UnitsOf(static_cast<unsigned char>(*q));
    }

    void AppendCodeUnit(uint32_t c)
    {
        // Appends one UTF-16 code point as UTF-8.
        if (c < 0x80)
            valueText += static_cast<char>(c);
        else if (c < 0x800)
        {
            valueText += static_cast<char>(0xC0 | (c >> 6));
            valueText += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            valueText += static_cast<char>(0xE0 | (c >> 12));
            valueText += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            valueText += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            valueText += static_cast<char>(0xF0 | (c >> 18));
            valueText += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            valueText += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            valueText += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Reads the four hexadecimal digits at `pos`; -1 when they are not there.
    int Hex4(size_t pos) const
    {
        if (pos + 4 > text.size())
            return -1;
        int v = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            char c = text[pos + k];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return -1;
            v = v * 16 + d;
        }
        return v;
    }
};

JSONNodePtr Parser::Run()
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin;
    while (p < end)
    {
        unsigned char c = static_cast<unsigned char>(*p);
        if (insideQuotes)
        {
            size_t units = 0;
            const char* q = QuotedRun(p, end, units);
            if (q != p)
            {
                valueText.append(p, q);
                valueUnits += units;
                index16 += static_cast<long long>(units);
                p = q;
                continue;
            }
            switch (c)
            {
            case '"':
                lastQuote16 = index16;
                insideQuotes = false;
                if (valueText.empty())
                    AddToCurrent(Detail::NodeCell::Text(std::string_view()));
                break;
            case '\r':
            case '\n':
                if (!nameText.empty() && !valueText.empty())
                {
                    valueText += static_cast<char>(c);
                    ++valueUnits;
                }
                break;
            case '\\':
            {
                ++p;
                ++index16;
                if (p >= end)
                    throw JSONParseException(ParseMessages::EscapeAtEnd);
                char e = *p;
                switch (e)
                {
                case 'b': valueText += '\b'; ++valueUnits; break;
                case 'f': valueText += '\f'; ++valueUnits; break;
                case 'n': valueText += '\n'; ++valueUnits; break;
                case 'r': valueText += '\r'; ++valueUnits; break;
                case 't': valueText += '\t'; ++valueUnits; break;
                case 'u':
                {
                    size_t pos = static_cast<size_t>(p - begin) + 1;
                    int u = Hex4(pos);
                    if (u < 0)
                        throw JSONParseException(ParseMessages::BadUnicodeEscape);
                    p += 4;
                    index16 += 4;
                    if (u >= 0xD800 && u <= 0xDBFF && pos + 10 <= text.size() && text[pos + 4] == '\\' &&
                        text[pos + 5] == 'u')
                    {
                        int low = Hex4(pos + 6);
                        if (low >= 0xDC00 && low <= 0xDFFF)
                        {
                            AppendCodeUnit(0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) +
                                           (static_cast<uint32_t>(low) - 0xDC00));
                            valueUnits += 2;
                            p += 6;
                            index16 += 6;
                            break;
                        }
                    }
                    // A lone surrogate has no UTF-8 form.
                    AppendCodeUnit(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : static_cast<uint32_t>(u));
                    ++valueUnits;
                    break;
                }
                default:
                {
                    // The character itself, whole even when it is not ASCII.
                    const char* q = p + 1;
                    while (q < end && (static_cast<unsigned char>(*q) & 0xC0) == 0x80)
                        ++q;
                    size_t before = valueUnits;
                    AppendValue(p, q);
                    index16 += static_cast<long long>(valueUnits - before) - 1;
                    p = q - 1;
                }
                }
                break;
            }
            }
            ++p;
            ++index16;
            continue;
        }

        switch (c)
        {
        case '{':
        case '[':
        {
            JSONNodePtr node;
            if (c == '{')
                node = Detail::MakeNode<JSONClass>();
            else
                node = Detail::MakeNode<JSONArray>();
            if (stack.size() >= MaxDepth)
                throw JSONParseException(ParseMessages::TooDeep);
            if (current)
            {
                TrimName();
                AddToCurrent(Detail::NodeCell(node));
            }
            JSONNode* opened = node.get();
            stack.push_back(Open{std::move(node), c == '{' ? members.size() : elements.size()});
            ClearTokens();
            SetCurrent(opened);
            break;
        }
        case '}':
        case ']':
            if (stack.empty())
                throw JSONParseException(ParseMessages::TooManyClosing);
            if (!valueText.empty())
            {
                TrimName();
                AddToCurrent(MakeValue());
            }
            Close(stack.back());
            if (stack.size() == 1)
                root = std::move(stack.back().node); // current stays this root
            stack.pop_back();
            ClearTokens();
            if (!stack.empty())
                SetCurrent(stack.back().node.get());
            else
                currentOpen = false;
            break;
        case ':':
            nameBuffer.swap(valueText);
            nameText = nameBuffer;
            nameInText = false;
            valueText.clear();
            valueUnits = 0;
            break;
        case '"':
        {
            lastQuote16 = index16;
            insideQuotes = true;
            if (!valueText.empty())
                break;
            // The common quoted text, directly followed by its delimiter, is
            // taken straight from the input; anything else continues as the
            // character-by-character reading would, from where this stops.
            size_t units = 0;
            const char* from = p + 1;
            const char* q = QuotedRun(from, end, units);
            if (q == from || q == end)
                break;
            long long close16 = index16 + 1 + static_cast<long long>(units);
            if (*q == '"')
            {
                char next = q + 1 < end ? q[1] : '\0';
                if (next == ':')
                {
                    nameText = std::string_view(from, static_cast<size_t>(q - from));
                    nameInText = true;
                    lastQuote16 = close16;
                    insideQuotes = false;
                    index16 = close16 + 2;
                    p = q + 2;
                    continue;
                }
                if (next == ',' || ((next == '}' || next == ']') && !stack.empty()))
                {
                    lastQuote16 = close16;
                    insideQuotes = false;
                    if (next != ',')
                        TrimName();
                    AddToCurrent(Detail::NodeCell::Text(std::string_view(from, static_cast<size_t>(q - from))));
                    index16 = close16 + 1;
                    p = q + 1;
                    continue;
                }
            }
            valueText.append(from, q);
            valueUnits = units;
            index16 = close16;
            p = q;
            continue;
        }
        case ',':
            if (!valueText.empty())
                AddToCurrent(MakeValue());
            ClearTokens();
            break;
        case '\r':
        case '\n':
        case ' ':
        case '\t':
        {
            // Blanks between tokens, skipped as a run.
            const char* q = p + 1;
            while (q < end && (*q == ' ' || *q == '\n' || *q == '\t' || *q == '\r'))
                ++q;
            index16 += q - p;
            p = q;
            continue;
        }
        case '\\':
        {
            // Swallows itself and the next character (all of it, if not ASCII).
            ++p;
            ++index16;
            if (p < end)
            {
                const char* q = p + 1;
                while (q < end && (static_cast<unsigned char>(*q) & 0xC0) == 0x80)
                    ++q;
                index16 += UnitsOf(static_cast<unsigned char>(*p)) - 1;
                p = q - 1;
            }
            break;
        }
        default:
        {
            const char* q = p;
            unsigned char high = 0;
#if defined(__SSE2__)
            // Sixteen bytes at a time up to the first byte that may end the
            // run (a delimiter, or any byte up to the space, which the byte
            // loop below then decides on); `high` notes non-ASCII bytes.
            {
                const __m128i caseBit = _mm_set1_epi8(0x20), openBrace = _mm_set1_epi8('{'),
                              closeBrace = _mm_set1_epi8('}'), backslash = _mm_set1_epi8('\\'),
                              colon = _mm_set1_epi8(':'), comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
                while (end - q >= 16)
                {
                    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
                    // '[' and ']' are '{' and '}' without the case bit.
                    __m128i folded = _mm_or_si128(v, caseBit);
                    __m128i stop = _mm_or_si128(
                        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(folded, openBrace), _mm_cmpeq_epi8(folded, closeBrace)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, colon))),
                        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, quote)),
                                     _mm_cmpeq_epi8(_mm_min_epu8(v, caseBit), v)));
                    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
                    unsigned taken = mask ? static_cast<unsigned>(__builtin_ctz(mask)) : 16u;
                    if (static_cast<unsigned>(_mm_movemask_epi8(v)) & ((1u << taken) - 1))
                        high = 0x80;
                    q += taken;
                    if (mask)
                        break;
                }
            }
#endif
            while (q < end && !UnquotedEnd.at[static_cast<unsigned char>(*q)])
                high |= static_cast<unsigned char>(*q++);
            if (valueText.empty() && high < 0x80 && q < end && (*q == ',' || ((*q == '}' || *q == ']') && !stack.empty())))
            {
                // A whole unquoted value (a number, a bool, null): typed
                // straight from the input, as the delimiter would type it.
                if (*q != ',')
                    TrimName();
                AddToCurrent(TypedValue(std::string_view(p, static_cast<size_t>(q - p))));
                index16 += q - p;
                p = q;
                continue;
            }
            size_t before = valueUnits;
            AppendValue(p, q);
            index16 += static_cast<long long>(valueUnits - before);
            p = q;
            continue;
        }
        }
        ++p;
        ++index16;
    }
    if (insideQuotes)
        throw JSONParseException(ParseMessages::QuotationMessedUp);
    if (!stack.empty())
        throw JSONParseException(ParseMessages::NotClosed);
    return root;
}

} // namespace

JSONNodePtr JSONNode::Parse(std::string_view text)
{
    // Running out of memory is reported like any text that cannot be read;
    // the part already built is freed while the parser unwinds.
    try
    {
        Detail::DocumentScope scope;
        return Parser(text).Run();
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (const std::length_error&)
    {
    }
    throw JSONParseException(ParseMessages::OutOfMemory);
}

JSONNodePtr JSONNode::Parse(const char* text)
{
    if (!text)
        throw JSONParseException(ParseMessages::NullText);
    return Parse(std::string_view(text));
}

} // namespace Kelvo::JSON
