/*
 * Maps a web error code to a retry decision and to a fixed display text, keeping no state.
 */
#include "assets/net/WebErrorCode.h"

namespace Kelvo::Networking
{

bool WebErrorCodeHelper::Retryable(WebErrorCode code)
{
    return code != WebErrorCode::None && code != WebErrorCode::Unknown;
}

const char* WebErrorCodeHelper::UserFriendlyName(WebErrorCode code)
{
    switch (code)
    {
    case WebErrorCode::None: return "[None]";
    case WebErrorCode::Timeout: return "[Server can't be reached]";
    case WebErrorCode::NoNetwork: return "[No Network]";
    case WebErrorCode::Unknown: return "[Problem uknown]";
    }
    // Reached by values without an enumerator, such as 3.
    return "[Unimplemented]";
}

} // namespace Kelvo::Networking
