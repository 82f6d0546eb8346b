#pragma once
// The credentials the player's cloud requests sign with: the identity pool's
// temporary credentials of the player's account key, obtained through the
// game's developer-authentication endpoint. A refresh sends {"mode":1,"uid":..}
// (with the account's secret last, AccountSecret.h) and reads the identity id
// and a login token of the developer provider, which IdentityPoolCredentials
// exchanges for temporary credentials. One object per account key: a new
// account builds a new object, which starts without an identity id.
//
// A refresh waits on a thread of its own (never one of the worker pool, which
// converts saves) while the main thread sends the request; the wait ends with
// the answer, or as a failure once the request has run for longer than the
// HTTP client's connect and low-speed time-outs together, twice over (an answer
// that trickles in is never cut off by those). Its callback runs once, on the
// main thread. Main thread; make instances with std::make_shared.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "online/IdentityPoolCredentials.h"

namespace Ravik::AWS
{

class DeveloperAuthenticatedCredentials final : public IdentityPoolCredentials
{
  public:
    static constexpr const char* UnimplementedText = "Unimplemented!";
    static constexpr const char* ErrorText = "Error: {0}";
    static constexpr const char* NoIdentityText = "the answer holds no identityId or token";
    static constexpr const char* TimedOutText = "no answer after {0} seconds";
    static constexpr const char* ModeKey = "mode";
    static constexpr const char* UidKey = "uid";
    static constexpr const char* IdentityIdKey = "identityId";
    static constexpr const char* TokenKey = "token";
    static constexpr const char* ErrorKey = "error";

    // The secret sent is the account key's (AccountSecret::For), taken now.
    explicit DeveloperAuthenticatedCredentials(std::string uid);

    const std::string& Uid() const { return uid; }

    // The synchronous refresh is not supported: throws std::logic_error(UnimplementedText).
    std::optional<IdentityState> RefreshIdentity();
    // See the top of this file. No state: the request failed
    // ("Error: {0}" logged), the answer holds an "error" member (nothing
    // logged), or it lacks the identity id or the token (logged).
    void RefreshIdentityAsync(RefreshDone done) override;

    // How long a sent request may run before its refresh fails.
    static std::chrono::milliseconds WaitLimit();
    // Refreshes whose thread is waiting (diagnostics).
    static size_t WaitingRefreshes();

  private:
    struct Refresh;
    void ContactProviderAsync(const std::shared_ptr<Refresh>& refresh);

    std::string uid;
    std::string secret;
};

} // namespace Ravik::AWS
