#pragma once
// Version-4 GUIDs as 36-character lowercase 8-4-4-4-12 text. The byte source is
// injectable so tests get known ids.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Engine
{

class RandomSource;

class Guid
{
public:
    using Bytes = std::array<uint8_t, 16>;
    using Source = std::function<Bytes()>;

    // A new id; the version and variant bits are set whatever the source gives.
    static std::string NewText();
    static std::string ToText(const Bytes& bytes);
    // A version-4 id from four words of a seedable source, so ids made in a
    // battle follow its seed.
    static std::string FromWords(RandomSource& source);
    // True for 36-character 8-4-4-4-12 hexadecimal text (either case).
    static bool IsGuidText(std::string_view text);

    // Replaces the random source (tests); ResetSource restores the default.
    static void SetSource(Source source);
    static void ResetSource();
    // A source counting up from 1: ...-000000000001, ...-000000000002 (tests).
    static Source CountingSource();
};

} // namespace Engine
