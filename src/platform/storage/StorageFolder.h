#pragma once
// One of the application's folders on the device (the data folder, the cache
// folder, the read-only packaged-data folder), addressed by paths relative to
// its root. A path that is empty where a file is meant, absolute, or holds a
// ".." part is refused with an error in the log, so no outside input can reach
// a file elsewhere. Writes go to a temporary file in the same folder that is
// renamed into place: a reader sees the old content or the new, never a part.
// Those temporaries are never listed; one left behind by an interrupted write
// is removed when the folder is opened (AppStorage).
//
// Failures are logged as errors and answered with false / nullopt / empty.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class StorageFolder
{
  public:
    // A folder without a root: every operation fails with "not set" in the log.
    StorageFolder() = default;
    // `name` names the folder in log lines ("data", "cache", "packaged data").
    StorageFolder(std::filesystem::path root, std::string name, bool readOnly = false);

    bool IsSet() const { return !root.empty(); }
    const std::filesystem::path& Root() const { return root; }
    const std::string& Name() const { return name; }
    bool IsReadOnly() const { return readOnly; }

    // The full path of a relative one, or nullopt (and an error) when it is not
    // inside this folder. The empty path is the root itself.
    std::optional<std::filesystem::path> FullPath(std::string_view relative) const;

    bool Exists(std::string_view relative) const;
    bool FileExists(std::string_view relative) const;
    bool FolderExists(std::string_view relative) const;

    std::optional<std::string> ReadText(std::string_view relative) const;
    std::optional<std::vector<uint8_t>> ReadBytes(std::string_view relative) const;
    // Creates missing parent folders; the whole content or nothing is written.
    bool WriteText(std::string_view relative, std::string_view text);
    bool WriteBytes(std::string_view relative, std::span<const uint8_t> bytes);
    // Deletes a file; true also when there was none to delete.
    bool Delete(std::string_view relative);
    // Moves a file to another name in this folder; refused (false, logged) when
    // the source is missing or the target exists, so nothing is overwritten.
    bool Rename(std::string_view from, std::string_view to);

    bool CreateFolder(std::string_view relative);
    // Deletes a folder with everything in it; true also when there was none.
    bool DeleteFolder(std::string_view relative);
    // Names (not paths) of the files or sub-folders directly inside, sorted;
    // the temporaries of writes are not among them.
    std::vector<std::string> ListFiles(std::string_view relative = {}) const;
    std::vector<std::string> ListFolders(std::string_view relative = {}) const;
    // Copies a folder with everything in it, replacing files of the same names.
    bool CopyFolder(std::string_view from, std::string_view to);

    // Deletes the temporaries that interrupted writes left anywhere in the
    // folder; returns how many. Run when the folder is opened, before any write.
    size_t RemoveStaleTemporaries();
    // Whether a file name is that of a write's temporary ("{name}.tmp-XXXXXX").
    static bool IsTemporaryName(std::string_view fileName);

  private:
    std::optional<std::filesystem::path> Resolve(std::string_view relative, bool allowRoot) const;
    bool Writable(std::string_view operation, std::string_view relative) const;
    bool WriteAtomically(std::string_view relative, const void* data, size_t size);

    std::filesystem::path root;
    std::string name;
    bool readOnly = false;
};

} // namespace Engine
