/*
 * Checks the settings store, which answers reads from memory at once and makes changes durable
 * only by a flush to an SQLite file. Most tests write through one store, close, discard or kill
 * it, and open the same file again, so that what they read can only come from disk. Child
 * processes killed in mid-work stand for crashes. The later tests use StoredSettings, the
 * process-wide front, whose background flushes run on the shared worker pool; they open and
 * discard it themselves, since it outlives the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "platform/Log.h"
#include "platform/WorkerPool.h"
#include "platform/storage/SettingsStore.h"
#include "support/TestSupport.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace
{

class SettingsStoreTest : public ::testing::Test
{
  protected:
    fs::path File() const { return temp.Path() / SettingsStore::FileName; }
    std::unique_ptr<SettingsStore> OpenStore() { return SettingsStore::Open(File()); }

    // Runs `body` in a child process; once the child writes a byte to the given
    // descriptor it is killed with SIGKILL, as a crash or a task kill would.
    void RunChildAndKill(const std::function<void(int notify)>& body)
    {
        // Made before the fork so that parent and child hold the two ends of the same pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // The child never returns from this branch. It waits in pause after body, so its
            // stores are not closed in an orderly way and it never runs the rest of the test.
            close(fds[0]);
            body(fds[1]);
            for (;;)
                pause();
        }
        // The parent must give up its own write end. Otherwise read would wait for ever for a
        // child that ended without writing; now such an end gives n == 0.
        close(fds[1]);
        char byte = 0;
        ssize_t n = read(fds[0], &byte, 1);
        close(fds[0]);
        // The child is killed and reaped before n is checked, so a failed check leaves no process
        // behind.
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(n, 1) << "the child ended before reaching its kill point";
        // Catches a child that did send its byte but then left through _exit, for example after a
        // later flush failed.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
    }

    RavikTest::TempDir temp;
    LogCapture log;
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string.
std::string FileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Notify(int fd)
{
    char byte = 1;
    // _exit skips destructors and exit handlers, which in a forked child would clean up things the
    // parent still uses. The parent then reads no byte and reports the missing kill point.
    if (write(fd, &byte, 1) != 1) _exit(3);
}

} // namespace

TEST_F(SettingsStoreTest, TypedValuesAreVisibleAtOnce)
{
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("sm_music"));
    // A missing key gives the caller's default and is not created by the read.
    EXPECT_EQ(store->GetInt("sm_music", 7), 7);

    store->SetInt("sm_music", 1);
    store->SetFloat("skill_target_offset_y", 0.25f);
    store->SetString("selectedLanguage", "de");
    EXPECT_TRUE(store->HasKey("sm_music"));
    EXPECT_EQ(store->GetInt("sm_music"), 1);
    EXPECT_EQ(store->GetFloat("skill_target_offset_y"), 0.25f);
    EXPECT_EQ(store->GetString("selectedLanguage"), "de");

    // Another type's getter gives its default; a new write replaces the type.
    EXPECT_EQ(store->GetString("sm_music", "none"), "none");
    EXPECT_EQ(store->GetInt("selectedLanguage", -1), -1);
    EXPECT_EQ(store->GetFloat("sm_music", 2.5f), 2.5f);
    // The key held the integer 1 until now. After this write GetInt gives its default, so a key
    // has one type at a time.
    store->SetString("sm_music", "on");
    EXPECT_EQ(store->GetInt("sm_music", -1), -1);
    EXPECT_EQ(store->GetString("sm_music"), "on");

    store->DeleteKey("sm_music");
    EXPECT_FALSE(store->HasKey("sm_music"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("selectedLanguage"));
    EXPECT_EQ(store->GetString("selectedLanguage", "en"), "en");
    // Missing keys and reads by the wrong type are ordinary cases and log nothing.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SettingsStoreTest, FlushMakesEveryKindOfChangeDurable)
{
    // Comes back whole only if the key reaches SQLite as data and not as part of the statement.
    const std::string hostileKey = "k'); DROP TABLE settings; --";
    // The length is given because a string built from the literal alone would stop at the zero
    // byte and hold just "a". The store has to keep all three bytes too.
    const std::string nulText("a\0b", 3);
    {
        auto store = OpenStore();
        store->SetInt("int", INT32_MIN);
        store->SetFloat("float", 3.14159274f);
        // SQLite turns a NaN bound as a real into NULL, so this value is easily lost on the way to
        // disk. It is read back with isnan because NaN is not equal to itself.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetFloat("inf", -std::numeric_limits<float>::infinity());
        store->SetString("text", "Grüße \"quoted\" 'single'");
        store->SetString(hostileKey, nulText);
        store->SetString("gone", "soon");
        EXPECT_TRUE(store->HasUnflushedChanges());
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasUnflushedChanges());
        // The key is already on disk, so the delete is a change that needs its own flush.
        store->DeleteKey("gone");
        ASSERT_TRUE(store->Flush());
        EXPECT_EQ(store->FlushCount(), 2);
    }
    {
        // The first store is gone by now, so these values come from the file. FlushCount belongs
        // to the store object and starts again at 0.
        auto store = OpenStore();
        EXPECT_EQ(store->GetInt("int"), INT32_MIN);
        EXPECT_EQ(store->GetFloat("float"), 3.14159274f);
        EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
        EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
        EXPECT_EQ(store->GetString("text"), "Grüße \"quoted\" 'single'");
        EXPECT_EQ(store->GetString(hostileKey), nulText);
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_EQ(store->FlushCount(), 0);

        // Delete all, then a new key in the same flush: only the new key remains.
        store->DeleteAll();
        // Order matters within one flush: were the delete applied after this write, "after" would
        // be lost as well.
        store->SetInt("after", 5);
        ASSERT_TRUE(store->Flush());
        store->SetInt("unflushed", 1); // dropped with the store
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("after"), 5);
    EXPECT_FALSE(store->HasKey("int"));
    EXPECT_FALSE(store->HasKey(hostileKey));
    EXPECT_FALSE(store->HasKey("unflushed"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SettingsStoreTest, HardKillLosesOnlyTheUnflushedWrite)
{
    {
        // Closed before the fork, because an SQLite connection must not be carried into a child
        // process.
        auto store = OpenStore();
        store->SetString("ab_manifest_current", "{\"version\":1}");
        ASSERT_TRUE(store->Flush());
    }
    RunChildAndKill(
        [this](int notify)
        {
            auto store = OpenStore();
            // Leaving without a byte makes the parent fail at its check of n.
            if (!store) _exit(2);
            store->SetInt("sm_sfx", 1);
            store->SetString("ab_manifest_latest", "{\"version\":2}");
            if (!store->Flush()) _exit(2);
            store->SetInt("sm_sfx", 0); // never flushed
            store->SetString("selectedLanguage", "fr");
            // Sent after the unflushed writes, so both were in the child's memory when it died.
            // The parent must then find sm_sfx at 1, not 0, and no selectedLanguage.
            Notify(notify);
        });
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("ab_manifest_current"), "{\"version\":1}");
    EXPECT_EQ(store->GetString("ab_manifest_latest"), "{\"version\":2}");
    EXPECT_EQ(store->GetInt("sm_sfx", -1), 1);
    EXPECT_FALSE(store->HasKey("selectedLanguage"));
    // A kill must not look like damage: the file opens again without a message.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SettingsStoreTest, KillDuringFlushesLeavesOneWholeGeneration)
{
    constexpr int Keys = 200;
    RunChildAndKill(
        [this](int notify)
        {
            auto store = OpenStore();
            if (!store) _exit(2);
            for (int generation = 1;; ++generation)
            {
                // One flush carries the same number for all 200 keys. If the kill stops generation
                // 8 halfway, each key must still read 7; a mix of 7 and 8 would mean that a flush
                // is not one transaction.
                for (int k = 0; k < Keys; ++k)
                    store->SetInt("key" + std::to_string(k), generation);
                if (!store->Flush()) _exit(2);
                if (generation == 1) Notify(notify); // the kill lands in one of the following flushes
            }
        });
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // The first key names the generation that the others must match. It is at least 1, because the
    // child sends its byte only after the first flush succeeded.
    int generation = store->GetInt("key0", -1);
    EXPECT_GE(generation, 1);
    for (int k = 0; k < Keys; ++k)
        ASSERT_EQ(store->GetInt("key" + std::to_string(k), -1), generation) << k;
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndAStoreStarts)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store opens.
    std::ofstream(File()) << "this is not a database, but it may be all the player has";
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("anything"));
    store->SetInt("fresh", 1);
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(fs::exists(File().string() + ".corrupt"));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("kept aside as"), std::string::npos);
    // A second store on the same file sees the value while the first is still open, since it was
    // flushed.
    EXPECT_EQ(OpenStore()->GetInt("fresh"), 1);

    // A second unreadable store is kept aside under a name of its own (damaged
    // while no store has it open: an open one reads its pages from its log).
    store.reset();
    std::ofstream(File(), std::ios::trunc) << "the second damaged file";
    ASSERT_TRUE(OpenStore());
    // The first file set aside keeps its text; the second must not overwrite it.
    EXPECT_EQ(FileText(File().string() + ".corrupt"),
              "this is not a database, but it may be all the player has");
    EXPECT_EQ(FileText(File().string() + ".corrupt.2"), "the second damaged file");
}

TEST_F(SettingsStoreTest, ReadOnlyFileIsReportedAtOpen)
{
    {
        auto store = OpenStore();
        store->SetInt("kept", 4);
        ASSERT_TRUE(store->Flush());
    }
    // The immutable flag binds the super-user too; others are stopped by the mode.
    int fd = ::open(File().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // Reads the flags, adds the immutable bit and writes them back. The result is false where the
    // file system lacks such flags or the process may not set them, and the file mode is used
    // instead.
    bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);
    if (!immutable)
    {
        // The super-user may write whatever the mode says, so without the flag the file cannot be
        // made read-only.
        if (::geteuid() == 0)
            GTEST_SKIP() << "no way to make a file read-only for the super-user here";
        fs::permissions(File(), fs::perms::owner_read);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_EQ(store->GetInt("kept"), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Stored settings \"" + File().string() +
                                                  "\" are read-only; changes to them cannot be saved."));
    // The change is accepted in memory; only the flush reports that it cannot be saved.
    store->SetInt("kept", 5);
    EXPECT_FALSE(store->Flush());
    // The store is closed before the file becomes writable again, so the last check looks at a
    // fresh open.
    store.reset();
    if (immutable)
    {
        // An immutable file can be neither written nor deleted, so the bit is removed before the
        // reopen and before the temporary folder goes.
        fd = ::open(File().c_str(), O_RDONLY);
        flags &= ~FS_IMMUTABLE_FL;
        EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
        ::close(fd);
    }
    EXPECT_FALSE(OpenStore()->ReadOnly());
}

// A value is read as SQLite holds it, whatever type number its row names.
TEST_F(SettingsStoreTest, AValueUnderAnotherRowTypeIsReadAsStored)
{
    {
        // Opening and closing a store creates the settings table that the INSERT below needs.
        auto store = OpenStore();
        ASSERT_TRUE(store);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // Written through SQLite directly, to pair type numbers with values of other kinds.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings (key, type, value) VALUES ('text', 0, '{\"a\":1}'),"
                           " ('number', 2, 42), ('real', 0, 0.5), ('int', 0, 7)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("text"), R"({"a":1})");
    // GetString gives the number 42 as "42" for this row, whereas an integer set through SetInt
    // gives the default.
    EXPECT_EQ(store->GetString("number"), "42");
    EXPECT_EQ(store->GetFloat("real"), 0.5f);
    EXPECT_EQ(store->GetInt("int"), 7);
}

// A flush on a worker leaves the values readable and writable meanwhile, and
// requests before it starts fold into it.
TEST_F(SettingsStoreTest, AFlushInTheBackgroundWritesWhatWasSetBeforeIt)
{
    ASSERT_TRUE(StoredSettings::Open(temp.Path() / "data"));
    // One mebibyte of text, so that the write takes a while and the calls below may run beside it.
    const std::string big(1 << 20, 'x');
    StoredSettings::SetString("big", big);
    StoredSettings::FlushInBackground();
    StoredSettings::FlushInBackground();
    // Only has to be accepted while the flush may be running. Whether the flush still includes it
    // depends on timing, so its value is not checked after the reopen.
    StoredSettings::SetInt("during", 1);
    EXPECT_EQ(StoredSettings::GetString("big").size(), big.size());
    WorkerPool::Shared().WaitIdle();
    // Two is allowed: the second request folds in only while the first still waits. If a worker
    // has already started the first, the second makes a flush of its own.
    EXPECT_LE(StoredSettings::FlushCount(), 2);
    // Drops whatever is not on disk, so the text read after the reopen was written by the
    // background flush.
    StoredSettings::Discard();
    ASSERT_TRUE(StoredSettings::Open(temp.Path() / "data"));
    EXPECT_EQ(StoredSettings::GetString("big"), big);
    StoredSettings::Discard();
}

// What a background flush is handed runs on the worker after the flush it
// starts has written, and is freed there; a request folded into a waiting
// flush still runs what it hands over. A taken text gives back the one it replaced.
TEST_F(SettingsStoreTest, ABackgroundFlushRunsAndFreesWhatItIsHandedOnTheWorker)
{
    ASSERT_TRUE(StoredSettings::Open(temp.Path() / "data"));
    EXPECT_EQ(StoredSettings::TakeString("doc", "first"), "");
    EXPECT_EQ(StoredSettings::TakeString("doc", "second"), "first");
    StoredSettings::SetInt("number", 3);
    // The key held the integer 3, so there is no earlier text to give back, but the new text still
    // replaces it.
    EXPECT_EQ(StoredSettings::TakeString("number", "text"), "") << "not a text before";

    // Every worker held, so the second request finds the first still waiting.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    // One blocked job for each worker. With a single worker free, the first flush could start at
    // once and the second request would not fold into it.
    for (size_t i = 0; i < WorkerPool::Shared().ThreadCount(); ++i)
        WorkerPool::Shared().Submit([gate] { gate.wait(); });
    const int flushes = StoredSettings::FlushCount();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex guard;
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread::id> freedOn;
    std::optional<std::string> written;
    // Makes a pointer whose deleter notes the thread that drops the last reference. Each callback
    // below owns one in keep, so the note is made when the callback itself is destroyed.
    auto held = [&] {
        return std::shared_ptr<int>(new int(0), [&](int* value) {
            std::lock_guard lock(guard);
            freedOn.push_back(std::this_thread::get_id());
            delete value;
        });
    };
    StoredSettings::FlushInBackground([&, keep = held()] {
        // A separate store on the same file sees only what is on disk, so finding "second" proves
        // that the flush wrote before the callback ran.
        auto reader = SettingsStore::Open(temp.Path() / "data" / SettingsStore::FileName);
        std::lock_guard lock(guard);
        written = reader ? reader->GetString("doc") : "";
        ranOn.push_back(std::this_thread::get_id());
    });
    StoredSettings::FlushInBackground([&, keep = held()] {
        std::lock_guard lock(guard);
        ranOn.push_back(std::this_thread::get_id());
    });
    // A request that hands over nothing folds in as well and takes nothing away from the two
    // before it.
    StoredSettings::FlushInBackground();
    release.set_value();
    // No job is left after this, so the lists are read below without the lock.
    WorkerPool::Shared().WaitIdle();

    // Three requests, one flush, yet both callbacks ran and both were freed.
    EXPECT_EQ(StoredSettings::FlushCount() - flushes, 1);
    EXPECT_EQ(written, "second");
    ASSERT_EQ(ranOn.size(), 2u);
    ASSERT_EQ(freedOn.size(), 2u);
    for (const auto& id : ranOn) EXPECT_NE(id, mainThread);
    for (const auto& id : freedOn) EXPECT_NE(id, mainThread);
    StoredSettings::Discard();
    ASSERT_TRUE(StoredSettings::Open(temp.Path() / "data"));
    EXPECT_EQ(StoredSettings::GetString("doc"), "second");
    EXPECT_EQ(StoredSettings::GetString("number"), "text");
    StoredSettings::Discard();
}

TEST_F(SettingsStoreTest, StoredSettingsFacade)
{
    ASSERT_TRUE(StoredSettings::Open(temp.Path() / "data"));
    StoredSettings::SetInt("hidden_debug_menu", 1);
    EXPECT_EQ(StoredSettings::GetInt("hidden_debug_menu"), 1);
    EXPECT_EQ(StoredSettings::FlushCount(), 0);
    EXPECT_TRUE(StoredSettings::Flush());
    EXPECT_EQ(StoredSettings::FlushCount(), 1);
    StoredSettings::SetFloat("volume", 0.5f);
    // Only the integer was flushed, so the volume must be missing after the reopen.
    StoredSettings::Discard(); // a restart without flush
    ASSERT_TRUE(StoredSettings::Open(temp.Path() / "data"));
    EXPECT_EQ(StoredSettings::GetInt("hidden_debug_menu"), 1);
    EXPECT_FALSE(StoredSettings::HasKey("volume"));
    StoredSettings::SetFloat("volume", 0.5f);
    EXPECT_TRUE(StoredSettings::Close()); // closing flushes
    // After Close the values are no longer visible until the folder is opened again.
    EXPECT_FALSE(StoredSettings::HasKey("volume"));
    ASSERT_TRUE(StoredSettings::Open(temp.Path() / "data"));
    EXPECT_EQ(StoredSettings::GetFloat("volume"), 0.5f);

    // A store that cannot be opened never reports a flush as done.
    std::ofstream(temp.Path() / "file") << "x";
    // A plain file stands where the folder should be, so Open fails. Values set afterwards live in
    // memory only.
    EXPECT_FALSE(StoredSettings::Open(temp.Path() / "file"));
    StoredSettings::SetInt("x", 1);
    EXPECT_EQ(StoredSettings::GetInt("x"), 1);
    EXPECT_FALSE(StoredSettings::Flush());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Stored settings are not open; the changes are not saved."));
    // Also ends the state left by the failed Open. From here a flush has no file to write and
    // succeeds.
    StoredSettings::Discard();
    EXPECT_TRUE(StoredSettings::Flush()); // the in-memory store of tests
}
