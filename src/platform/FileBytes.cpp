#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Engine
{

namespace
{

// Closes the descriptor whichever way the read ends.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

// Reads into bytes[from, bytes.size()); gives how far it got, or nothing on an error.
std::optional<size_t> ReadInto(int fd, std::vector<uint8_t>& bytes, size_t from)
{
    while (from < bytes.size())
    {
        ssize_t got = ::read(fd, bytes.data() + from, bytes.size() - from);
        if (got < 0)
        {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        from += static_cast<size_t>(got);
    }
    return from;
}

} // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& file)
{
    // Non-blocking, so a named pipe is refused below instead of waiting for a writer.
    Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0) return std::nullopt;
    struct stat info{};
    if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

    // The size is known, so the whole file comes in one read into a buffer of
    // that size. One more small read tells the end apart from a file that grew
    // meanwhile (or reports no size), which is then read on to its end.
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    auto got = ReadInto(in.fd, bytes, 0);
    if (!got) return std::nullopt;
    if (*got < bytes.size())
    {
        bytes.resize(*got); // it shrank
        return bytes;
    }
    for (;;)
    {
        uint8_t more[16 * 1024];
        ssize_t extra = ::read(in.fd, more, sizeof more);
        if (extra < 0 && errno == EINTR) continue;
        if (extra < 0) return std::nullopt;
        if (extra == 0) return bytes;
        bytes.insert(bytes.end(), more, more + extra);
    }
}

} // namespace Engine
