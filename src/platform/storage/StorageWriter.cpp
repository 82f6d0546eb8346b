#include "platform/storage/StorageWriter.h"

#include "platform/WorkerPool.h"

namespace Engine
{

StorageWriter& StorageWriter::Shared()
{
    static StorageWriter writer;
    return writer;
}

StorageWriter::~StorageWriter() { WaitIdle(); }

std::string StorageWriter::KeyOf(const StorageFolder& folder, std::string_view relative)
{
    const bool plainName =
        !relative.empty() && relative != "." && relative != ".." && relative.find('/') == std::string_view::npos;
    if (!plainName) return (folder.Root() / relative).lexically_normal().string();
    // The normal form of a name right inside the folder is the folder's normal
    // form and the name. The folder's is kept for the next call: a file written
    // every frame would otherwise take the same path apart each time.
    thread_local std::string lastRoot, lastNormalRoot;
    if (folder.Root().native() != lastRoot)
    {
        lastRoot = folder.Root().native();
        lastNormalRoot = folder.Root().lexically_normal().string();
    }
    if (lastNormalRoot == ".") return std::string(relative);
    std::string key = lastNormalRoot;
    if (!key.empty() && key.back() != '/') key += '/';
    key += relative;
    return key;
}

void StorageWriter::Write(const StorageFolder& folder, std::string_view relative, std::string text)
{
    std::unique_lock lock(mutex);
    waiting.insert_or_assign(KeyOf(folder, relative), Operation{folder, std::string(relative), std::move(text)});
    if (draining) return;
    draining = true;
    lock.unlock();
    if (!WorkerPool::Shared().Submit([this] { Drain(); }))
        Drain(); // no workers left (the application is ending): write now
}

bool StorageWriter::Delete(const StorageFolder& folder, std::string_view relative)
{
    const std::string key = KeyOf(folder, relative);
    {
        std::lock_guard lock(mutex);
        waiting.erase(key);
        if (running && running->first == key)
        {
            // After the write under way, which would bring the file back.
            waiting.insert_or_assign(key, Operation{folder, std::string(relative), std::nullopt});
            return true;
        }
    }
    StorageFolder copy = folder;
    return copy.Delete(relative);
}

std::optional<std::optional<std::string>> StorageWriter::Pending(const StorageFolder& folder,
                                                                 std::string_view relative) const
{
    const std::string key = KeyOf(folder, relative);
    std::lock_guard lock(mutex);
    if (auto found = waiting.find(key); found != waiting.end()) return found->second.text;
    if (running && running->first == key) return running->second;
    return std::nullopt;
}

void StorageWriter::WaitIdle()
{
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return !draining; });
}

size_t StorageWriter::Completed() const
{
    std::lock_guard lock(mutex);
    return completed;
}

void StorageWriter::Drain()
{
    std::unique_lock lock(mutex);
    while (!waiting.empty())
    {
        auto next = waiting.extract(waiting.begin());
        Operation operation = std::move(next.mapped());
        running.emplace(next.key(), operation.text);
        lock.unlock();
        if (operation.text)
            operation.folder.WriteText(operation.relative, *operation.text);
        else
            operation.folder.Delete(operation.relative);
        lock.lock();
        running.reset();
        ++completed;
    }
    draining = false;
    idle.notify_all();
}

} // namespace Engine
