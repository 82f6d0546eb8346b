/*
 * Copies the stored progress text, without unsaved changes, to the first free backup key and
 * returns that key, or empty when nothing is stored.
 */
#include "progress/ProgressBackup.h"

#include "platform/storage/SettingsStore.h"
#include "progress/Progress.h"

namespace Ravik
{

using Engine::StoredSettings;

std::string ProgressBackup::Keep()
{
    const std::string document = Progress::GetRaw();
    if (document.empty()) return {};
    std::string key = BackupKey;
    // Earlier backups are kept: with the plain key and "_2" taken, this one goes under "_3".
    for (int n = 2; StoredSettings::HasKey(key); ++n)
        key = std::string(BackupKey) + "_" + std::to_string(n);
    StoredSettings::SetString(key, document);
    StoredSettings::Flush();
    return key;
}

} // namespace Ravik
