#pragma once
// The failure of one run of a web request: its class and the HTTP client's text.

#include <string>

#include "assets/net/WebErrorCode.h"

namespace Kelvo::Networking
{

class UWRError
{
public:
    UWRError(WebErrorCode errorCode, std::string message) : code(errorCode), message(std::move(message)) {}

    WebErrorCode code;
    std::string message;
};

} // namespace Kelvo::Networking
