/*
 * Makes 16-byte ids, writes them as 36-character hyphenated text and checks such text. NewText
 * takes its bytes from a replaceable source or else from a shared random engine, both guarded by
 * one mutex; FromWords draws on the caller's generator and touches no shared state.
 */
#include "platform/Guid.h"

#include "platform/Random.h"

#include <memory>
#include <mutex>
#include <random>

namespace Engine
{

namespace
{

struct GuidState
{
    std::mutex mutex;
    Guid::Source source;
    std::mt19937_64 engine{std::random_device{}()};
};

GuidState& State()
{
    static GuidState s;
    return s;
}

// Marks random bytes as a version-4, RFC 4122 variant id.
void StampVersion4(Guid::Bytes& b)
{
    // The high half of byte 6 becomes 4 and the top two bits of byte 8 become 10, so 0xFF turns
    // into 0x4F and 0xBF.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
}

} // namespace

std::string Guid::FromWords(RandomSource& source)
{
    Bytes bytes{};
    for (size_t word = 0; word < 4; ++word)
    {
        // Each word is laid out low byte first: 0x11223344 gives 44 33 22 11. Changing this order
        // changes the ids a given random sequence yields.
        const uint32_t w = source.NextUInt32();
        for (size_t b = 0; b < 4; ++b)
            bytes[word * 4 + b] = static_cast<uint8_t>(w >> (8 * b));
    }
    StampVersion4(bytes);
    return ToText(bytes);
}

std::string Guid::ToText(const Bytes& b)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < 16; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0xF];
    }
    return out;
}

std::string Guid::NewText()
{
    Bytes b{};
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.source)
        {
            // Runs under the lock, so a source must not call NewText or SetSource. Its bytes are
            // used unstamped.
            b = s.source();
            return ToText(b);
        }
        for (size_t i = 0; i < 16; i += 8)
        {
            uint64_t r = s.engine();
            for (size_t k = 0; k < 8; ++k)
                b[i + k] = static_cast<uint8_t>(r >> (8 * k));
        }
    }
    StampVersion4(b);
    return ToText(b);
}

bool Guid::IsGuidText(std::string_view t)
{
    if (t.size() != 36)
        return false;
    // Checks hyphens and digits only, not the version or variant.
    for (size_t i = 0; i < 36; ++i)
    {
        char c = t[i];
        if (i == 8 || i == 13 || i == 18 || i == 23)
        {
            if (c != '-')
                return false;
        }
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

void Guid::SetSource(Source source)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

void Guid::ResetSource() { SetSource(nullptr); }

Guid::Source Guid::CountingSource()
{
    // Shared, so copies of the returned function continue one count instead of repeating ids.
    auto counter = std::make_shared<uint64_t>(0);
    return [counter]() {
        Bytes b{};
        uint64_t n = ++*counter;
        for (size_t k = 0; k < 8; ++k)
            b[15 - k] = static_cast<uint8_t>(n >> (8 * k));
        // Set after the count, whose top byte lands on byte 8. The first id is
        // 00000000-0000-4000-8000-000000000001.
        b[6] = 0x40;
        b[8] = 0x80;
        return b;
    };
}

} // namespace Engine
