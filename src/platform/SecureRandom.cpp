/*
 * Draws random bytes from OpenSSL and writes them as hexadecimal text, giving nothing when the
 * draw fails.
 */
#include "platform/SecureRandom.h"

#include <climits>
#include <vector>

#include <openssl/rand.h>

namespace Engine
{

std::optional<std::string> SecureRandom::HexText(size_t bytes)
{
    // RAND_bytes takes its length as an int.
    if (bytes > INT_MAX) return std::nullopt;
    std::vector<unsigned char> random(bytes);
    if (RAND_bytes(random.data(), static_cast<int>(bytes)) != 1) return std::nullopt;
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes * 2);
    for (unsigned char byte : random)
    {
        // High half first: 0x3F becomes "3f".
        text.push_back(Digits[byte >> 4]);
        text.push_back(Digits[byte & 15]);
    }
    return text;
}

} // namespace Engine
