/*
 * Supplies the default behaviour of every node, the assignable slot, and the escaping of text for
 * output. By default a node ignores writes, finds no members and throws on numeric reads; the node
 * kinds override what they support. The typed setters all lead to SetValue and the typed getters
 * to Value, so a scalar kind needs few overrides. Escaping exists twice with the same rules:
 * EscapeInto hands pieces to a callback, while TextOut::Escaped writes straight into an output
 * buffer. Both skip plain bytes in blocks and handle special ones singly.
 */
#include "foundation/json/NodePool.h"
#include "foundation/json/JSONNode.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/JSONLazyCreator.h"

namespace Kelvo::JSON
{

namespace Detail
{

void ThrowNullNode(const char* operation)
{
    throw JSONInvalidOperationException(std::string("JSON: ") + operation + " of a null node");
}

std::shared_ptr<JSONNode> MakeText(std::string_view text) { return Detail::MakeNode<JSONData>(std::string(text)); }

// Gives a real node that holds null, as opposed to a null pointer.
std::shared_ptr<JSONNode> MakeNullData() { return Detail::MakeNode<JSONData>(); }

} // namespace Detail

namespace
{

// Returns the node's value only if it is stored as exactly T; nothing is converted. A node that
// keeps the default Value yields monostate and therefore always throws here.
template <class T>
T ExactScalar(const JSONNode& node, const char* what)
{
    JSONScalar v = node.Value();
    if (auto* p = std::get_if<T>(&v))
        return *p;
    throw JSONInvalidOperationException(std::string("JSON: ") + what + " of a node without a scalar value");
}

} // namespace

// ---- JSONSlot ----------------------------------------------------------------

JSONSlot::JSONSlot(JSONHandle<JSONNode> read, JSONHandle<JSONNode> container_, std::string name_)
    : JSONHandle<JSONNode>(std::move(read)), container(std::move(container_)), name(std::move(name_)), byName(true)
{
}

JSONSlot::JSONSlot(JSONHandle<JSONNode> read, JSONHandle<JSONNode> container_, int index_)
    : JSONHandle<JSONNode>(std::move(read)), container(std::move(container_)), index(index_), byName(false)
{
}

// Writes the node into the container the slot was read from, by name or by position, and then
// points the slot itself at it. If the container throws, the slot keeps its old node.
JSONSlot& JSONSlot::operator=(const JSONHandle<JSONNode>& node)
{
    // Anything null-like is replaced by a node holding null, so the container is given a real node
    // to store.
    JSONHandle<JSONNode> stored = Detail::IsNullLike(node.get()) ? JSONHandle<JSONNode>(Detail::MakeNullData()) : node;
    if (byName)
        container->Set(name, stored);
    else
        container->SetAt(index, stored);
    // Assigns through the shared_ptr base; a plain assignment to *this would call this operator
    // again without end.
    static_cast<std::shared_ptr<JSONNode>&>(*this) = stored;
    return *this;
}

// ---- JSONNode base behaviour ---------------------------------------------------

void JSONNode::Add(std::string_view, JSONNodePtr) {}
// An unnamed add is a named add with an empty name, so a kind that overrides only the named form
// receives both.
void JSONNode::Add(JSONNodePtr node) { Add(std::string_view(), std::move(node)); }
JSONNodePtr JSONNode::At(int) const { return nullptr; }
void JSONNode::SetAt(int, JSONNodePtr) {}
JSONNodePtr JSONNode::Get(std::string_view) const { return nullptr; }
void JSONNode::Set(std::string_view, JSONNodePtr) {}
JSONScalar JSONNode::Value() const { return std::monostate{}; }
void JSONNode::SetValue(JSONScalar) {}
JSONNodePtr JSONNode::Remove(std::string_view) { return nullptr; }
void JSONNode::Iterate(const JSONIterateCallback&) const {}
void JSONNode::Stringify(std::string&, bool, int) const {}

std::string JSONNode::AsString() const { return std::string(); }
// The setters pass their argument with its own type, so SetAsInt stores an int32_t and SetAsLong
// an int64_t, and the kind later decides how the value is written.
void JSONNode::SetAsString(std::string_view value) { SetValue(std::string(value)); }
uint8_t JSONNode::AsByte() const { return ExactScalar<uint8_t>(*this, "AsByte"); }
int16_t JSONNode::AsShort() const { return ExactScalar<int16_t>(*this, "AsShort"); }
uint16_t JSONNode::AsUShort() const { return ExactScalar<uint16_t>(*this, "AsUShort"); }
int32_t JSONNode::AsInt() const { return ExactScalar<int32_t>(*this, "AsInt"); }
void JSONNode::SetAsInt(int32_t value) { SetValue(value); }
uint32_t JSONNode::AsUInt() const { return ExactScalar<uint32_t>(*this, "AsUInt"); }
int64_t JSONNode::AsLong() const { return ExactScalar<int64_t>(*this, "AsLong"); }
void JSONNode::SetAsLong(int64_t value) { SetValue(value); }
uint64_t JSONNode::AsULong() const { return ExactScalar<uint64_t>(*this, "AsULong"); }
void JSONNode::SetAsULong(uint64_t value) { SetValue(value); }
float JSONNode::AsFloat() const { return ExactScalar<float>(*this, "AsFloat"); }
void JSONNode::SetAsFloat(float value) { SetValue(value); }
double JSONNode::AsDouble() const { return ExactScalar<double>(*this, "AsDouble"); }
void JSONNode::SetAsDouble(double value) { SetValue(value); }
Decimal JSONNode::AsDecimal() const { return ExactScalar<Decimal>(*this, "AsDecimal"); }
void JSONNode::SetAsDecimal(Decimal value) { SetValue(value); }
bool JSONNode::AsBool() const { return ExactScalar<bool>(*this, "AsBool"); }
void JSONNode::SetAsBool(bool value) { SetValue(value); }

// Gives a null pointer when the node is not an array; AsObject does the same for objects.
JSONArrayPtr JSONNode::AsArray() const { return std::dynamic_pointer_cast<JSONArray>(Self()); }
JSONClassPtr JSONNode::AsObject() const { return std::dynamic_pointer_cast<JSONClass>(Self()); }

std::string JSONNode::ToString() const
{
    std::string builder;
    builder.reserve(256);
    Stringify(builder, false, 1);
    return builder;
}

std::string JSONNode::ToPrettyString() const
{
    std::string builder;
    Stringify(builder, true, 1);
    return builder;
}

std::string JSONNode::Escape(std::string_view text)
{
    std::string out;
    // Leaves room for a few escapes; longer results simply grow the string.
    out.reserve(text.size() + 8);
    Escape(text, out);
    return out;
}

namespace
{

// Escapes backspace, tab, line feed, form feed, carriage return, the quotation
// mark and the backslash with their short forms, and the other control
// characters (U+0000..U+001F) as \u00XX so strict readers accept the text; our
// parser reads both back unchanged. '/' and non-ASCII characters are copied.

template <class Append>
void EscapeInto(std::string_view text, Append append)
{
    static constexpr char hex[] = "0123456789abcdef";
    const char* p = text.data();
    const char* end = p + text.size();
    // Start of the plain bytes not yet passed to append. They are handed over in one piece when a
    // special byte or the end is reached: a"b gives a, then the escaped quote, then b.
    const char* run = p;
    for (; p != end; ++p)
    {
#if defined(__SSE2__)
        // Skip plain bytes sixteen at a time: none below 0x20, no '"', no '\\'.
        {
            const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
            while (end - p >= 16)
            {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                // The unsigned minimum with 0x1F equals the byte only when the byte is 0x1F or
                // less, so UTF-8 bytes from 0x80 up are not taken for control characters.
                __m128i special = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, control), v),
                                               _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
                if (unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(special)))
                {
                    // The mask has one bit per byte, lowest first, so the count of trailing zeros
                    // is the offset of the first special byte.
                    p += __builtin_ctz(stop);
                    break;
                }
                p += 16;
            }
        }
#endif
        // Skip eight plain bytes at a time: none below 0x20, no '"', no '\\'.
        while (end - p >= 8)
        {
            uint64_t w;
            // Copying avoids an unaligned read. Byte order does not matter, because the word is
            // only tested as a whole.
            std::memcpy(&w, p, 8);
            constexpr uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
            uint64_t quote = w ^ (ones * '"'), backslash = w ^ (ones * '\\');
            // Sets the top bit of a byte that is below 0x20, or that became zero after the XOR
            // with the quote or backslash pattern. A borrow can mark a neighbour wrongly, but only
            // above a byte that is really special, so the yes-or-no answer holds.
            uint64_t special = ((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash);
            if (special & tops)
                break;
            p += 8;
        }
        // The block loops can stop exactly at the end; going on would read past the text and step
        // p beyond end.
        if (p == end)
            break;
        unsigned char c = static_cast<unsigned char>(*p);
        // The word test does not say which byte is special, so plain bytes before it are passed
        // one by one.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // The waiting plain bytes must go out before the escape to keep the order.
        append(run, static_cast<size_t>(p - run));
        run = p + 1;
        switch (c)
        {
        case '\b': append("\\b", 2); break;
        case '\t': append("\\t", 2); break;
        case '\n': append("\\n", 2); break;
        case '\f': append("\\f", 2); break;
        case '\r': append("\\r", 2); break;
        case '"': append("\\\"", 2); break;
        case '\\': append("\\\\", 2); break;
        default:
        {
            char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            append(u, 6);
        }
        }
    }
    append(run, static_cast<size_t>(end - run));
}

} // namespace


void JSONNode::Escape(std::string_view text, std::string& builder)
{
    EscapeInto(text, [&](const char* from, size_t n) { builder.append(from, n); });
}

// Bytes that Escape replaces.
struct EscapedBytes
{
    // Indexed by the unsigned byte value; a plain char could be negative.
    bool at[256] = {};
    constexpr EscapedBytes()
    {
        for (int c = 0; c < 0x20; ++c)
            at[c] = true;
        at[static_cast<unsigned char>('"')] = true;
        at[static_cast<unsigned char>('\\')] = true;
    }
};
// Must mark the same bytes as the SSE2 test in Escaped: a byte marked only here would be copied
// unescaped whenever it fell inside a whole block.
constexpr EscapedBytes NeedsEscape;

// Plain bytes go straight to the cursor (sixteen at a time where SSE2 is
// there, with room kept for a whole block past the text); each escape makes
// room for itself and the rest of the text again.
void Detail::TextOut::Escaped(std::string_view t)
{
    static constexpr char hex[] = "0123456789abcdef";
    const char* p = t.data();
    const char* end = p + t.size();
    char* o = Room(t.size() + 16);
    char* start = o;
    while (true)
    {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
        while (end - p >= 16)
        {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Stores the whole block before looking at it. If a special byte is found, o moves
            // only past the plain bytes, and what was stored after them is overwritten or never
            // counted.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
            __m128i special = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, control), v),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
            if (unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(special)))
            {
                unsigned k = static_cast<unsigned>(__builtin_ctz(stop));
                p += k;
                o += k;
                break;
            }
            p += 16;
            o += 16;
        }
#endif
        // Copies the last bytes that do not fill a block, or all of them without SSE2. After a
        // block stopped at a special byte it ends at once.
        while (p != end && !NeedsEscape.at[static_cast<unsigned char>(*p)])
            *o++ = *p++;
        if (p == end)
            break;
        unsigned char c = static_cast<unsigned char>(*p++);
        // Commits what was written since start before more room is requested, so that the new
        // cursor follows it.
        Advance(static_cast<size_t>(o - start));
        // Room for the longest escape, six bytes, plus the remaining text and one spare block.
        // Both pointers are taken anew, as the earlier ones must not be used after this call.
        o = start = Room(6 + static_cast<size_t>(end - p) + 16);
        *o++ = '\\';
        switch (c)
        {
        case '\b': *o++ = 'b'; break;
        case '\t': *o++ = 't'; break;
        case '\n': *o++ = 'n'; break;
        case '\f': *o++ = 'f'; break;
        case '\r': *o++ = 'r'; break;
        case '"': *o++ = '"'; break;
        case '\\': *o++ = '\\'; break;
        default:
            *o++ = 'u';
            *o++ = '0';
            *o++ = '0';
            *o++ = hex[c >> 4];
            *o++ = hex[c & 15];
        }
    }
    // Commits the plain bytes after the last escape, or the whole text if there was none.
    Advance(static_cast<size_t>(o - start));
}

} // namespace Kelvo::JSON
