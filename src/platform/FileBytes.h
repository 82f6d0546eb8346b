#pragma once
// Reading a whole file into memory, for the places that take a file as one
// block of bytes (bundles, loose content, the content build).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Engine
{

// The file's bytes, read in one read of its known size; nothing when it is not
// a regular file or cannot be read. Logs nothing: the caller knows what the
// file was for and says so. Any thread.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& file);

} // namespace Engine
