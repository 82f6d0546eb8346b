#pragma once
// The device's stored key-value settings: texts, 32-bit integers and single
// reals by key. A write is visible to reads at once; Flush makes every change
// since the last flush durable in one SQLite transaction, so a crash of the
// program at any moment leaves the store as of the last completed flush, never a
// part of one. A flush does not wait for the disk (a write-ahead log synced at its
// checkpoints): a power loss may also drop the last flushes, never part of one.
// Values are typed: reading a key with another type's getter gives the default.
// A stored value is read as SQLite holds it, whatever type the row names: a
// text under an integer row is read as that text.
//
// Keys and values always travel as bound parameters, never as SQL text.
// Thread-safe: one lock guards the values, another the database, so reads and
// writes of values never wait for a flush on another thread to reach the disk.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace Engine
{

class SettingsStore
{
  public:
    // The store file's name inside the data folder.
    static constexpr std::string_view FileName = "settings.sqlite";

    // A store held in memory only: Flush succeeds and writes nothing (tests, tools).
    static std::unique_ptr<SettingsStore> InMemory();
    // Opens or creates the store file and reads every value. A file that is not a
    // readable store is kept aside as "<file>.corrupt" ("<file>.corrupt.2" and so
    // on when that name is taken; logged as an error) and an empty store starts
    // in its place. A file that can be read but not written opens read-only,
    // with an error logged now. Returns nullptr (logged) when the file cannot be
    // opened or created at all.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);

    // Unflushed changes are dropped, as in a crash; call Flush first to keep them.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    void SetString(std::string_view key, std::string_view value);
    // SetString that takes the text instead of copying it (a large document).
    // Returns the text it replaced (empty when there was none), so that the
    // caller can free a large one where it costs no frame time.
    std::string TakeString(std::string_view key, std::string value);
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changes since the last flush in one transaction. On failure the
    // error is logged, the file keeps its previous state, the changes stay pending
    // and false is returned. Flushes on several threads write in turn, each the
    // values as they stood when it began.
    bool Flush();
    // Every call of Flush, successful or not (tests count them).
    int32_t FlushCount() const;
    bool HasUnflushedChanges() const;
    const std::filesystem::path& File() const { return file; }
    // The file opened read-only: every flush of a change fails.
    bool ReadOnly() const { return readOnly; }

  private:
    using Value = std::variant<int32_t, float, std::string>;
    SettingsStore() = default;
    bool Load();

    // A change to write: the key and its value, none for a deletion.
    using Change = std::pair<std::string, std::optional<Value>>;
    bool WriteChanges(const std::vector<Change>& changes, bool clear, std::string& error);

    mutable std::mutex mutex;
    // Held while a flush takes its changes and writes them; taken before `mutex`.
    std::mutex writing;
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> changedKeys;
    bool clearPending = false;
    // A flush on a worker is asked and has not yet taken its changes.
    bool backgroundFlushAsked = false;
    // Dropped (StoredSettings::Discard): a flush still to come writes nothing.
    bool discarded = false;
    int32_t flushCount = 0;
    bool flushFails = false;
    bool readOnly = false;
    std::filesystem::path file;
    sqlite3* db = nullptr;

    friend class StoredSettings;
};

// The application's one store, reached from anywhere. Until Open succeeds it is
// an in-memory store; after a failed Open every Flush fails (and logs) so that a
// lost store is never reported as saved.
class StoredSettings
{
  public:
    // Opens "settings.sqlite" in the given data folder (created when missing).
    static bool Open(const std::filesystem::path& dataFolder);
    // Flushes, closes, and goes back to an in-memory store.
    static bool Close();
    // Drops the current store without flushing (tests simulating a restart); a
    // flush on a worker that has not written yet never will.
    static void Discard();
    // Flushes on a worker thread, so the caller never waits on the disk (the
    // save of a large document). Requests before the worker starts fold into
    // that one flush; a failure is logged and the changes stay pending.
    // `then` runs on a worker as well, after the flush this call starts (or
    // beside the one it folds into), and what it holds is freed there: a
    // caller hands over its large leftovers in the same hand-over instead of
    // waking a second worker from the frame.
    static void FlushInBackground(std::function<void()> then = nullptr);
    static SettingsStore& Current();

    static void SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
    static std::string TakeString(std::string_view key, std::string value)
    {
        return Current().TakeString(key, std::move(value));
    }
    static void SetInt(std::string_view key, int32_t value) { Current().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {})
    {
        return Current().GetString(key, defaultValue);
    }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0)
    {
        return Current().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f)
    {
        return Current().GetFloat(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }
    static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
    static void DeleteAll() { Current().DeleteAll(); }
    static bool Flush() { return Current().Flush(); }
    static int32_t FlushCount() { return Current().FlushCount(); }
};

} // namespace Engine
