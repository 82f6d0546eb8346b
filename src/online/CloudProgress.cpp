/*
 * Replaces the local save document with the cloud's when the cloud's is newer. Pull sorts the
 * answer of DynamoDB into an outcome and hands on to Install only a document that is not the
 * device's own lost push. Install parses first, so that an unreadable document fails before
 * anything local is touched, then backs up, sets, saves and commits the generation, in that order.
 */
#include "online/CloudProgress.h"

#include "online/DynamoDB.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/ProgressBackup.h"

namespace Ravik
{

void CloudProgress::Pull(std::function<void(CloudPullOutcome)> callback)
{
    AWS::DynamoDB::PullPlayerProgress([callback](bool ok, Kelvo::JSON::JSONClassPtr document) {
        if (!ok) return callback(CloudPullOutcome::Failed);
        // Success without a document is how DynamoDB says that nothing newer is there.
        if (!document) return callback(CloudPullOutcome::UpToDate);
        // The cloud holds what this device pushed: the next push sends what changed since.
        if (AWS::DynamoDB::AdoptIfOwnLostPush(document)) return callback(CloudPullOutcome::Adopted);
        Install(document, [callback](bool installed) {
            callback(installed ? CloudPullOutcome::Installed : CloudPullOutcome::Failed);
        });
    });
}

void CloudProgress::Install(const Kelvo::JSON::JSONClassPtr& document, std::function<void(bool)> done)
{
    std::shared_ptr<Progress> pulled;
    try
    {
        pulled = document ? Progress::FromText(document->ToString()) : nullptr;
        if (!pulled) throw std::runtime_error("no document");
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(Engine::Format(UnreadableText, e.what()));
        // Posted so that this early failure does not call done before Install returns.
        Engine::MainThread::Post([done] { done(false); });
        return;
    }
    const std::string kept = ProgressBackup::Keep();
    if (!kept.empty()) Engine::Log::Warning(Engine::Format(BackupKeptText, kept));
    Progress::Set(pulled, false);
    // Set started the save; this waits for it (and writes once more).
    pulled->Save(true, [done](const Kelvo::JSON::JSONClassPtr& saved) {
        if (!saved)
        {
            Engine::Log::Error(NotSavedText);
            return done(false);
        }
        AWS::DynamoDB::CommitPulledGeneration();
        done(true);
    });
}

} // namespace Ravik
