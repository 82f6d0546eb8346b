#pragma once
// How a web request of the asset system failed. The values are fixed: Unknown
// is 16. The runner produces None, NoNetwork and Unknown; Timeout is for callers.

#include <cstdint>

namespace Kelvo::Networking
{

enum class WebErrorCode : int32_t
{
    None = 0,
    Timeout = 1,
    NoNetwork = 2,
    Unknown = 16,
};

class WebErrorCodeHelper
{
public:
    // Every code but None and Unknown.
    static bool Retryable(WebErrorCode code);
    // "[None]", "[Server can't be reached]", "[No Network]", "[Problem uknown]",
    // any other value "[Unimplemented]".
    static const char* UserFriendlyName(WebErrorCode code);
};

} // namespace Kelvo::Networking
