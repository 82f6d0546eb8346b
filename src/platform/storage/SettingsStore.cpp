#include "platform/storage/SettingsStore.h"

#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/WorkerPool.h"

namespace Engine
{

namespace
{

constexpr std::string_view OpenError = "Stored settings \"{0}\" cannot be opened: {1}";
constexpr std::string_view CorruptError =
    "Stored settings \"{0}\" are unreadable ({1}); kept aside as \"{2}\", starting empty.";
constexpr std::string_view FlushError = "Stored settings \"{0}\" could not be flushed: {1}";
constexpr std::string_view NoStoreError = "Stored settings are not open; the changes are not saved.";
constexpr std::string_view ReadOnlyError =
    "Stored settings \"{0}\" are read-only; changes to them cannot be saved.";
constexpr std::string_view CorruptSuffix = ".corrupt";

// "<file>.corrupt", or the first free "<file>.corrupt.N": a copy kept aside
// earlier is never overwritten.
std::filesystem::path AsideName(const std::filesystem::path& file)
{
    const std::string base = file.string() + std::string(CorruptSuffix);
    std::filesystem::path aside = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = base + "." + std::to_string(n);
    return aside;
}

constexpr const char* Schema = "CREATE TABLE IF NOT EXISTS settings ("
                               " key TEXT PRIMARY KEY NOT NULL,"
                               " type INTEGER NOT NULL,"
                               " value"
                               ") WITHOUT ROWID";
constexpr const char* JournalMode = "PRAGMA journal_mode = WAL";
constexpr const char* Synchronous = "PRAGMA synchronous = NORMAL";
constexpr const char* SelectAll = "SELECT key, type, value FROM settings";
constexpr const char* Upsert = "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* DeleteOne = "DELETE FROM settings WHERE key = ?1";
constexpr const char* DeleteEverything = "DELETE FROM settings";

// Stored type numbers of the value column.
enum StoredType
{
    IntType = 0,
    FloatType = 1,
    StringType = 2,
};

class Statement
{
  public:
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return rc == SQLITE_OK; }
    sqlite3_stmt* Get() const { return stmt; }

  private:
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_ERROR;
};

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string ErrorText(sqlite3* db)
{
    return db ? sqlite3_errmsg(db) : "out of memory";
}

} // namespace

std::unique_ptr<SettingsStore> SettingsStore::InMemory()
{
    return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file)
{
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->file = file;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        int rc =
            sqlite3_open_v2(file.c_str(), &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
        {
            Log::Error(Format(OpenError, file.string(), ErrorText(store->db)));
            return nullptr;
        }
        sqlite3_busy_timeout(store->db, 2000);
        if (store->Load())
        {
            // SQLite opens a file it may not write read-only without a word;
            // saying so now beats a failure at the last flush.
            store->readOnly = sqlite3_db_readonly(store->db, "main") == 1;
            if (store->readOnly) Log::Error(Format(ReadOnlyError, file.string()));
            return store;
        }
        std::string reason = ErrorText(store->db);
        int code = sqlite3_errcode(store->db);
        sqlite3_close(store->db);
        store->db = nullptr;
        store->values.clear();
        // Only a file that is damaged is moved aside; a busy or unreachable one is left alone.
        if (attempt > 0 || (code != SQLITE_NOTADB && code != SQLITE_CORRUPT && code != SQLITE_ERROR))
        {
            Log::Error(Format(OpenError, file.string(), reason));
            return nullptr;
        }
        std::filesystem::path aside = AsideName(file);
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        if (ec)
        {
            Log::Error(Format(OpenError, file.string(), reason));
            return nullptr;
        }
        std::filesystem::remove(file.string() + "-journal", ec);
        Log::Error(Format(CorruptError, file.string(), reason, aside.string()));
    }
    return nullptr;
}

bool SettingsStore::Load()
{
    // A write-ahead log synced only at its checkpoints: a commit is one append,
    // with no wait for the disk (a full sync takes 3-6 ms, past 100 ms on a busy
    // disk, and the content synchronisation commits on the main thread). A commit
    // stays whole: a crash of the program keeps every one that returned, a
    // power loss may drop the last ones (the store is then as of an earlier
    // flush). A file that cannot be switched (read-only) keeps its own journal.
    Exec(db, JournalMode);
    if (!Exec(db, Synchronous) || !Exec(db, Schema)) return false;
    Statement select(db, SelectAll);
    if (!select.Ok()) return false;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW)
    {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select.Get(), 0)));
        const int type = sqlite3_column_int(select.Get(), 1);
        const int stored = sqlite3_column_type(select.Get(), 2);
        // A type this build does not know is skipped, not lost: it stays in the file.
        if (type != IntType && type != FloatType && type != StringType) continue;
        // The value as it is stored, whatever type the row names: a text under
        // an integer row is still that text (read as 0 it would be lost).
        if (stored == SQLITE_TEXT || stored == SQLITE_BLOB || type == StringType)
        {
            const void* bytes = sqlite3_column_blob(select.Get(), 2);
            values[key] = std::string(static_cast<const char*>(bytes ? bytes : ""),
                                      static_cast<size_t>(sqlite3_column_bytes(select.Get(), 2)));
        }
        else if (type == FloatType || stored == SQLITE_FLOAT)
            // SQLite keeps no NaN; a NULL real stands for it.
            values[key] = stored == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                : static_cast<float>(sqlite3_column_double(select.Get(), 2));
        else
            values[key] = static_cast<int32_t>(sqlite3_column_int64(select.Get(), 2));
    }
    return rc == SQLITE_DONE;
}

SettingsStore::~SettingsStore()
{
    if (db) sqlite3_close(db);
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    std::lock_guard lock(mutex);
    values.insert_or_assign(std::string(key), std::string(value));
    changedKeys.emplace(key);
}

std::string SettingsStore::TakeString(std::string_view key, std::string value)
{
    std::string replaced;
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it == values.end())
        values.emplace(std::string(key), std::move(value));
    else if (auto* text = std::get_if<std::string>(&it->second))
        replaced = std::exchange(*text, std::move(value));
    else
        it->second = std::move(value);
    changedKeys.emplace(key);
    return replaced;
}

void SettingsStore::SetInt(std::string_view key, int32_t value)
{
    std::lock_guard lock(mutex);
    values.insert_or_assign(std::string(key), value);
    changedKeys.emplace(key);
}

void SettingsStore::SetFloat(std::string_view key, float value)
{
    std::lock_guard lock(mutex);
    values.insert_or_assign(std::string(key), value);
    changedKeys.emplace(key);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it != values.end())
        if (auto* value = std::get_if<std::string>(&it->second)) return *value;
    return std::string(defaultValue);
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) const
{
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it != values.end())
        if (auto* value = std::get_if<int32_t>(&it->second)) return *value;
    return defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const
{
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it != values.end())
        if (auto* value = std::get_if<float>(&it->second)) return *value;
    return defaultValue;
}

bool SettingsStore::HasKey(std::string_view key) const
{
    std::lock_guard lock(mutex);
    return values.find(key) != values.end();
}

void SettingsStore::DeleteKey(std::string_view key)
{
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    changedKeys.emplace(key);
}

void SettingsStore::DeleteAll()
{
    std::lock_guard lock(mutex);
    values.clear();
    changedKeys.clear();
    clearPending = true;
}

bool SettingsStore::Flush()
{
    std::lock_guard write(writing);
    std::vector<Change> changes;
    bool clear = false;
    {
        std::lock_guard lock(mutex);
        ++flushCount;
        if (flushFails)
        {
            Log::Error(NoStoreError);
            return false;
        }
        backgroundFlushAsked = false;
        if (discarded || !db || (!clearPending && changedKeys.empty()))
        {
            if (!discarded)
            {
                changedKeys.clear();
                clearPending = false;
            }
            return true;
        }
        // The values as they stand now; later changes wait for the next flush.
        changes.reserve(changedKeys.size());
        for (const std::string& key : changedKeys)
        {
            auto it = values.find(key);
            changes.emplace_back(key, it == values.end() ? std::nullopt : std::optional<Value>(it->second));
        }
        clear = clearPending;
        changedKeys.clear();
        clearPending = false;
    }
    std::string error;
    if (WriteChanges(changes, clear, error)) return true;
    Log::Error(Format(FlushError, file.string(), error));
    std::lock_guard lock(mutex);
    // Still to be written: the next flush takes them (with their latest values).
    for (const Change& change : changes) changedKeys.insert(change.first);
    clearPending = clearPending || clear;
    return false;
}

bool SettingsStore::WriteChanges(const std::vector<Change>& changes, bool clear, std::string& error)
{
    if (!Exec(db, "BEGIN IMMEDIATE"))
    {
        error = ErrorText(db);
        return false;
    }
    auto fail = [this, &error]
    {
        // Keep the message of the failed step, not of the rollback.
        error = ErrorText(db);
        Exec(db, "ROLLBACK");
        return false;
    };
    if (clear && !Exec(db, DeleteEverything)) return fail();
    Statement upsert(db, Upsert);
    Statement remove(db, DeleteOne);
    if (!upsert.Ok() || !remove.Ok()) return fail();
    for (const auto& [key, value] : changes)
    {
        sqlite3_stmt* stmt = value ? upsert.Get() : remove.Get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value)
        {
            if (auto* i = std::get_if<int32_t>(&*value))
            {
                sqlite3_bind_int(stmt, 2, IntType);
                sqlite3_bind_int64(stmt, 3, *i);
            }
            else if (auto* f = std::get_if<float>(&*value))
            {
                sqlite3_bind_int(stmt, 2, FloatType);
                if (std::isnan(*f))
                    sqlite3_bind_null(stmt, 3);
                else
                    sqlite3_bind_double(stmt, 3, *f);
            }
            else
            {
                const auto& text = std::get<std::string>(*value);
                sqlite3_bind_int(stmt, 2, StringType);
                sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) return fail();
    }
    if (!Exec(db, "COMMIT")) return fail();
    return true;
}

int32_t SettingsStore::FlushCount() const
{
    std::lock_guard lock(mutex);
    return flushCount;
}

bool SettingsStore::HasUnflushedChanges() const
{
    std::lock_guard lock(mutex);
    return clearPending || !changedKeys.empty();
}

namespace
{

// Shared: a flush on a worker keeps its store alive after Close or Discard.
std::shared_ptr<SettingsStore>& CurrentStore()
{
    static std::shared_ptr<SettingsStore> store = SettingsStore::InMemory();
    return store;
}

} // namespace

bool StoredSettings::Open(const std::filesystem::path& dataFolder)
{
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    auto store = SettingsStore::Open(dataFolder / SettingsStore::FileName);
    if (!store)
    {
        store = SettingsStore::InMemory();
        store->flushFails = true;
        CurrentStore() = std::move(store);
        return false;
    }
    CurrentStore() = std::move(store);
    return true;
}

bool StoredSettings::Close()
{
    bool ok = CurrentStore()->Flush();
    CurrentStore() = SettingsStore::InMemory();
    return ok;
}

void StoredSettings::Discard()
{
    std::shared_ptr<SettingsStore> old = CurrentStore();
    {
        // As in a crash: what a flush has not begun to write is lost, and one
        // under way ends before the next store opens the file.
        std::lock_guard write(old->writing);
        std::lock_guard lock(old->mutex);
        old->discarded = true;
    }
    CurrentStore() = SettingsStore::InMemory();
}

void StoredSettings::FlushInBackground(std::function<void()> then)
{
    std::shared_ptr<SettingsStore> store = CurrentStore();
    bool folded = false;
    {
        std::lock_guard lock(store->mutex);
        folded = store->backgroundFlushAsked;
        store->backgroundFlushAsked = true;
    }
    if (folded && !then) return;
    if (folded) store = nullptr;
    // Shared, so that handing the task over copies nothing of what `then`
    // holds; the worker takes it out, so it is freed there.
    auto after = std::make_shared<std::function<void()>>(std::move(then));
    auto task = [store, after]
    {
        if (store) store->Flush();
        if (*after) std::exchange(*after, nullptr)();
    };
    if (!WorkerPool::Shared().Submit(task)) task();
}

SettingsStore& StoredSettings::Current()
{
    return *CurrentStore();
}

} // namespace Engine
