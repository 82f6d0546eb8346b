#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PlatformInfo.h"
#include "platform/storage/AppStorage.h"
#include "progress/SampleProgressFixture.h"
#include "progress/storage/AFKChestRewardsStorage.h"
#include "progress/storage/DailyRewardsStorage.h"
#include "progress/storage/DailyTasksStorage.h"
#include "progress/storage/RewardStorageFile.h"

namespace
{

using Ravik::AFKChestRewardsStorage;
using Ravik::DailyRewardsStorage;
using Ravik::DailyTasksStorage;
using Ravik::RewardStorageFile;

// An independent reading of the stored form: UTF-8 (including lone surrogate
// units in their three-byte form) -> 16-bit units -> bytes swapped -> text.
std::string Unscramble(const std::string& bytes)
{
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
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            units.push_back(char16_t(0xD800 + (cp >> 10)));
            units.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        }
        else
            units.push_back(char16_t(cp));
    }
    std::string text;
    for (char16_t& u : units) u = char16_t((u << 8) | (u >> 8));
    // Back to UTF-8 (the swapped-back text is ordinary text).
    for (size_t i = 0; i < units.size(); ++i)
    {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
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
    static void ClearAll()
    {
        DailyRewardsStorage::ClearStorage();
        DailyTasksStorage::ClearStorage();
        AFKChestRewardsStorage::ClearStorage();
    }
    static std::string Bytes(const std::string& file)
    {
        return Engine::AppStorage::Data().ReadText(file).value_or("");
    }
    static bool Exists(const std::string& file) { return Engine::AppStorage::Data().FileExists(file); }
    // Drops the loaded instances so the next access reads the files again.
    static void Reload()
    {
        // ClearStorage would delete the files: keep them by moving them away and back.
        auto& data = Engine::AppStorage::Data();
        for (const char* file : {DailyRewardsStorage::FileName, DailyTasksStorage::FileName,
                                 AFKChestRewardsStorage::FileName})
            if (data.FileExists(file)) data.Rename(file, std::string(file) + ".keep");
        ClearAll();
        for (const char* file : {DailyRewardsStorage::FileName, DailyTasksStorage::FileName,
                                 AFKChestRewardsStorage::FileName})
            if (data.FileExists(std::string(file) + ".keep")) data.Rename(std::string(file) + ".keep", file);
    }
    bool ErrorWith(std::string_view part) const
    {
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
    EXPECT_EQ(bytes.substr(0, 3), "\xE7\xAC\x80");
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(Unscramble(bytes), R"({"tasksProgress":[{"id":"t1","day":3,"count":2,"claimed":false}]})");

    // A task id holding a character whose swapped unit is a lone surrogate.
    DailyTasksStorage::AddProgressToTask("t\xC3\x9C", 1, 5);
    Reload();
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t\xC3\x9C", 1), 5);
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 3), 2);
}

TEST_F(RewardStorageTest, RewardFilesHoldTheirKeysInOrderAndItemsWithoutIds)
{
    auto& afk = AFKChestRewardsStorage::instance();
    afk.lastRound = 2;
    afk.rewards = {Gold(40)};
    ASSERT_TRUE(afk.Save());
    EXPECT_EQ(Unscramble(Bytes(AFKChestRewardsStorage::FileName)).substr(0, 26), R"({"lastRound":2,"rewards":[)");
    EXPECT_EQ(Unscramble(Bytes(AFKChestRewardsStorage::FileName)).find("\"id\""), std::string::npos);

    auto& daily = DailyRewardsStorage::instance();
    daily.rewards = {{Gold(1), Gold(2)}, {Gold(3)}};
    ASSERT_TRUE(daily.Save());

    auto afkBack = AFKChestRewardsStorage::Load();
    ASSERT_EQ(afkBack->rewards.size(), 1u);
    EXPECT_EQ(afkBack->lastRound, 2);
    EXPECT_EQ(afkBack->rewards[0]->Count(), 40);
    EXPECT_EQ(afkBack->rewards[0]->ItemID(), afk.rewards[0]->ItemID());
    EXPECT_TRUE(afkBack->rewards[0]->Id().empty());
    auto dailyBack = DailyRewardsStorage::Load();
    ASSERT_EQ(dailyBack->rewards.size(), 2u);
    EXPECT_EQ(dailyBack->rewards[0].size(), 2u);
    EXPECT_EQ(dailyBack->rewards[1][0]->Count(), 3);
}

TEST_F(RewardStorageTest, InTheEditorTheTextIsPlainAndAMarkedFileStillReads)
{
    Engine::PlatformInfo::SetPlatform(Engine::RuntimePlatform::LinuxEditor);
    DailyTasksStorage::AddProgressToTask("t1", 3, 2);
    EXPECT_EQ(Bytes(DailyTasksStorage::FileName), R"({"tasksProgress":[{"id":"t1","day":3,"count":2,"claimed":false}]})");

    // Plain text with a mark (editor), then swapped text with a mark (device).
    Engine::AppStorage::Data().WriteText(DailyTasksStorage::FileName,
                                         "\xEF\xBB\xBF" R"({"tasksProgress":[{"id":"a","day":1,"count":4}]})");
    Reload();
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("a", 1), 4);

    Engine::PlatformInfo::Reset();
    Engine::AppStorage::Data().WriteText(
        DailyTasksStorage::FileName,
        "\xEF\xBB\xBF" + RewardStorageFile::Encode(R"({"tasksProgress":[{"id":"b","day":2,"count":6}]})"));
    Reload();
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("b", 2), 6);
    EXPECT_FALSE(ErrorWith("cannot be read"));
}

TEST_F(RewardStorageTest, TasksAreCountedPerIdAndDayAndClaimedAtTheirTarget)
{
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("task_normal", 1), 0);
    EXPECT_FALSE(Exists(DailyTasksStorage::FileName));
    DailyTasksStorage::AddProgressToTask("task_normal", 1, 1);
    EXPECT_TRUE(Exists(DailyTasksStorage::FileName));
    DailyTasksStorage::AddProgressToTask("task_normal", 1, 1);
    DailyTasksStorage::AddProgressToTask("task_normal", 2, 1);
    EXPECT_EQ(DailyTasksStorage::instance().tasksProgress.size(), 2u);
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("task_normal", 1), 2);

    EXPECT_FALSE(DailyTasksStorage::SetTaskClaimed("task_normal", 1));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "DailyTasksStorage.SetTaskClaimed(task_normal, 1) task not completed! Points[2/3]"));
    DailyTasksStorage::AddProgressToTask("task_normal", 1, 1);
    EXPECT_TRUE(DailyTasksStorage::SetTaskClaimed("task_normal", 1));
    EXPECT_TRUE(DailyTasksStorage::SetTaskClaimed("task_normal", 1));
    EXPECT_FALSE(DailyTasksStorage::SetTaskClaimed("task_unknown", 1));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DailyTasksStorage.SetTaskClaimed(task_unknown, 1) NOT found!"));
    DailyTasksStorage::AddProgressToTask("", 1, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DailyTasksStorage.AddProgressToTask(, 1, 1) id is null or empty!"));
    Reload();
    EXPECT_TRUE(DailyTasksStorage::GetTaskClaimed("task_normal", 1));
    EXPECT_FALSE(DailyTasksStorage::GetTaskClaimed("task_normal", 2));

    DailyTasksStorage::ClearStorage();
    EXPECT_FALSE(Exists(DailyTasksStorage::FileName));
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("task_normal", 1), 0);
}

TEST_F(RewardStorageTest, ClearingTheProgressDeletesAllThreeFiles)
{
    DailyTasksStorage::AddProgressToTask("t1", 1, 1);
    DailyRewardsStorage::instance().Save();
    AFKChestRewardsStorage::instance().Save();
    Ravik::Progress::Clear(Ravik::ClearPurpose::Full);
    for (const char* file :
         {DailyRewardsStorage::FileName, DailyTasksStorage::FileName, AFKChestRewardsStorage::FileName})
        EXPECT_FALSE(Exists(file)) << file;
    EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 1), 0);
}

TEST_F(RewardStorageTest, ADamagedFileIsReportedKeptAsideAndReplacedByAnEmptyStorage)
{
    const std::string file = DailyTasksStorage::FileName;
    const std::string cut = RewardStorageFile::Encode(R"({"tasksProgress":[{"id":"a","da)");
    const std::string wrongType = RewardStorageFile::Encode(R"({"tasksProgress":[{"id":"a","day":"x"}]})");
    for (const std::string& content : {std::string("not json at all"), std::string(), cut, wrongType,
                                       RewardStorageFile::Encode("[1,2]")})
    {
        Engine::AppStorage::Data().WriteText(file, content);
        Reload();
        log.Clear();
        DailyTasksStorage::AddProgressToTask("t1", 1, 1);
        EXPECT_TRUE(ErrorWith("RewardStorage: the file [dailyTasks.txt] cannot be read"));
        EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 1), 1);
        Reload();
        EXPECT_EQ(DailyTasksStorage::GetProgressForTask("t1", 1), 1) << "the new file reads";
    }
    auto& data = Engine::AppStorage::Data();
    EXPECT_EQ(data.ReadText(file + ".corrupt").value_or(""), "not json at all");
    EXPECT_TRUE(data.FileExists(file + ".corrupt.2"));
    EXPECT_EQ(data.ReadText(file + ".corrupt.3").value_or("?"), cut);
    EXPECT_TRUE(data.FileExists(file + ".corrupt.5"));

    // The AFK storage recovers the same way.
    data.WriteText(AFKChestRewardsStorage::FileName, "garbage");
    Reload();
    EXPECT_EQ(AFKChestRewardsStorage::LastRound(), Ravik::Progress::AFKRewards::RoundsReached());
    EXPECT_TRUE(data.FileExists(std::string(AFKChestRewardsStorage::FileName) + ".corrupt"));
}

TEST_F(RewardStorageTest, AKilledSaveLeavesTheOldFileOrTheNewOne)
{
    // A large storage so a write takes a while.
    auto& storage = DailyTasksStorage::instance();
    for (int i = 0; i < 3000; ++i) storage.tasksProgress.push_back({"task_" + std::to_string(i), 1, 0, false});
    ASSERT_TRUE(storage.Save());
    const std::string before = Bytes(DailyTasksStorage::FileName);
    storage.tasksProgress[0].count = 1;
    const std::string afterJson = Kelvo::JSON::Serializer::Serialize(storage)->ToString();
    const std::string after = RewardStorageFile::Encode(afterJson);
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (;;) storage.Save();
        }
        usleep(2000 + 3000 * attempt);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = Bytes(DailyTasksStorage::FileName);
        EXPECT_TRUE(now == before || now == after) << "attempt " << attempt;
    }
}

} // namespace
