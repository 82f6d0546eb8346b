#include "platform/content/ContentHash.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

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

ContentHasher::ContentHasher() : context(EVP_MD_CTX_new())
{
    if (!context || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("ContentHasher: SHA-256 is not available");
}

ContentHasher::~ContentHasher()
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context));
}

void ContentHasher::Add(std::span<const uint8_t> data)
{
    if (!data.empty())
        EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context), data.data(), data.size());
}

void ContentHasher::Add(std::string_view text)
{
    Add(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Hash128 ContentHasher::Finish()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context), digest, &length);
    std::array<uint8_t, 16> b{};
    for (size_t i = 0; i < 16; ++i)
        b[i] = digest[i];
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context), EVP_sha256(), nullptr);
    return Hash128(b);
}

ContentDigester::ContentDigester() : context(EVP_MD_CTX_new())
{
    if (!context)
        throw std::runtime_error("ContentDigester: SHA-256 is not available");
    Reset();
}

ContentDigester::~ContentDigester()
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context));
}

void ContentDigester::Reset()
{
    if (EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("ContentDigester: SHA-256 is not available");
    crc = 0;
    size = 0;
}

void ContentDigester::Add(std::span<const uint8_t> data)
{
    if (data.empty())
        return;
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context), data.data(), data.size());
    crc = Crc32(data, crc);
    size += data.size();
}

ContentDigests ContentDigester::Finish()
{
    ContentDigests digests;
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context), digests.sha256.data(), &length) != 1 ||
        length != digests.sha256.size())
        throw std::runtime_error("ContentDigester: SHA-256 is not available");
    digests.crc = crc;
    digests.size = size;
    Reset();
    return digests;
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
