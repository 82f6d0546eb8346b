/*
 * Checks that reading a file gives back exactly the bytes written, and that a missing path, a
 * folder and a pipe give no result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/FileBytes.h"
#include "support/TestSupport.h"

using Engine::ReadFileBytes;

TEST(FileBytes, ReadsWholeFilesOfEverySizeAndRefusesWhatIsNoFile)
{
    RavikTest::TempDir dir;
    // Size 0 must give an empty result, not a failure. The last size, 3145735 bytes, is no
    // multiple of a usual block size.
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(3 << 20) + 7})
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 131 + 7);
        auto file = dir.Path() / ("file" + std::to_string(size));
        // The temporary stream closes at the end of this statement, before the file is read.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
        auto read = ReadFileBytes(file);
        ASSERT_TRUE(read) << size;
        EXPECT_EQ(*read, bytes) << size;
    }
    EXPECT_FALSE(ReadFileBytes(dir.Path() / "missing"));
    EXPECT_FALSE(ReadFileBytes(dir.Path()));
    // A named pipe is no file: refused at once instead of waiting for a writer.
    auto pipe = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(ReadFileBytes(pipe));
}
