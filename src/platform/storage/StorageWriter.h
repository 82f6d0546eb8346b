#pragma once
// Writes files of a storage folder on a worker thread, so that no frame waits on
// the disk (a write with its sync to disk takes milliseconds). Operations run
// one at a time, those of one file in the order they were asked; of the
// operations asked for one file and not yet started only the last counts, so a
// burst of writes costs one.
// Each write is whole and atomic (StorageFolder::WriteText): a crash leaves the
// old content or the new one.
//
// While an operation on a file is pending or under way, Pending() gives the
// content the file will have, so a reader sees what was last asked, never an
// older file. A failed write is logged (by the folder) and lost, as a write
// the process did not live to make would be.
//
// Any thread.

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/StorageFolder.h"

namespace Engine
{

class StorageWriter
{
  public:
    // The application's writer (on the shared worker pool).
    static StorageWriter& Shared();
    // Waits for the operations asked so far: at the application's end the
    // worker pool may outlive the writer, and its last drain must neither
    // run on a writer that is gone nor be dropped.
    ~StorageWriter();

    // Writes `text` as the whole content of the file, later.
    void Write(const StorageFolder& folder, std::string_view relative, std::string text);
    // Deletes the file: at once when no write of it is under way, else right
    // after that write. Answers false when the deletion made now failed.
    bool Delete(const StorageFolder& folder, std::string_view relative);
    // The content the file will have once the operations asked so far are
    // done: its text, or null for a deletion; none when nothing is pending.
    std::optional<std::optional<std::string>> Pending(const StorageFolder& folder, std::string_view relative) const;
    // Blocks until every operation asked so far is done (shutdown, tests).
    void WaitIdle();
    // Operations done so far (tests count writes).
    size_t Completed() const;

  private:
    struct Operation
    {
        StorageFolder folder;
        std::string relative;
        std::optional<std::string> text; // none: delete
    };

    void Drain();
    static std::string KeyOf(const StorageFolder& folder, std::string_view relative);

    mutable std::mutex mutex;
    std::condition_variable idle;
    // Asked and not started, by full path (one per file: the last asked).
    std::map<std::string, Operation> waiting;
    // Under way: its full path and the content it leaves.
    std::optional<std::pair<std::string, std::optional<std::string>>> running;
    bool draining = false;
    size_t completed = 0;
};

} // namespace Engine
