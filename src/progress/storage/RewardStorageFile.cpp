#include "progress/storage/RewardStorageFile.h"

#include <algorithm>
#include <vector>

#include "foundation/json/Jiujitsu.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/MainThreadQueue.h"
#include "platform/engine/Time.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/StorageWriter.h"

namespace Ravik
{

namespace
{
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

std::string_view WithoutBom(std::string_view text)
{
    if (text.substr(0, Utf8Bom.size()) == Utf8Bom) text.remove_prefix(Utf8Bom.size());
    return text;
}

// The storages changed since their last write, in the order first changed,
// and the end-of-frame write that is asked for them.
struct Changed
{
    std::vector<std::pair<std::string, std::function<std::optional<std::string>()>>> files;
    // The frame the flush was posted in, -1 once it ran: a flush that never
    // ran (its queue was dropped) is posted again in a later frame.
    int64_t postedInFrame = -1;
};

Changed& ChangedFiles()
{
    static Changed changed;
    return changed;
}

// Matches the waiting change of `fileName`.
auto OfFile(const std::string& fileName)
{
    return [&fileName](const auto& entry) { return entry.first == fileName; };
}
} // namespace

std::string RewardStorageFile::Encode(std::string_view json)
{
    if (Engine::PlatformInfo::IsEditor()) return std::string(json);
    return Kelvo::Jiujitsu::Teach(json);
}

std::string RewardStorageFile::Decode(std::string_view stored)
{
    stored = WithoutBom(stored);
    if (Engine::PlatformInfo::IsEditor()) return std::string(stored);
    // A mark written before scrambling comes back as one after it.
    return std::string(WithoutBom(Kelvo::Jiujitsu::Teach(stored)));
}

Kelvo::JSON::JSONNodePtr RewardStorageFile::ReadTree(const std::string& fileName)
{
    auto& data = Engine::AppStorage::Data();
    if (!data.IsSet()) return nullptr;
    // A change waiting for the end of the frame, then a write asked for and
    // not yet made, is what the file holds.
    const auto& changed = ChangedFiles().files;
    if (std::any_of(changed.begin(), changed.end(), OfFile(fileName)))
        FlushChanged();
    std::optional<std::string> stored;
    if (auto pending = Engine::StorageWriter::Shared().Pending(data, fileName))
    {
        if (!*pending) return nullptr;
        stored = std::move(*pending);
    }
    else if (!data.FileExists(fileName))
        return nullptr;
    else
        stored = data.ReadText(fileName);
    if (!stored)
    {
        KeepAside(fileName, "unreadable");
        return nullptr;
    }
    try
    {
        const std::string json = Decode(*stored);
        if (auto problem = Engine::Utf8Problem(json))
        {
            KeepAside(fileName, *problem);
            return nullptr;
        }
        auto tree = Kelvo::JSON::JSONNode::Parse(json);
        if (tree && tree->AsObject()) return tree;
        KeepAside(fileName, NotAnObjectText);
    }
    catch (const std::exception& e)
    {
        KeepAside(fileName, e.what());
    }
    return nullptr;
}

void RewardStorageFile::KeepAside(const std::string& fileName, std::string_view why)
{
    auto& data = Engine::AppStorage::Data();
    std::string aside = fileName + CorruptSuffix;
    for (int n = 2; data.Exists(aside); ++n) aside = fileName + CorruptSuffix + "." + std::to_string(n);
    if (!data.Rename(fileName, aside))
    {
        // Never leave the bad file where the next access would meet it again.
        data.Delete(fileName);
        aside.clear();
    }
    Engine::Log::Error(Engine::Format(CorruptFileText, fileName, why, aside));
}

void RewardStorageFile::Write(const std::string& fileName, std::string_view json)
{
    auto& data = Engine::AppStorage::Data();
    if (!data.IsSet())
    {
        Engine::Log::Error(Engine::Format(SaveFailedText, fileName));
        return;
    }
    Engine::StorageWriter::Shared().Write(data, fileName, Encode(json));
}

bool RewardStorageFile::Delete(const std::string& fileName)
{
    auto& files = ChangedFiles().files;
    std::erase_if(files, OfFile(fileName));
    auto& data = Engine::AppStorage::Data();
    if (!data.IsSet()) return true;
    return Engine::StorageWriter::Shared().Delete(data, fileName);
}

void RewardStorageFile::SaveLater(const std::string& fileName, std::function<std::optional<std::string>()> json)
{
    Changed& changed = ChangedFiles();
    auto found = std::find_if(changed.files.begin(), changed.files.end(), OfFile(fileName));
    if (found == changed.files.end()) changed.files.emplace_back(fileName, std::move(json));
    const int64_t frame = Engine::Time::FrameCount();
    if (changed.postedInFrame == frame) return;
    changed.postedInFrame = frame;
    Engine::MainThread::Post([] {
        ChangedFiles().postedInFrame = -1;
        FlushChanged();
    });
}

void RewardStorageFile::FlushChanged()
{
    auto files = std::exchange(ChangedFiles().files, {});
    for (const auto& [fileName, json] : files)
        if (auto text = json()) Write(fileName, *text);
}

std::string RewardStorageFile::FullPath(const std::string& fileName)
{
    auto& data = Engine::AppStorage::Data();
    if (!data.IsSet()) return {};
    auto path = data.FullPath(fileName);
    return path ? path->string() : std::string();
}

} // namespace Ravik
