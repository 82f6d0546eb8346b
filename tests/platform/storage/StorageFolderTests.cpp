/*
 * Checks file access confined to one folder: writes that leave no temporaries, listing, copying,
 * renaming, and the refusal of paths that lead outside. StorageFolder does the work on a folder it
 * is given, and AppStorage keeps the process-wide data, cache and packaged folders built on it.
 * Refusals come back as false or an empty result, with the reason in the captured log. Tests that
 * set up AppStorage reset it at the end, since it outlives the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/Log.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/StorageFolder.h"
#include "support/TestSupport.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace
{

class StorageFolderTest : public ::testing::Test
{
  protected:
    RavikTest::TempDir temp;
    // Built from temp, so temp must be declared first: members are initialised in the order of
    // their declaration. The name "data" is the one that appears in log messages.
    StorageFolder folder{temp.Path(), "data"};
    LogCapture log;
};

// Every file directly inside, as the file system lists it.
std::vector<std::string> RawFiles(const fs::path& folder)
{
    // Goes around StorageFolder on purpose, because ListFiles hides temporaries. Sorted because a
    // directory is listed in no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(StorageFolderTest, WritesReadsAndDeletesFiles)
{
    EXPECT_FALSE(folder.Exists("dailyRewards.txt"));
    ASSERT_TRUE(folder.WriteText("dailyRewards.txt", "first"));
    ASSERT_TRUE(folder.WriteText("dailyRewards.txt", "second, longer"));
    EXPECT_EQ(folder.ReadText("dailyRewards.txt"), "second, longer");
    EXPECT_TRUE(folder.FileExists("dailyRewards.txt"));
    EXPECT_FALSE(folder.FolderExists("dailyRewards.txt"));

    // Zero bytes and 255 show that the content is neither cut at a zero nor changed as text.
    const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
    // The two folders in the path do not exist yet; the write creates them.
    ASSERT_TRUE(folder.WriteBytes("nested/deeper/blob.bin", bytes));
    EXPECT_EQ(folder.ReadBytes("nested/deeper/blob.bin"), bytes);
    ASSERT_TRUE(folder.WriteText("empty.txt", ""));
    // An empty file reads as an empty text, which is not the same as the missing value of an
    // absent file.
    EXPECT_EQ(folder.ReadText("empty.txt"), "");

    // No temporary files are left behind.
    EXPECT_EQ(RawFiles(temp.Path()), (std::vector<std::string>{"dailyRewards.txt", "empty.txt"}));
    // Other users must be able to read the file; a mode kept from an owner-only temporary would
    // fail here.
    EXPECT_EQ(fs::status(temp.Path() / "empty.txt").permissions() & fs::perms::others_read,
              fs::perms::others_read);

    EXPECT_TRUE(folder.Delete("dailyRewards.txt"));
    EXPECT_FALSE(folder.Exists("dailyRewards.txt"));
    EXPECT_TRUE(folder.Delete("dailyRewards.txt")); // already gone is fine
    EXPECT_TRUE(log.Entries().empty());

    // Unlike deleting a missing file, reading one is logged as an error.
    EXPECT_FALSE(folder.ReadText("missing.txt").has_value());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Cannot read \"missing.txt\" in the data folder: no such file"));
}

TEST_F(StorageFolderTest, TemporariesOfInterruptedWritesAreNeverListedAndRemovedAtOpen)
{
    fs::create_directories(temp.Path() / "nested");
    // A temporary's name ends in ".tmp-" and six letters or digits. Two names fit. "notes.tmp-1"
    // is too short and "keep.tmp-abc-de" has a dash among its six characters, so both are ordinary
    // files that must survive.
    for (const char* name : {"save.json", "save.json.tmp-a1B2c3", "nested/x.txt.tmp-ZZZZZZ", "notes.tmp-1",
                             "nested/keep.tmp-abc-de"})
        std::ofstream(temp.Path() / name) << "x";
    // The temporary is still on disk here; it is only left out of the list.
    EXPECT_EQ(folder.ListFiles(), (std::vector<std::string>{"notes.tmp-1", "save.json"}));
    EXPECT_EQ(folder.ListFiles("nested"), std::vector<std::string>{"keep.tmp-abc-de"});

    // Setting the data folder removes the temporaries, also those in subfolders: one at the top
    // and one in "nested" make the 2 of the message.
    ASSERT_TRUE(AppStorage::SetDataFolder(temp.Path()));
    EXPECT_EQ(RawFiles(temp.Path()), (std::vector<std::string>{"notes.tmp-1", "save.json"}));
    EXPECT_EQ(RawFiles(temp.Path() / "nested"), std::vector<std::string>{"keep.tmp-abc-de"});
    EXPECT_TRUE(log.Contains(LogLevel::Message, "Removed 2 temporary file(s) of interrupted writes from the data folder."));
    AppStorage::Reset();
}

TEST_F(StorageFolderTest, FoldersListAndCopy)
{
    ASSERT_TRUE(folder.CreateFolder("bundles/1"));
    ASSERT_TRUE(folder.WriteText("bundles/1/a.txt", "A"));
    ASSERT_TRUE(folder.WriteText("bundles/1/sub/b.txt", "B"));
    ASSERT_TRUE(folder.WriteText("bundles/top.txt", "T"));
    // Lists give bare names of direct children only, so neither "1/sub" nor "a.txt" appears.
    EXPECT_EQ(folder.ListFolders("bundles"), std::vector<std::string>{"1"});
    EXPECT_EQ(folder.ListFiles("bundles"), std::vector<std::string>{"top.txt"});
    EXPECT_EQ(folder.ListFolders(), std::vector<std::string>{"bundles"});

    ASSERT_TRUE(folder.WriteText("copy/a.txt", "old"));
    // The copy merges into the existing folder and takes subfolders along.
    ASSERT_TRUE(folder.CopyFolder("bundles", "copy"));
    EXPECT_EQ(folder.ReadText("copy/1/sub/b.txt"), "B");
    EXPECT_EQ(folder.ReadText("copy/top.txt"), "T");
    EXPECT_EQ(folder.ReadText("copy/a.txt"), "old"); // files only in the target stay

    // The target lies inside the source, so a copy would run into its own output.
    EXPECT_FALSE(folder.CopyFolder("bundles", "bundles/1/inner"));
    EXPECT_FALSE(folder.CopyFolder("nothing", "copy2"));
    EXPECT_TRUE(folder.DeleteFolder("copy"));
    EXPECT_FALSE(folder.Exists("copy"));
    // Files and folders are kept apart: a write does not replace a folder, and Delete does not
    // remove one.
    EXPECT_FALSE(folder.WriteText("bundles", "a folder has that name"));
    EXPECT_FALSE(folder.Delete("bundles"));
    EXPECT_TRUE(folder.FolderExists("bundles"));
}

TEST_F(StorageFolderTest, PathsOutsideTheFolderAreRefused)
{
    ASSERT_TRUE(fs::create_directory(temp.Path() / "inner"));
    StorageFolder inner(temp.Path() / "inner", "data");
    // Lies one level above inner, so "../secret.txt" names a real file. It is refused for where it
    // lies, not because it is missing.
    std::ofstream(temp.Path() / "secret.txt") << "outside";

    // Covers a direct step up, a step up hidden behind a folder, an absolute path, the parent, a
    // path that comes back to the folder itself, and an empty path.
    const char* refused[] = {"../secret.txt", "a/../../secret.txt", "/etc/passwd", "..", "a/..", ""};
    for (const char* path : refused)
    {
        SCOPED_TRACE(path);
        // Cleared for each path, so the error found below belongs to this path and not to an
        // earlier one.
        log.Clear();
        EXPECT_FALSE(inner.ReadText(path).has_value());
        EXPECT_FALSE(inner.WriteText(path, "x"));
        EXPECT_FALSE(inner.Delete(path));
        EXPECT_FALSE(inner.CopyFolder(path, "copy"));
        EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
    }
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Storage path \"\" is not a relative path inside the data folder."));
    EXPECT_FALSE(inner.DeleteFolder(".."));
    EXPECT_FALSE(inner.ListFiles("..").size());
    // The first letter of "outside" is still there, so the file was neither overwritten nor
    // deleted.
    EXPECT_EQ(std::ifstream(temp.Path() / "secret.txt").get(), 'o');
    EXPECT_TRUE(fs::exists(temp.Path() / "inner"));
    // Only a path part that is exactly ".." leads upwards; a leading "." is accepted.
    EXPECT_TRUE(inner.WriteText("./ok..name.txt", "dots inside a name are fine"));
}

TEST_F(StorageFolderTest, ReadOnlyAndUnsetFolders)
{
    ASSERT_TRUE(folder.WriteText("bundles/latestVersion.txt", "42"));
    // The same folder on disk as above, where writes succeed. The refusal comes from the flag
    // given here and not from file permissions.
    StorageFolder packaged(temp.Path(), "packaged data", true);
    EXPECT_EQ(packaged.ReadText("bundles/latestVersion.txt"), "42");
    EXPECT_FALSE(packaged.WriteText("x.txt", "x"));
    EXPECT_FALSE(packaged.Delete("bundles/latestVersion.txt"));
    EXPECT_TRUE(packaged.FileExists("bundles/latestVersion.txt"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "The packaged data folder is read-only; cannot write \"x.txt\"."));

    // Without a path, each use fails instead of falling back to the current directory.
    StorageFolder unset;
    EXPECT_FALSE(unset.WriteText("a.txt", "x"));
    EXPECT_FALSE(unset.Exists("a.txt"));

    AppStorage::Reset();
    EXPECT_FALSE(AppStorage::Data().WriteText("a.txt", "x"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The data folder is not set; cannot use \"a.txt\"."));
    // The data and cache folders are created when missing, with their parents. The packaged folder
    // must already exist, so the first try below fails.
    ASSERT_TRUE(AppStorage::SetDataFolder(temp.Path() / "device" / "data"));
    ASSERT_TRUE(AppStorage::SetCacheFolder(temp.Path() / "device" / "cache"));
    EXPECT_FALSE(AppStorage::SetPackagedDataFolder(temp.Path() / "missing"));
    ASSERT_TRUE(AppStorage::SetPackagedDataFolder(temp.Path()));
    EXPECT_TRUE(AppStorage::Data().WriteText("a.txt", "x"));
    EXPECT_TRUE(fs::exists(temp.Path() / "device" / "data" / "a.txt"));
    EXPECT_TRUE(AppStorage::Cache().WriteText("c.txt", "x"));
    EXPECT_TRUE(AppStorage::PackagedData().IsReadOnly());
    AppStorage::Reset();
}

TEST_F(StorageFolderTest, RenameMovesAFileButNeverOverAnother)
{
    ASSERT_TRUE(folder.WriteText("a.txt", "one"));
    ASSERT_TRUE(folder.WriteText("b.txt", "two"));
    // A plain rename on POSIX replaces an existing target without a word, so the target has to be
    // checked first. Both files keep their content.
    EXPECT_FALSE(folder.Rename("a.txt", "b.txt"));
    EXPECT_EQ(folder.ReadText("b.txt").value_or(""), "two");
    // The target folder "kept" does not exist yet and is created for the move.
    EXPECT_TRUE(folder.Rename("a.txt", "kept/a.old"));
    EXPECT_FALSE(folder.FileExists("a.txt"));
    EXPECT_EQ(folder.ReadText("kept/a.old").value_or(""), "one");
    EXPECT_FALSE(folder.Rename("missing.txt", "c.txt"));
    // The target path is held to the same rule as the others and may not leave the folder.
    EXPECT_FALSE(folder.Rename("b.txt", "../outside.txt"));
}
