/*
 * Connects the engine's lookup of missing built-in resources to a folder on disk. Install hands
 * the engine a function that reads the file of a name and registers it as a typed record or as
 * text, and the names it answers are remembered so that the next Install can withdraw them.
 * LoadTemplate works from the other end: it asks the engine for text and builds an object tree
 * from it.
 */
#include "foundation/content/BuiltinResourceFolder.h"

#include <utility>

#include "foundation/content/ObjectTreeData.h"
#include "foundation/json/VersionHolder.h"
#include "platform/engine/Runtime.h"
#include "platform/content/ContentPath.h"
#include "platform/content/ContentSource.h"

namespace Kelvo::Content
{

std::map<std::string, BuiltinResourceFolder::Reader, std::less<>>& BuiltinResourceFolder::Types()
{
    static std::map<std::string, Reader, std::less<>> types;
    return types;
}

std::set<std::string, std::less<>>& BuiltinResourceFolder::Answered()
{
    static std::set<std::string, std::less<>> names;
    return names;
}

Engine::Object* BuiltinResourceFolder::LoadTemplate(std::string_view name)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
        return nullptr;
    // The name "Door" gives the key "Resources/Door" and the file name "Resources/Door.json".
    const std::string key = std::string(FolderName) + "/" + std::string(name);
    if (Engine::Object* found = runtime->FindTemplate(key))
        return found;
    std::optional<std::string> text = Engine::BuiltinResources::LoadText(name);
    if (!text)
        return nullptr;
    return ObjectTreeData::RegisterTemplate(*runtime, key, *text, key + ".json");
}

void BuiltinResourceFolder::Install(std::filesystem::path folder)
{
    // The set is emptied as it is taken, so afterwards it holds only names the new folder answers.
    for (const std::string& name : std::exchange(Answered(), {}))
        Engine::BuiltinResources::Remove(name);
    // The foundation's own built-in record; higher layers register theirs.
    if (!Types().count(Kelvo::VersionHolder::FileName))
        RegisterType<Kelvo::VersionHolder>(std::string(Kelvo::VersionHolder::FileName));
    // The lambda owns the folder path because the provider outlives this call.
    Engine::BuiltinResources::SetProvider([folder = std::move(folder)](std::string_view name) {
        if (!Engine::ContentPath::IsSafe(name))
            return false;
        Engine::FolderContentSource source(folder);
        const std::string json = std::string(name) + ".json";
        auto& types = Types();
        if (auto it = types.find(name); it != types.end())
        {
            // A typed name has no .txt fallback: without its .json the lookup fails.
            auto bytes = source.ReadAsset(json);
            if (!bytes)
                return false;
            return it->second(name, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                              json);
        }
        // The .json file wins when both exist.
        for (const std::string& file : {json, std::string(name) + ".txt"})
            if (auto bytes = source.ReadAsset(file))
            {
                Engine::BuiltinResources::RegisterText(std::string(name), std::string(bytes->begin(), bytes->end()));
                Answered().emplace(name);
                return true;
            }
        return false;
    });
}

} // namespace Kelvo::Content
