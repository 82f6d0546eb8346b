/*
 * Turns paths relative to one root folder into file operations on the disk, answering failures
 * with a logged error and a false or empty result. An operation given a relative path passes it
 * through Resolve first, and one that changes something then asks Writable before it touches the
 * disk. Text and byte writes meet in WriteAtomically, which fills a temporary beside the target
 * and renames it into place. The suffix of those temporaries links three steps: WriteAtomically
 * creates the names, List hides them, and RemoveStaleTemporaries deletes them. That removal cannot
 * tell an abandoned temporary from one still being written, so it must come before the first
 * write.
 */
#include "platform/storage/StorageFolder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/Text.h"

namespace Engine
{

namespace fs = std::filesystem;

namespace
{

// The placeholder order differs between these messages: the two about the folder's state take the
// folder name first, the others take the path or paths first.
constexpr std::string_view NotSetError = "The {0} folder is not set; cannot use \"{1}\".";
constexpr std::string_view OutsideError =
    "Storage path \"{0}\" is not a relative path inside the {1} folder.";
constexpr std::string_view ReadOnlyError = "The {0} folder is read-only; cannot {1} \"{2}\".";
constexpr std::string_view ReadError = "Cannot read \"{0}\" in the {1} folder: {2}";
constexpr std::string_view WriteError = "Cannot write \"{0}\" in the {1} folder: {2}";
constexpr std::string_view DeleteError = "Cannot delete \"{0}\" in the {1} folder: {2}";
constexpr std::string_view FolderError = "Cannot create the folder \"{0}\" in the {1} folder: {2}";
constexpr std::string_view ListError = "Cannot list \"{0}\" in the {1} folder: {2}";
constexpr std::string_view CopyError = "Cannot copy the folder \"{0}\" to \"{1}\" in the {2} folder: {3}";
constexpr std::string_view RenameError = "Cannot rename \"{0}\" to \"{1}\" in the {2} folder: {3}";
// mkstemp needs the six X at the very end, and IsTemporaryName subtracts that same six, so both
// depend on this form.
constexpr std::string_view TempSuffix = ".tmp-XXXXXX";
constexpr std::string_view StaleTemporariesMessage = "Removed {0} temporary file(s) of interrupted writes from the {1} folder.";

// write may take fewer bytes than asked, so the rest is offered again: if 4 of 10 bytes are taken,
// p moves on by 4 and size becomes 6. After a false result errno still holds the cause, which
// WriteAtomically reads. With size 0 the data pointer is never used.
bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        ssize_t n = ::write(fd, p, size);
        if (n < 0)
        {
            // A signal came before any byte was taken, so the same range is simply tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A rename changes the folder's entry, which syncing the file itself does not cover. Failure is
// ignored here, since the new content is already in place under its name.
void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Directory order is unspecified, hence the sort. When the walk fails midway, ec is set and the
// names found so far are still returned.
std::vector<std::string> List(const fs::path& folder, bool folders, std::error_code& ec)
{
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        // Kept apart from ec, so that an entry whose type cannot be read is skipped without ending
        // the walk.
        std::error_code typeError;
        bool isFolder = it->is_directory(typeError);
        std::string fileName = it->path().filename().string();
        if (isFolder == folders && (folders || (it->is_regular_file(typeError) &&
                                                !StorageFolder::IsTemporaryName(fileName))))
            names.push_back(std::move(fileName));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

StorageFolder::StorageFolder(fs::path root, std::string name, bool readOnly)
    : root(std::move(root)), name(std::move(name)), readOnly(readOnly)
{
}

// Judges the text of the path without asking the disk, so the target need not exist. allowRoot is
// false where the root itself would make no sense, such as for a write or a delete.
std::optional<fs::path> StorageFolder::Resolve(std::string_view relative, bool allowRoot) const
{
    if (!IsSet())
    {
        Log::Error(Format(NotSetError, name.empty() ? std::string("storage") : name, relative));
        return std::nullopt;
    }
    fs::path path(relative);
    // System calls stop at a NUL character, so a path holding one would name a different file than
    // the one checked. An absolute path would replace the root when joined to it below.
    bool ok = relative.find('\0') == std::string_view::npos && !path.is_absolute() && !path.has_root_name() &&
              (allowRoot || !relative.empty());
    // Whole parts are compared: "a..b" passes, while "a/../b" is refused even though it would end
    // up inside.
    for (const fs::path& part : path)
        if (part == "..") ok = false;
    if (!ok)
    {
        Log::Error(Format(OutsideError, relative, name));
        return std::nullopt;
    }
    // Joining an empty path would add a trailing separator to the root.
    return relative.empty() ? root : root / path;
}

std::optional<fs::path> StorageFolder::FullPath(std::string_view relative) const
{
    return Resolve(relative, true);
}

// Callers test this after Resolve in one short-circuit condition, so a refused path logs one
// error, not two.
bool StorageFolder::Writable(std::string_view operation, std::string_view relative) const
{
    if (!readOnly) return true;
    Log::Error(Format(ReadOnlyError, name, operation, relative));
    return false;
}

// A refused path is logged, but a missing entry or a failed query just gives false.
bool StorageFolder::Exists(std::string_view relative) const
{
    auto path = Resolve(relative, true);
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

bool StorageFolder::FileExists(std::string_view relative) const
{
    auto path = Resolve(relative, false);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

bool StorageFolder::FolderExists(std::string_view relative) const
{
    auto path = Resolve(relative, true);
    std::error_code ec;
    return path && fs::is_directory(*path, ec);
}

std::optional<std::vector<uint8_t>> StorageFolder::ReadBytes(std::string_view relative) const
{
    auto path = Resolve(relative, false);
    if (!path) return std::nullopt;
    std::error_code ec;
    // This also turns away folders, which a stream may open but cannot read as a file.
    if (!fs::is_regular_file(*path, ec))
    {
        Log::Error(Format(ReadError, relative, name, "no such file"));
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in)
    {
        in.seekg(0, std::ios::end);
        auto size = in.tellg();
        in.seekg(0, std::ios::beg);
        // An empty file skips the read and returns an empty vector, distinct from nullopt. A file
        // that shrank since it was measured gives a short read, which fails the stream and ends in
        // nullopt.
        if (size > 0)
        {
            bytes.resize(static_cast<size_t>(size));
            in.read(reinterpret_cast<char*>(bytes.data()), size);
        }
    }
    if (!in)
    {
        Log::Error(Format(ReadError, relative, name, std::strerror(errno)));
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> StorageFolder::ReadText(std::string_view relative) const
{
    auto bytes = ReadBytes(relative);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool StorageFolder::WriteText(std::string_view relative, std::string_view text)
{
    return WriteAtomically(relative, text.data(), text.size());
}

bool StorageFolder::WriteBytes(std::string_view relative, std::span<const uint8_t> bytes)
{
    return WriteAtomically(relative, bytes.data(), bytes.size());
}

bool StorageFolder::WriteAtomically(std::string_view relative, const void* data, size_t size)
{
    auto path = Resolve(relative, false);
    if (!path || !Writable("write", relative)) return false;
    std::error_code ec;
    // The result is not checked: if the folder is still missing, mkstemp fails next and its error
    // is logged.
    fs::create_directories(path->parent_path(), ec);
    if (fs::is_directory(*path, ec))
    {
        Log::Error(Format(WriteError, relative, name, "a folder has that name"));
        return false;
    }
    // The temporary sits beside the target because rename works only within one file system.
    // mkstemp overwrites the X in this string, so temp then holds the real name.
    std::string temp = path->string() + std::string(TempSuffix);
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
    {
        Log::Error(Format(WriteError, relative, name, std::strerror(errno)));
        return false;
    }
    // mkstemp makes the file private to the user; stored files are ordinary ones.
    ::fchmod(fd, 0644);
    // The data is synced before the rename; otherwise a power loss could leave the new name
    // pointing at incomplete content.
    bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may change errno. The first failure is the one
    // reported.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && ::rename(temp.c_str(), path->c_str()) != 0) ok = false, error = errno;
    if (!ok)
    {
        ::unlink(temp.c_str());
        Log::Error(Format(WriteError, relative, name, std::strerror(error)));
        return false;
    }
    SyncFolder(path->parent_path());
    return true;
}

bool StorageFolder::Delete(std::string_view relative)
{
    auto path = Resolve(relative, false);
    if (!path || !Writable("delete", relative)) return false;
    std::error_code ec;
    // fs::remove would also delete an empty folder, so folders are turned away first.
    if (fs::is_directory(*path, ec))
    {
        Log::Error(Format(DeleteError, relative, name, "it is a folder"));
        return false;
    }
    fs::remove(*path, ec);
    if (ec)
    {
        Log::Error(Format(DeleteError, relative, name, ec.message()));
        return false;
    }
    return true;
}

bool StorageFolder::Rename(std::string_view from, std::string_view to)
{
    auto source = Resolve(from, false);
    auto target = Resolve(to, false);
    if (!source || !target || !Writable("rename", from)) return false;
    std::error_code ec;
    if (!fs::is_regular_file(*source, ec))
    {
        Log::Error(Format(RenameError, from, to, name, "no such file"));
        return false;
    }
    // A plain rename would silently replace an existing file.
    if (fs::exists(*target, ec))
    {
        Log::Error(Format(RenameError, from, to, name, "the target exists"));
        return false;
    }
    // An error here is overwritten by the rename's own, which fails if the parent is missing.
    if (target->has_parent_path()) fs::create_directories(target->parent_path(), ec);
    fs::rename(*source, *target, ec);
    if (ec)
    {
        Log::Error(Format(RenameError, from, to, name, ec.message()));
        return false;
    }
    return true;
}

bool StorageFolder::CreateFolder(std::string_view relative)
{
    auto path = Resolve(relative, false);
    if (!path || !Writable("create", relative)) return false;
    std::error_code ec;
    fs::create_directories(*path, ec);
    // An existing folder counts as success.
    if (ec || !fs::is_directory(*path, ec))
    {
        Log::Error(
            Format(FolderError, relative, name, ec ? ec.message() : std::string("a file has that name")));
        return false;
    }
    return true;
}

bool StorageFolder::DeleteFolder(std::string_view relative)
{
    auto path = Resolve(relative, false);
    if (!path || !Writable("delete", relative)) return false;
    std::error_code ec;
    // remove_all would delete a plain file too. When it fails midway, what it has already removed
    // stays removed.
    if (fs::exists(*path, ec) && !fs::is_directory(*path, ec))
    {
        Log::Error(Format(DeleteError, relative, name, "it is not a folder"));
        return false;
    }
    fs::remove_all(*path, ec);
    if (ec)
    {
        Log::Error(Format(DeleteError, relative, name, ec.message()));
        return false;
    }
    return true;
}

std::vector<std::string> StorageFolder::ListFiles(std::string_view relative) const
{
    auto path = Resolve(relative, true);
    if (!path) return {};
    std::error_code ec;
    auto names = List(*path, false, ec);
    if (ec) Log::Error(Format(ListError, relative, name, ec.message()));
    return names;
}

bool StorageFolder::IsTemporaryName(std::string_view fileName)
{
    // mkstemp replaces the six X of the suffix with letters and digits.
    const std::string_view marker = TempSuffix.substr(0, TempSuffix.size() - 6);
    // At least one character must precede the suffix of 11: "a.tmp-b3X9kQ" matches, ".tmp-b3X9kQ"
    // does not. Any file with a matching name is treated as a temporary, whoever created it.
    if (fileName.size() <= TempSuffix.size()) return false;
    const std::string_view tail = fileName.substr(fileName.size() - TempSuffix.size());
    if (tail.substr(0, marker.size()) != marker) return false;
    // The cast matters because isalnum is undefined for negative char values.
    return std::all_of(tail.begin() + static_cast<std::ptrdiff_t>(marker.size()), tail.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

size_t StorageFolder::RemoveStaleTemporaries()
{
    if (!IsSet() || readOnly) return 0;
    size_t removed = 0;
    std::error_code ec;
    // Sub-folders are walked too, since each temporary is made beside its target at whatever
    // depth.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    {
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || !IsTemporaryName(it->path().filename().string())) continue;
        if (fs::remove(it->path(), fileError)) ++removed;
    }
    if (removed > 0) Log::Message(Format(StaleTemporariesMessage, removed, name));
    return removed;
}

std::vector<std::string> StorageFolder::ListFolders(std::string_view relative) const
{
    auto path = Resolve(relative, true);
    if (!path) return {};
    std::error_code ec;
    auto names = List(*path, true, ec);
    if (ec) Log::Error(Format(ListError, relative, name, ec.message()));
    return names;
}

bool StorageFolder::CopyFolder(std::string_view from, std::string_view to)
{
    auto source = Resolve(from, false);
    auto target = Resolve(to, false);
    if (!source || !target || !Writable("copy into", to)) return false;
    std::error_code ec;
    if (!fs::is_directory(*source, ec))
    {
        Log::Error(Format(CopyError, from, to, name, "no such folder"));
        return false;
    }
    // Resolves links and spelling so the two paths compare reliably; the weak form accepts a
    // target that does not exist yet.
    auto canonicalSource = fs::weakly_canonical(*source, ec);
    auto canonicalTarget = fs::weakly_canonical(*target, ec);
    // Compares part by part. For source /d/a, target /d/a/b uses up the whole source and is
    // refused, as is /d/a itself, while /d/ab differs in its last part and passes. Copying into
    // itself could otherwise keep feeding the copy its own output.
    auto [end, _] = std::mismatch(canonicalSource.begin(), canonicalSource.end(), canonicalTarget.begin(),
                                  canonicalTarget.end());
    if (end == canonicalSource.end())
    {
        Log::Error(Format(CopyError, from, to, name, "the target is inside the source"));
        return false;
    }
    // Creates missing parents as well, which fs::copy does not. Files present only in the target
    // are kept, and a failed copy leaves what was already copied.
    fs::create_directories(*target, ec);
    if (!ec)
        fs::copy(*source, *target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec)
    {
        Log::Error(Format(CopyError, from, to, name, ec.message()));
        return false;
    }
    return true;
}

} // namespace Engine
