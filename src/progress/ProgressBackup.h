#pragma once
// Keeps the stored save document aside before something may replace it (an
// account switch, a newer cloud copy installed over it, a push refused as
// behind), under "key_player_progress_backup", numbered when one is kept
// already, so nothing the cloud does not hold is lost. Main thread.

#include <string>

namespace Ravik
{

class ProgressBackup
{
  public:
    static constexpr const char* BackupKey = "key_player_progress_backup";

    // The key it was kept under, flushed; empty when there is no stored
    // document. The caller says why in its own log line.
    static std::string Keep();
};

} // namespace Ravik
