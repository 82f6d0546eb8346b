/*
 * Locates the source and build folders, with environment variables ahead of the compiled-in paths,
 * and makes uniquely named scratch folders for tests.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <random>
#include <system_error>

namespace RavikTest
{

std::filesystem::path SourceDir()
{
    if (const char* s = std::getenv("RAVIK_SOURCE_DIR"); s && *s)
        return s;
    return RAVIK_TEST_SOURCE_DIR;
}

std::filesystem::path BinaryDir()
{
    if (const char* s = std::getenv("RAVIK_BINARY_DIR"); s && *s)
        return s;
    return RAVIK_TEST_BINARY_DIR;
}

TempDir::TempDir()
{
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;)
    {
        path = base / ("ravik-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // False for a name that already exists, so a clash draws new random numbers instead of
        // sharing a folder.
        if (std::filesystem::create_directory(path, ec))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

} // namespace RavikTest
