#pragma once
// Unpredictable bytes from the system's cryptographic generator, for secrets
// (never the seedable game random). Any thread.

#include <cstddef>
#include <optional>
#include <string>

namespace Engine
{

class SecureRandom
{
  public:
    // `bytes` random bytes as twice as many lowercase hexadecimal digits; none
    // when the generator has nothing to give.
    static std::optional<std::string> HexText(size_t bytes);
};

} // namespace Engine
