#pragma once
// Helpers shared by the test programs.

#include <filesystem>
#include <string>

namespace RavikTest
{

// The project's source folder (content/, tests' data files).
std::filesystem::path SourceDir();
// The build folder (tools' output such as build/packaged).
std::filesystem::path BinaryDir();
// A fresh, empty folder under the system's temporary folder, removed on destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

} // namespace RavikTest
