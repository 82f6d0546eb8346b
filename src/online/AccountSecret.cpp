/*
 * Keeps the installation's own secret and an adopted account's in the stored settings and chooses
 * between them by account key; asking for one may create the installation's.
 */
#include "online/AccountSecret.h"

#include "platform/Log.h"
#include "platform/SecureRandom.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik::AWS
{

using Engine::StoredSettings;

std::string AccountSecret::Install()
{
    if (StoredSettings::HasKey(InstallKey)) return StoredSettings::GetString(InstallKey);
    auto secret = Engine::SecureRandom::HexText(Bytes);
    if (!secret)
    {
        // Nothing has been stored yet, so the next call tries again.
        Engine::Log::Error(NoRandomText);
        return {};
    }
    StoredSettings::SetString(InstallKey, *secret);
    // Flushed before it is handed out: an endpoint may bind this secret to the account, and a lost
    // one cannot be made again.
    StoredSettings::Flush();
    return *secret;
}

std::string AccountSecret::For(std::string_view udid)
{
    if (StoredSettings::HasKey(AdoptedSecretKey) && StoredSettings::GetString(AdoptedUdidKey) == udid)
        return StoredSettings::GetString(AdoptedSecretKey);
    return Install();
}

void AccountSecret::Adopt(std::string_view udid, std::string_view secret)
{
    StoredSettings::SetString(AdoptedUdidKey, udid);
    StoredSettings::SetString(AdoptedSecretKey, secret);
    StoredSettings::Flush();
}

void AccountSecret::ForgetAdopted()
{
    StoredSettings::DeleteKey(AdoptedUdidKey);
    StoredSettings::DeleteKey(AdoptedSecretKey);
}

} // namespace Ravik::AWS
