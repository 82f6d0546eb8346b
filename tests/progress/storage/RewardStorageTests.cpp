/*
 * Checks the three storages for daily rewards, daily tasks and the AFK chest, from their stored
 * form to their recovery from damage. A change is made in memory, collected until the end of the
 * frame and then written by a writer off the main thread; outside the editor the JSON is stored
 * with the bytes of its 16-bit units swapped. The tests therefore wait for the writer before they
 * look at a file, and drop the loaded instances before they expect it to be read again. A file
 * that cannot be read is moved aside and replaced by an empty storage. The last pair of tests
 * kills a writing child process again and again and checks that the file is whole each time.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileBytes.h"
#include "platform/MainThreadQueue.h"
#include "platform/PlatformInfo.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/StorageWriter.h"
#include "progress/SampleProgressFixture.h"
#include "progress/storage/AFKChestRewardsStorage.h"
#include "progress/storage/DailyRewardsStorage.h"
#include "progress/storage/DailyTasksStorage.h"
#include "progress/storage/RewardStorageFile.h"

namespace
{

// The environment variable that hands the shared folder to the child process; without it the child
// test skips itself.
constexpr const char* KillLoopFolder = "RAVIK_KILL_LOOP_FOLDER";
// The child creates this many records before its first write, so a file with any other count was
// not written whole.
constexpr int KillLoopRecords = 3000;

using Ravik::AFKChestRewardsStorage;
using Ravik::DailyRewardsStorage;
using Ravik::DailyTasksStorage;
using Ravik::RewardStorageFile;

// An independent reading of the stored form: UTF-8 (including lone surrogate
// units in their three-byte form) -> 16-bit units -> bytes swapped -> text.
std::string Unscramble(const std::string& bytes)
{
    // The text has to pass through 16-bit units because the swap works on units, not on bytes or
    // characters.
    std::u16string units;
    for (size_t i = 0; i < bytes.size();)
    {
        const auto b = static_cast<unsigned char>(bytes[i]);
        uint32_t cp = 0;
        size_t n = 1;
        if (b < 0x80)
            cp = b;
        else if ((b & 0xE0) == 0xC0)
            cp = b & 0x1F, n = 2;
        else if ((b & 0xF0) == 0xE0)
            cp = b & 0x0F, n = 3;
        else
            cp = b & 0x07, n = 4;
        // Each following byte adds six bits. For E7 AC 80 the value grows from 0x07 to 0x1EC and
        // then to 0x7B00.
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000)
        {
            // A value above 0xFFFF becomes two units, ten bits in each. 0x10400 leaves 0x400,
            // which gives 0xD801 and 0xDC00.
            cp -= 0x10000;
            units.push_back(char16_t(0xD800 + (cp >> 10)));
            units.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        }
        else
            units.push_back(char16_t(cp));
    }
    std::string text;
    // Swapping restores the original unit: 0x7B00 becomes 0x007B, the opening brace.
    for (char16_t& u : units) u = char16_t((u << 8) | (u >> 8));
    // Back to UTF-8 (the swapped-back text is ordinary text).
    for (size_t i = 0; i < units.size(); ++i)
    {
        uint32_t cp = units[i];
        // Pairs can only be joined after the swap, since the stored units are not real surrogates.
        // The index moves on here so the second half is not written again.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        // Picks the shortest UTF-8 form for the value: 0xDC needs two bytes, 0xC0 | 3 and 0x80 |
        // 0x1C, which is C3 9C.
        if (cp < 0x80)
            text += char(cp);
        else if (cp < 0x800)
            text += char(0xC0 | (cp >> 6)), text += char(0x80 | (cp & 0x3F));
        else if (cp < 0x10000)
            text += char(0xE0 | (cp >> 12)), text += char(0x80 | ((cp >> 6) & 0x3F)), text += char(0x80 | (cp & 0x3F));
        else
            text += char(0xF0 | (cp >> 18)), text += char(0x80 | ((cp >> 12) & 0x3F)),
                text += char(0x80 | ((cp >> 6) & 0x3F)), text += char(0x80 | (cp & 0x3F));
    }
    return text;
}

// Starts and ends each test with no reward files and no loaded storages, since both are shared by
// the whole process.
struct RewardStorageTest : ProgressTest::SampleProgressFixture
{
    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        ClearAll();
    }
    void TearDown() override
    {
        ClearAll();
        Engine::PlatformInfo::Reset();
        SampleProgressFixture::TearDown();
    }
    // Clearing a storage deletes its file and also drops the loaded instance, so the next access
    // starts from the disk.
    static void ClearAll()
    {
        DailyRewardsStorage::ClearStorage();
        DailyTasksStorage::ClearStorage();
        AFKChestRewardsStorage::ClearStorage();
    }
    // The file as the disk holds it once the changes so far are written.
    static std::string Bytes(const std::string& file)
    {
        // Changes are written later and elsewhere, so without this wait the file could be missing
        // or out of date.
        ProgressTest::StorageWritten();
        // A missing file reads as empty text here; Exists tells the two apart.
        return Engine::AppStorage::Data().ReadText(file).value_or("");
    }
    static bool Exists(const std::string& file)
    {
        ProgressTest::StorageWritten();
        return Engine::AppStorage::Data().FileExists(file);
    }
    // Drops the loaded instances so the next access reads the files again.
    static void Reload()
    {
        // Pending changes must be on the disk before the files are moved, or they would be lost
        // with the instances.
        ProgressTest::StorageWritten();
        // ClearStorage would delete the files: keep them by moving them away and back.
        auto& data = Engine::AppStorage::Data();
        for (const char* file : {DailyRewardsStorage::FileName, DailyTasksStorage::FileName,
                                 AFKChestRewardsStorage::FileName})
            if (data.FileExists(file)) data.Rename(file, std::string(file) + ".keep");
        // The files are under other names at this point, so this only drops the instances.
        ClearAll();
        for (const char* file : {DailyRewardsStorage::FileName, DailyTasksStorage::FileName,
                                 AFKChestRewardsStorage::FileName})
            if (data.FileExists(std::string(file) + ".keep")) data.Rename(std::string(file) + ".keep", file);
    }
    bool ErrorWith(std::string_view part) const
    {
        // Matches a part of the message, because the full error text also carries details such as
        // the position of the fault.
        for (const auto& text : log.Texts(Engine::LogLevel::Error))
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    ItemPtr Gold(int count) { return Ravik::Progress::Items::GenerateGoldItem(count); }
};

TEST_F(RewardStorageTest, TheTasksFileIsSwappedUtf8WithoutAMarkAndReadsBack)
{
    DailyTasksStorage::AddProgressToTask("t1", 3, 2);
    const std::string bytes = Bytes(DailyTasksStorage::FileName);
    ASSERT_GE(bytes.size(), 3u);
    // These three bytes are the unit 0x7B00, the swapped opening brace. They also show that no
    // byte order mark comes first.
    EXPECT_EQ(bytes.substr(0, 3), "\xE7\xAC\x80");
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(Unscramble(bytes), R"({"tasksProgress":[{"id":"t1","day":3,"count":2,"claimed":false}]})");

    // A task id holding a character whose swapped unit is a lone surrogate.
    DailyTasksStorage::AddProgressToTask("t\xC3\x9C", 1, 5);
    Reload();
    // The added character is U+00DC, whose swapped unit 0xDC00 is a low surrogate without a
    // partner. Strict UTF-8 has no form for it, so the encoding must write it in three bytes and
    // the reader must accept it.
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t\xC3\x9C", 1), 5);
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 3), 2);
}

TEST_F(RewardStorageTest, RewardFilesHoldTheirKeysInOrderAndItemsWithoutIds)
{
    auto& afk = AFKChestRewardsStorage::instance();
    afk.lastRound = 2;
    afk.rewards = {Gold(40)};
    // The fields are set directly here, so the storage learns of the change only through Save.
    afk.Save();
    // The first 26 characters end just after the bracket that opens the rewards, which fixes the
    // order of the keys without naming the item's own fields.
    EXPECT_EQ(Unscramble(Bytes(AFKChestRewardsStorage::FileName)).substr(0, 26), R"({"lastRound":2,"rewards":[)");
    // Items are stored without their id, so an item read back has an empty one, as checked below.
    EXPECT_EQ(Unscramble(Bytes(AFKChestRewardsStorage::FileName)).find("\"id\""), std::string::npos);

    auto& daily = DailyRewardsStorage::instance();
    daily.rewards = {{Gold(1), Gold(2)}, {Gold(3)}};
    daily.Save();

    // Load builds a separate object and leaves the shared instance alone, so the original items
    // can still be compared with the copy.
    auto afkBack = AFKChestRewardsStorage::Load();
    ASSERT_EQ(afkBack->rewards.size(), 1u);
    EXPECT_EQ(afkBack->lastRound, 2);
    EXPECT_EQ(afkBack->rewards[0]->Count(), 40);
    EXPECT_EQ(afkBack->rewards[0]->ItemID(), afk.rewards[0]->ItemID());
    EXPECT_TRUE(afkBack->rewards[0]->Id().empty());
    // Nothing waits for the writer after daily.Save(), so the load must also find content that has
    // not reached the disk.
    auto dailyBack = DailyRewardsStorage::Load();
    ASSERT_EQ(dailyBack->rewards.size(), 2u);
    EXPECT_EQ(dailyBack->rewards[0].size(), 2u);
    EXPECT_EQ(dailyBack->rewards[1][0]->Count(), 3);
}

TEST_F(RewardStorageTest, InTheEditorTheTextIsPlainAndAMarkedFileStillReads)
{
    // The stored form follows the platform, so it is set before the first write.
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    DailyTasksStorage::AddProgressToTask("t1", 3, 2);
    EXPECT_EQ(Bytes(DailyTasksStorage::FileName), R"({"tasksProgress":[{"id":"t1","day":3,"count":2,"claimed":false}]})");

    // Plain text with a mark (editor), then swapped text with a mark (device).
    Engine::AppStorage::Data().WriteText(DailyTasksStorage::FileName,
                                         "\xEF\xBB\xBF" R"({"tasksProgress":[{"id":"a","day":1,"count":4}]})");
    // The file was written behind the storage's back; without a reload the loaded instance would
    // answer with the old tasks. The record also lacks the claimed key, which must not stop it
    // from being read.
    Reload();
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("a", 1), 4);

    // Back to the swapped form for the second half. There the mark stands in front of the encoded
    // text and is not swapped itself.
    Engine::PlatformInfo::Reset();
    Engine::AppStorage::Data().WriteText(
        DailyTasksStorage::FileName,
        "\xEF\xBB\xBF" + RewardStorageFile::Encode(R"({"tasksProgress":[{"id":"b","day":2,"count":6}]})"));
    Reload();
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("b", 2), 6);
    // Neither file may count as damaged on account of its mark.
    EXPECT_FALSE(ErrorWith("cannot be read"));
}

TEST_F(RewardStorageTest, TasksAreCountedPerIdAndDayAndClaimedAtTheirTarget)
{
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("task_normal", 1), 0);
    // Reading progress must not create a file; only the first change does.
    EXPECT_FALSE(Exists(DailyTasksStorage::FileName));
    DailyTasksStorage::AddProgressToTask("task_normal", 1, 1);
    EXPECT_TRUE(Exists(DailyTasksStorage::FileName));
    DailyTasksStorage::AddProgressToTask("task_normal", 1, 1);
    DailyTasksStorage::AddProgressToTask("task_normal", 2, 1);
    // Id and day together identify a record: two additions on day 1 share one, and day 2 gets its
    // own.
    EXPECT_EQ(DailyTasksStorage::instance().tasksProgress.size(), 2u);
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("task_normal", 1), 2);

    // The task needs 3 points and has 2, so the claim is refused and the error names both numbers.
    EXPECT_FALSE(DailyTasksStorage::SetTaskClaimed("task_normal", 1));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "DailyTasksStorage.SetTaskClaimed(task_normal, 1) task not completed! Points[2/3]"));
    DailyTasksStorage::AddProgressToTask("task_normal", 1, 1);
    EXPECT_TRUE(DailyTasksStorage::SetTaskClaimed("task_normal", 1));
    // Claiming a task that is already claimed still reports success; only an incomplete or unknown
    // task gives false.
    EXPECT_TRUE(DailyTasksStorage::SetTaskClaimed("task_normal", 1));
    EXPECT_FALSE(DailyTasksStorage::SetTaskClaimed("task_unknown", 1));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DailyTasksStorage.SetTaskClaimed(task_unknown, 1) NOT found!"));
    // An empty id is reported as an error instead of being counted.
    DailyTasksStorage::AddProgressToTask("", 1, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DailyTasksStorage.AddProgressToTask(, 1, 1) id is null or empty!"));
    Reload();
    // The claim survives a reload and holds for its own day only.
    EXPECT_TRUE(DailyTasksStorage::GetTaskClaimed("task_normal", 1));
    EXPECT_FALSE(DailyTasksStorage::GetTaskClaimed("task_normal", 2));

    DailyTasksStorage::ClearStorage();
    EXPECT_FALSE(Exists(DailyTasksStorage::FileName));
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("task_normal", 1), 0);
}

TEST_F(RewardStorageTest, ClearingTheProgressDeletesAllThreeFiles)
{
    DailyTasksStorage::AddProgressToTask("t1", 1, 1);
    // An explicit save writes even an unchanged storage, which gives the clear below a file of
    // each kind to delete.
    DailyRewardsStorage::instance().Save();
    AFKChestRewardsStorage::instance().Save();
    ASSERT_TRUE(Exists(DailyTasksStorage::FileName));
    // A change waiting for the end of the frame is forgotten with its file.
    DailyTasksStorage::AddProgressToTask("t1", 1, 1);
    // The clear has to drop the waiting change too. If it deleted only the file, the write at the
    // end of the frame would create it again; Exists waits for the writer and would notice.
    Ravik::Progress::Clear(Ravik::ClearPurpose::Full);
    for (const char* file :
         {DailyRewardsStorage::FileName, DailyTasksStorage::FileName, AFKChestRewardsStorage::FileName})
        EXPECT_FALSE(Exists(file)) << file;
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 1), 0);
}

TEST_F(RewardStorageTest, ADamagedFileIsReportedKeptAsideAndReplacedByAnEmptyStorage)
{
    const std::string file = DailyTasksStorage::FileName;
    // The text is cut before it is encoded, so it decodes without trouble and fails only as JSON.
    const std::string cut = RewardStorageFile::Encode(R"({"tasksProgress":[{"id":"a","da)");
    const std::string wrongType = RewardStorageFile::Encode(R"({"tasksProgress":[{"id":"a","day":"x"}]})");
    // The order matters: the files kept aside are numbered in the order the contents were refused,
    // and the checks after the loop rely on it.
    for (const std::string& content : {std::string("not json at all"), std::string(), cut, wrongType,
                                       RewardStorageFile::Encode("[1,2]")})
    {
        Engine::AppStorage::Data().WriteText(file, content);
        Reload();
        log.Clear();
        // The first access after the reload reads the damaged file, reports it and starts empty,
        // so the count is 1.
        DailyTasksStorage::AddProgressToTask("t1", 1, 1);
        EXPECT_TRUE(ErrorWith("RewardStorage: the file [dailyTasks.txt] cannot be read"));
        EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 1), 1);
        Reload();
        EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 1), 1) << "the new file reads";
    }
    auto& data = Engine::AppStorage::Data();
    // The first damaged file takes the plain suffix and later ones count up from 2, so no earlier
    // copy is overwritten.
    EXPECT_EQ(data.ReadText(file + ".corrupt").value_or(""), "not json at all");
    // The second content was empty, so only the existence of its copy can be checked.
    EXPECT_TRUE(data.FileExists(file + ".corrupt.2"));
    // The third content, the cut text, must come back unchanged under number 3.
    EXPECT_EQ(data.ReadText(file + ".corrupt.3").value_or("?"), cut);
    EXPECT_TRUE(data.FileExists(file + ".corrupt.5"));

    // The AFK storage recovers the same way.
    data.WriteText(AFKChestRewardsStorage::FileName, "garbage");
    Reload();
    // A recovered AFK storage does not start at round 0 but takes over the rounds the progress has
    // reached.
    EXPECT_EQ(AFKChestRewardsStorage::LastRound(), Ravik::Progress::AFKRewards::RoundsReached());
    EXPECT_TRUE(data.FileExists(std::string(AFKChestRewardsStorage::FileName) + ".corrupt"));
}

// Reward files the mapping refuses: kept aside byte for byte with one error
// line naming the file and what is wrong; the other files stay as they are.
TEST_F(RewardStorageTest, ADamagedRewardFileIsKeptAsideWithOneErrorAndTheOthersStay)
{
    // One refused content: the file it goes into, its JSON and the part of the error that must
    // point to the wrong value.
    struct Case
    {
        const char* file;
        std::string json; // before scrambling
        const char* reason;
    };
    // The reasons name the path to the fault, such as tasksProgress[0].count. In the surrogate
    // case, 25 bytes of JSON stand before the bad character, so counting from 0 it begins at byte
    // 25.
    const Case cases[] = {
        {DailyTasksStorage::FileName, R"({"tasksProgress":"oops"})", "tasksProgress: Deserializer: an array expected"},
        {DailyTasksStorage::FileName, R"({"tasksProgress":[["a",1]]})", "tasksProgress[0]: Deserializer: an object"},
        {DailyTasksStorage::FileName, R"({"tasksProgress":[{"id":"a","day":1,"count":-3}]})",
         "tasksProgress[0].count: Deserializer.ReadValue(-3"},
        {DailyTasksStorage::FileName, R"({"tasksProgress":[{"id":"a","day":1,"count":true}]})",
         "tasksProgress[0].count: Deserializer.ReadValue(true"},
        // A lone surrogate: the scrambled form carries it, UTF-8 does not.
        {DailyTasksStorage::FileName, "{\"tasksProgress\":[{\"id\":\"\xED\xA1\x81\",\"day\":1}]}",
         "not UTF-8 from byte 25 on"},
        {AFKChestRewardsStorage::FileName, R"({"lastRound":-1,"rewards":[]})", "lastRound: Deserializer.ReadValue(-1"},
        {AFKChestRewardsStorage::FileName, R"({"lastRound":1,"rewards":{"gold":5}})", "rewards: Deserializer: an array"},
        {DailyRewardsStorage::FileName, R"({"rewards":[[{"itemID":"x","count":-9}]]})",
         "rewards[0][0].count: Deserializer.ReadValue(-9"},
    };
    auto& data = Engine::AppStorage::Data();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        ClearAll();
        // Copies kept aside by an earlier case are removed too; otherwise this case's copy would
        // get a number and the check of the plain suffix would read the wrong file.
        for (const char* file : {DailyRewardsStorage::FileName, DailyTasksStorage::FileName, AFKChestRewardsStorage::FileName})
            for (const std::string& name : {std::string(file), std::string(file) + ".corrupt"}) data.Delete(name);
        // A file of another storage gets unreadable content as well. If the code under test
        // touched it, there would be a second error or the file would be moved.
        const char* other = c.file == std::string(DailyTasksStorage::FileName) ? AFKChestRewardsStorage::FileName
                                                                               : DailyTasksStorage::FileName;
        ASSERT_TRUE(data.WriteText(other, "the other file"));
        const std::string stored = RewardStorageFile::Encode(c.json);
        ASSERT_TRUE(data.WriteText(c.file, stored));
        log.Clear();
        // Only the storage of the case is accessed and nothing is changed, so the one expected
        // error comes from loading it.
        if (c.file == std::string(DailyTasksStorage::FileName))
            EXPECT_EQ(DailyTasksStorage::GetProgressForTask("a", 1), 0);
        else if (c.file == std::string(AFKChestRewardsStorage::FileName))
            AFKChestRewardsStorage::instance();
        else
            DailyRewardsStorage::instance();
        const auto errors = log.Texts(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("RewardStorage: the file [") + c.file + "] cannot be read ("),
                  std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        // The copy must hold the stored bytes as they were, not the decoded or repaired text.
        EXPECT_EQ(data.ReadText(std::string(c.file) + ".corrupt").value_or(""), stored);
        // Waiting first makes sure that a late write to the other file would be seen.
        ProgressTest::StorageWritten();
        EXPECT_EQ(data.ReadText(other).value_or(""), "the other file");
    }
}

TEST_F(RewardStorageTest, CountsInAFrameWriteOnceOffTheMainThreadAndReadBackAtOnce)
{
    // The writer is shared and counts across tests, so only the difference from here is
    // meaningful.
    const size_t writes = Engine::StorageWriter::Shared().Completed();
    for (int i = 0; i < 20; ++i) DailyTasksStorage::AddProgressToTask("t1", 1, 1);
    EXPECT_FALSE(Engine::AppStorage::Data().FileExists(DailyTasksStorage::FileName)) << "nothing written inside the frame";
    Frame(2);
    // Twenty changes in one frame are collected into a single write that holds the final count.
    EXPECT_EQ(Engine::StorageWriter::Shared().Completed() - writes, 1u);
    EXPECT_EQ(Unscramble(Bytes(DailyTasksStorage::FileName)),
              R"({"tasksProgress":[{"id":"t1","day":1,"count":20,"claimed":false}]})");

    // A storage loaded again while its write waits reads what was asked, not the older file.
    DailyTasksStorage::AddProgressToTask("t1", 1, 5);
    // Hands the changes to the writer without waiting for it, so the load that follows may come
    // before the file is replaced. It must give 20 + 5 = 25, not the 20 on the disk.
    Ravik::RewardStorageFile::FlushChanged();
    auto again = DailyTasksStorage::Load();
    ASSERT_EQ(again->tasksProgress.size(), 1u);
    EXPECT_EQ(again->tasksProgress[0].count, 25);

    // Counts stop at the largest count instead of wrapping.
    DailyTasksStorage::AddProgressToTask("t1", 1, std::numeric_limits<int32_t>::max());
    // Adding the largest value to 25 would overflow, so the sum has to stay at the limit.
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 1), std::numeric_limits<int32_t>::max());
}

// The child of the kill loop below: counts into a large storage and lets the
// frames write it, until it is killed.
TEST(RewardStorageKillLoop, Child)
{
    const char* folder = std::getenv(KillLoopFolder);
    // An ordinary run of all tests has no folder set; without the skip it would never leave the
    // endless loop below.
    if (!folder) GTEST_SKIP() << "run by RewardStorageKillLoop.NoKillLeavesATornFile";
    ASSERT_TRUE(Engine::AppStorage::SetDataFolder(folder));
    // No queue is drained in this loop, so all records exist before the first write. After a
    // restart the same ids meet the file left by the previous child, and the number of records
    // stays the same.
    for (int i = 0; i < KillLoopRecords; ++i) DailyTasksStorage::AddProgressToTask("task_" + std::to_string(i), 1, 1);
    for (int64_t n = 0;; ++n)
    {
        // The remainder keeps the ids within the existing records, so only counts change and the
        // expected number of records is fixed.
        DailyTasksStorage::AddProgressToTask("task_" + std::to_string(n % KillLoopRecords), 1, 1);
        // Draining the main thread queue plays the end of a frame, when the collected changes go
        // to the writer.
        Engine::MainThread::Drain();
    }
}

TEST(RewardStorageKillLoop, NoKillLeavesATornFile)
{
    RavikTest::TempDir dir;
    // All children share this folder, so each one starts with whatever the killed one before it
    // left behind.
    const std::string folder = dir.Path().string();
    const std::string file = (dir.Path() / DailyTasksStorage::FileName).string();
    std::string self(4096, '\0');
    // readlink gives the length and adds no terminator, so the string is cut to it. A failure of
    // -1 becomes length 0, and the start of the child then fails with code 127.
    self.resize(static_cast<size_t>(std::max<ssize_t>(0, readlink("/proc/self/exe", self.data(), self.size()))));
    int written = 0;
    // The loop variable hides the function of the same name, which is why the call below is
    // written with a leading ::.
    for (int kill = 0; kill < 25; ++kill)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            setenv(KillLoopFolder, folder.c_str(), 1);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            // The child becomes a fresh process of this same program that runs only the counting
            // test, with no threads or storage state taken over from the parent.
            execl(self.c_str(), self.c_str(), "--gtest_filter=RewardStorageKillLoop.Child", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the copy without running the parent's exit
            // handlers, and the status check then reports it.
            _exit(127);
        }
        // The waiting time runs from 20 ms to 76 ms in steps of 7 ms, so the kills strike at
        // different points of starting, loading and writing.
        usleep(20000 + 7000 * (kill % 9));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end guarantees that nothing still writes when the file is read,
        // and collects the process.
        waitpid(child, &status, 0);
        // A child that skipped, failed to start or crashed out with an exit code would prove
        // nothing, so only an end by signal is accepted.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        const auto bytes = Engine::ReadFileBytes(file);
        if (!bytes) continue; // killed before its first write
        ++written;
        // Whole: it decodes, parses and holds every record.
        const std::string json = RewardStorageFile::Decode(std::string(bytes->begin(), bytes->end()));
        auto tree = Kelvo::JSON::JSONNode::Parse(json);
        ASSERT_TRUE(tree && tree["tasksProgress"]) << "kill " << kill;
        // A file could parse and still lack records; the exact number rules that out.
        ASSERT_EQ(tree["tasksProgress"]->Count(), KillLoopRecords) << "kill " << kill;
    }
    // If each child were killed before its first write, the loop would pass without checking
    // anything.
    EXPECT_GT(written, 0);
}

} // namespace
