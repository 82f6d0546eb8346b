#pragma once
// An absolute web address read by the HTTP client's own URL parser, so what is
// checked here is exactly what the client connects to. Text before an '@' is
// user information, not the host; schemes compare without case; numeric hosts
// come back in their plain form (127.1 reads as 127.0.0.1, [0::1] as [::1]).
//
// The rule for addresses of outside servers (time server, content server):
// https to any host, plain http only to this device's loopback interface (local
// servers and tests), and never user information, which would travel in the
// clear or hide the real host from whoever reads the address.

#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

class Url
{
public:
    // Nothing for text that is no absolute address with a host.
    static std::optional<Url> Parse(std::string_view text);

    // Lowercase ("https").
    const std::string& Scheme() const { return scheme; }
    // As the parser gives it: IPv6 addresses in brackets.
    const std::string& Host() const { return host; }
    // The port, the scheme's default when none is written.
    const std::string& Port() const { return port; }
    // Whether user name, password or login options were given.
    bool HasUserInfo() const { return userInfo; }
    // "localhost", an IPv4 address 127.x.x.x, or the IPv6 loopback address.
    bool IsLoopbackHost() const;

private:
    std::string scheme;
    std::string host;
    std::string port;
    bool userInfo = false;
};

// A path for an address: every byte but the unreserved characters of RFC 3986
// (letters, digits, '-', '.', '_', '~') and the '/' between segments becomes
// %XX with upper-case hex, the form object storage signs ("a b+c" gives
// "a%20b%2Bc").
std::string EscapePath(std::string_view path);

// The address fit for a log line: any user information (a password, maybe)
// left out; text that does not parse is given as "(unreadable address)".
std::string AddressForLog(std::string_view address);

// Why an outside server's address is refused by the rule above; nothing when it
// is taken.
std::optional<std::string> ServerAddressProblem(std::string_view address);

// Why the client may not follow a redirect from `from` to `to`; nothing when it
// may. The target must be https, or plain http to the loopback interface when
// the current address is plain http as well, and carries no user information:
// a redirect never moves a transfer from https to plain http.
std::optional<std::string> RedirectProblem(std::string_view from, std::string_view to);

} // namespace Engine
