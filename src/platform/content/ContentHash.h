#pragma once
// Fingerprints of content bundles as the manifest records them: the 128-bit
// content hash (its text form is 32 lowercase hexadecimal digits) and the CRC32
// of the bundle file's bytes.
//
// The content hash is the first 128 bits of SHA-256 over the bundle file's
// bytes: bundles are built deterministically, so equal content gives equal bytes
// and equal hashes, and the hash names exactly one file (the bundle cache keeps
// versions by it). The CRC32 (zlib's polynomial) covers the same bytes and is
// what a freshly downloaded or opened bundle is checked against.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Engine
{

using Sha256Digest = std::array<uint8_t, 32>;

class Hash128
{
public:
    static constexpr size_t TextLength = 32;

    Hash128() = default; // all zero: "not set"
    explicit Hash128(const std::array<uint8_t, 16>& bytes) : bytes(bytes) {}

    // 32 hexadecimal digits, either case; anything else gives nothing.
    static std::optional<Hash128> Parse(std::string_view text);
    static bool IsHashText(std::string_view text);
    // The first 128 bits of SHA-256 of the bytes.
    static Hash128 Of(std::span<const uint8_t> data);
    // The first 128 bits of a SHA-256 already computed.
    static Hash128 Of(const Sha256Digest& digest);

    std::string ToText() const; // 32 lowercase hexadecimal digits
    bool IsValid() const;       // not all zero
    const std::array<uint8_t, 16>& Bytes() const { return bytes; }

    friend bool operator==(const Hash128&, const Hash128&) = default;

private:
    std::array<uint8_t, 16> bytes{};
};

// Incremental form of the content hash; Finish gives the first 128 bits of SHA-256.
class ContentHasher
{
public:
    ContentHasher();
    ~ContentHasher();
    ContentHasher(const ContentHasher&) = delete;
    ContentHasher& operator=(const ContentHasher&) = delete;

    void Add(std::span<const uint8_t> data);
    void Add(std::string_view text);
    Hash128 Finish();

private:
    void* context; // the digest context
};

// `previous` is the CRC32 of the bytes before these (0 for none), so a body
// can be checked piece by piece.
uint32_t Crc32(std::span<const uint8_t> data, uint32_t previous = 0);

// The full SHA-256 of the bytes; its first 128 bits are the content hash.
Sha256Digest Sha256(std::span<const uint8_t> data);
// Lowercase hexadecimal digits of the bytes.
std::string HexText(std::span<const uint8_t> data);
// The full SHA-256 of the bytes as 64 lowercase hexadecimal digits: the
// manifest's optional "sha256" of a bundle file, checked after a download.
std::string Sha256Text(std::span<const uint8_t> data);

} // namespace Engine
