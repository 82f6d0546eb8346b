#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/WorkerPool.h"
#include "platform/storage/StorageFolder.h"
#include "platform/storage/StorageWriter.h"
#include "support/TestSupport.h"

using namespace Engine;

// The application ending right after asking for writes, with the worker pool
// made before the writer (so the pool is torn down after it): every write
// lands and the end is clean.
TEST(StorageWriterTest, WritesAskedJustBeforeTheApplicationEndsAllLand)
{
    // The ending runs in a fresh process of this binary, which runs this test
    // again up to the ending: it finds the folder through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static constexpr const char* FolderVariable = "RAVIK_TEST_WRITER_EXIT_FOLDER";
    std::optional<RavikTest::TempDir> temp;
    std::string root;
    if (const char* inherited = std::getenv(FolderVariable))
        root = inherited;
    else
    {
        temp.emplace();
        root = temp->Path().string();
        ::setenv(FolderVariable, root.c_str(), 1);
    }
    constexpr int files = 100;
    const std::string text(20000, 'x');
    EXPECT_EXIT(
        {
            WorkerPool::Shared();
            StorageFolder folder(root, "data");
            for (int i = 0; i < files; ++i)
                StorageWriter::Shared().Write(folder, "file" + std::to_string(i) + ".txt", text);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(FolderVariable);
    StorageFolder folder(root, "data");
    int landed = 0;
    for (int i = 0; i < files; ++i)
        landed += folder.ReadText("file" + std::to_string(i) + ".txt") == text;
    EXPECT_EQ(landed, files);
}
