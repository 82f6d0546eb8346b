/*
 * Computes SHA-256 through OpenSSL and CRC32 through zlib, and turns digests into hexadecimal text
 * and back. Hash128::Of cuts a full digest to its first 16 bytes, whether it comes from the
 * one-shot Sha256 or from ContentHasher, so both ways give the same hash for the same bytes. The
 * helpers in the unnamed namespace hold the OpenSSL calls of the incremental form. A digest that
 * cannot be started or finished throws std::runtime_error.
 */
#include "platform/content/ContentHash.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/AsciiText.h"

namespace Engine
{

bool Hash128::IsHashText(std::string_view text)
{
    if (text.size() != TextLength)
        return false;
    for (char c : text)
        if (Ascii::HexDigitValue(c) < 0)
            return false;
    return true;
}

std::optional<Hash128> Hash128::Parse(std::string_view text)
{
    if (!IsHashText(text))
        return std::nullopt;
    std::array<uint8_t, 16> b{};
    // IsHashText has ruled out negative digit values, so each pair fits a byte: "a7" gives 10 * 16
    // + 7 = 167.
    for (size_t i = 0; i < 16; ++i)
        b[i] = static_cast<uint8_t>(Ascii::HexDigitValue(text[2 * i]) * 16 + Ascii::HexDigitValue(text[2 * i + 1]));
    return Hash128(b);
}

std::string Hash128::ToText() const
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string s(TextLength, '0');
    for (size_t i = 0; i < 16; ++i)
    {
        // The high half goes first, as Parse expects it: 0x3c gives "3c".
        s[2 * i] = digits[bytes[i] >> 4];
        s[2 * i + 1] = digits[bytes[i] & 15];
    }
    return s;
}

bool Hash128::IsValid() const
{
    for (uint8_t b : bytes)
        if (b != 0)
            return true;
    return false;
}

Hash128 Hash128::Of(std::span<const uint8_t> data)
{
    return Of(Sha256(data));
}

Hash128 Hash128::Of(const Sha256Digest& digest)
{
    std::array<uint8_t, 16> b{};
    std::copy_n(digest.begin(), b.size(), b.begin());
    return Hash128(b);
}

namespace
{
// One SHA-256 context serves both incremental forms; `owner` names the class in
// the error, as the caller sees it.
EVP_MD_CTX* Sha256Context(void* context)
{
    return static_cast<EVP_MD_CTX*>(context);
}

void RestartSha256(void* context, const char* owner)
{
    if (EVP_DigestInit_ex(Sha256Context(context), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error(std::string(owner) + ": SHA-256 is not available");
}

void* NewSha256(const char* owner)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context)
        throw std::runtime_error(std::string(owner) + ": SHA-256 is not available");
    try
    {
        RestartSha256(context, owner);
    }
    catch (...)
    {
        // The constructor that called this has not finished, so its destructor will not run and
        // the context must be freed here.
        EVP_MD_CTX_free(context);
        throw;
    }
    return context;
}

void AddSha256(void* context, std::span<const uint8_t> data)
{
    // An empty span may carry a null pointer, and it adds nothing to the digest.
    if (!data.empty())
        EVP_DigestUpdate(Sha256Context(context), data.data(), data.size());
}

// The digest of everything added so far; the context starts afresh.
Sha256Digest FinishSha256(void* context, const char* owner)
{
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(Sha256Context(context), digest.data(), &length) != 1 || length != digest.size())
        throw std::runtime_error(std::string(owner) + ": SHA-256 is not available");
    // A finished context takes no more data until it is set up again; doing so here lets one
    // ContentHasher serve for the next digest.
    RestartSha256(context, owner);
    return digest;
}

constexpr const char* HasherName = "ContentHasher";
} // namespace

ContentHasher::ContentHasher() : context(NewSha256(HasherName))
{
}

ContentHasher::~ContentHasher()
{
    EVP_MD_CTX_free(Sha256Context(context));
}

void ContentHasher::Add(std::span<const uint8_t> data)
{
    AddSha256(context, data);
}

// Pieces are joined with no separator or length: adding "ab" and then "c" gives the same hash as
// adding "abc".
void ContentHasher::Add(std::string_view text)
{
    Add(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Hash128 ContentHasher::Finish()
{
    return Hash128::Of(FinishSha256(context, HasherName));
}

Sha256Digest Sha256(std::span<const uint8_t> data)
{
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-256 is not available");
    return digest;
}

std::string HexText(std::span<const uint8_t> data)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(data.size() * 2);
    for (uint8_t b : data)
    {
        text.push_back(hex[b >> 4]);
        text.push_back(hex[b & 15]);
    }
    return text;
}

std::string Sha256Text(std::span<const uint8_t> data)
{
    return HexText(Sha256(data));
}

uint32_t Crc32(std::span<const uint8_t> data, uint32_t previous)
{
    // zlib's length type is usually 32 bits wide, so the data goes in pieces of at most 1 GiB: 5
    // GiB takes five passes, where a plain cast would leave 1 GiB. With empty data the loop does
    // not run and `previous` comes back unchanged.
    uLong crc = previous;
    const uint8_t* p = data.data();
    size_t left = data.size();
    while (left > 0)
    {
        uInt chunk = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
        crc = crc32(crc, p, chunk);
        p += chunk;
        left -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

} // namespace Engine
