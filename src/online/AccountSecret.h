#pragma once
// What proves that a device holds an account: a random secret made once per
// installation. The account endpoints bind it to the account key at the key's
// first authentication and ask for it with every later authentication and
// with the account's deletion, so knowing a device key alone opens nothing.
// A device that switches to another account by a verified platform login gets
// that account's secret in the answer and keeps it beside the adopted key;
// the installation's own secret stays for the device's own key. Neither is
// ever logged. Both live in the stored settings. Main thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace Ravik::AWS
{

class AccountSecret
{
  public:
    static constexpr const char* InstallKey = "auth_install_secret";
    static constexpr const char* AdoptedUdidKey = "auth_adopted_udid";
    static constexpr const char* AdoptedSecretKey = "auth_adopted_secret";
    static constexpr const char* NoRandomText = "AccountSecret: no random bytes could be had";
    // Random bytes in a secret (written as twice as many hex digits).
    static constexpr size_t Bytes = 32;

    // The installation's secret: made, stored and flushed on first use. Empty
    // (logged) when the system has no random bytes to give; nothing is stored then.
    static std::string Install();
    // The secret of an account key: the adopted one for the adopted key, else
    // the installation's.
    static std::string For(std::string_view udid);
    // Keeps an adopted account's key and secret (stored and flushed).
    static void Adopt(std::string_view udid, std::string_view secret);
    // Forgets the adopted account's secret (not flushed: the caller's clear is).
    static void ForgetAdopted();
};

} // namespace Ravik::AWS
