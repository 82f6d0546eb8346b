#include "progress/storage/RewardStorageFile.h"

#include "foundation/json/Jiujitsu.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"
#include "platform/storage/AppStorage.h"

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
    if (!data.IsSet() || !data.FileExists(fileName)) return nullptr;
    auto stored = data.ReadText(fileName);
    if (!stored)
    {
        KeepAside(fileName, "unreadable");
        return nullptr;
    }
    try
    {
        auto tree = Kelvo::JSON::JSONNode::Parse(Decode(*stored));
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

bool RewardStorageFile::Write(const std::string& fileName, std::string_view json)
{
    auto& data = Engine::AppStorage::Data();
    if (data.WriteText(fileName, Encode(json))) return true;
    Engine::Log::Error(Engine::Format(SaveFailedText, fileName));
    return false;
}

bool RewardStorageFile::Delete(const std::string& fileName)
{
    auto& data = Engine::AppStorage::Data();
    if (!data.IsSet() || !data.FileExists(fileName)) return true;
    return data.Delete(fileName);
}

std::string RewardStorageFile::FullPath(const std::string& fileName)
{
    auto& data = Engine::AppStorage::Data();
    if (!data.IsSet()) return {};
    auto path = data.FullPath(fileName);
    return path ? path->string() : std::string();
}

} // namespace Ravik
