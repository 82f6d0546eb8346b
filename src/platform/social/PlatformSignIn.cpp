/*
 * Simulates a games-account sign-in over one process-wide state. Authenticate records the try,
 * settles its status at once and posts the answer to the main-thread queue. A success sets the
 * signed-in flag, on which the token and name depend, only when that posted task runs.
 */
#include "platform/social/PlatformSignIn.h"

#include <deque>
#include <optional>

#include "platform/MainThreadQueue.h"

namespace Engine
{

namespace
{

struct State
{
    std::optional<SignInConfiguration> configuration;
    std::deque<SignInStatus> scripted;
    SignInAccount account;
    bool signedIn = false;
    std::vector<bool> tries;
    int signOuts = 0;
};

State& Current()
{
    static State state;
    return state;
}

} // namespace

std::string_view SignInStatusName(SignInStatus status)
{
    switch (status)
    {
    case SignInStatus::Success: return "Success";
    case SignInStatus::SignInRequired: return "SignInRequired";
    case SignInStatus::InternalError: return "InternalError";
    case SignInStatus::Cancelled: return "Cancelled";
    case SignInStatus::NetworkError: return "NetworkError";
    case SignInStatus::DeveloperError: return "DeveloperError";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string ToText(SignInStatus status)
{
    return std::string(SignInStatusName(status));
}

void PlatformSignIn::Configure(SignInConfiguration configuration)
{
    Current().configuration = configuration;
}

bool PlatformSignIn::Configured()
{
    return Current().configuration.has_value();
}

const SignInConfiguration& PlatformSignIn::Configuration()
{
    // Static because a reference to it is returned; both its flags are false.
    static const SignInConfiguration none;
    return Current().configuration ? *Current().configuration : none;
}

void PlatformSignIn::Authenticate(bool interactive, std::function<void(SignInStatus)> done)
{
    State& state = Current();
    state.tries.push_back(interactive);
    SignInStatus status = interactive ? SignInStatus::Cancelled : SignInStatus::SignInRequired;
    // Checked before the script, so an unconfigured try uses up no queued status: with Success
    // queued, a try before Configure gives DeveloperError and the first one after it gives
    // Success.
    if (!state.configuration)
        status = SignInStatus::DeveloperError;
    else if (!state.scripted.empty())
    {
        status = state.scripted.front();
        state.scripted.pop_front();
    }
    // The status travels with the task while the state is looked up when it runs, so a Success
    // still pending at a SignOut or Reset signs in afterwards.
    MainThread::Post([done = std::move(done), status] {
        // Set before the callback, so that done can already read the token and name.
        if (status == SignInStatus::Success) Current().signedIn = true;
        if (done) done(status);
    });
}

void PlatformSignIn::SignOut()
{
    Current().signedIn = false;
    ++Current().signOuts;
}

bool PlatformSignIn::SignedIn()
{
    return Current().signedIn;
}

std::string PlatformSignIn::IdToken()
{
    const State& state = Current();
    return state.signedIn && Configuration().requestIdToken ? state.account.idToken : std::string();
}

std::string PlatformSignIn::DisplayName()
{
    return Current().signedIn ? Current().account.displayName : std::string();
}

void PlatformSignIn::QueueStatus(SignInStatus status)
{
    Current().scripted.push_back(status);
}

void PlatformSignIn::SetAccount(SignInAccount account)
{
    Current().account = std::move(account);
}

const std::vector<bool>& PlatformSignIn::Tries()
{
    return Current().tries;
}

int PlatformSignIn::SignOuts()
{
    return Current().signOuts;
}

void PlatformSignIn::Reset()
{
    // Assigned in place: a reference obtained from Tries stays valid and now sees an empty list.
    Current() = State{};
}

} // namespace Engine
