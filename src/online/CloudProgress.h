#pragma once
// The pull of the save document from the cloud table, as the start-up and a
// platform login run it: a newer cloud copy is installed over the local
// document, which is kept aside first (ProgressBackup), and only once the
// installed document is saved does the device take the cloud's generation. A
// crash in between leaves the old document with the old generation, and the
// next start pulls again. A newer copy that is this device's own last push
// (its answer lost) is not installed: the device takes its generation and
// keeps the local document, with whatever changed since. Main thread; every callback runs once on a later
// main-thread turn.

#include <functional>

#include "foundation/json/JSONClass.h"

namespace Ravik
{

enum class CloudPullOutcome
{
    // The pull or the install failed; nothing changed (logged).
    Failed,
    // The cloud holds nothing newer than the device's generation.
    UpToDate,
    // The cloud's newer copy is the local document now.
    Installed,
    // The cloud's newer copy is this device's own push whose answer was lost:
    // its generation is taken, the local document kept.
    Adopted,
};

class CloudProgress
{
  public:
    static constexpr const char* BackupKeptText =
        "CloudProgress: the local document is kept under [{0}] before the cloud's newer copy replaces it";
    static constexpr const char* UnreadableText = "CloudProgress: the cloud's document cannot be installed: {0}";
    static constexpr const char* NotSavedText = "CloudProgress: the installed document was not saved; its generation is not taken";

    static void Pull(std::function<void(CloudPullOutcome)> callback);
    // Installs a pulled document: the local one kept aside, the pulled one set
    // (its snapshot the pushed state) and saved, then the pulled generation
    // stored. False, nothing changed, when it does not read as a document.
    static void Install(const Kelvo::JSON::JSONClassPtr& document, std::function<void(bool)> done);
};

} // namespace Ravik
