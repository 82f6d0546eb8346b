#pragma once
// Answers the engine's built-in resources ("AssetSystemSettings",
// "VersionHolder", "RootSettings", text resources) from a folder: the content
// tree's Resources folder in Editor mode, the packaged-data folder's copy of it
// otherwise. A name whose record type is registered is read from "{name}.json"
// and mapped as that type; any other name found as "{name}.json" or "{name}.txt"
// becomes a text resource. Names are checked like asset paths. Register a
// record type before its name is first looked up: a name already answered as
// text stays text. Installing a folder forgets what the previous folder
// answered, so each start-up reads its own folder's resources.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "foundation/content/ContentRecords.h"
#include "platform/storage/BuiltinResources.h"

namespace Engine
{
class Object;
}

namespace Kelvo::Content
{

class BuiltinResourceFolder
{
public:
    static constexpr std::string_view FolderName = "Resources";

    // Makes the folder the provider of missing built-in resources ("VersionHolder"
    // is read as its record; the other record types register themselves).
    static void Install(std::filesystem::path folder);

    // A built-in object template: the resource "{name}.json" read as an object
    // tree and registered in the current runtime under "Resources/{name}" (the
    // same template on every later call of that runtime). Null when there is
    // no runtime or no such resource, or (after the tree's error line) when it
    // is no object tree.
    static Engine::Object* LoadTemplate(std::string_view name);

    // Records named `name` are read as T.
    template <class T>
    static void RegisterType(std::string name)
    {
        Types()[std::move(name)] = [](std::string_view resourceName, std::string_view text, std::string_view file) {
            auto record = ContentRecords::Parse<T>(text, file);
            if (!record)
                return false;
            Engine::BuiltinResources::Register<T>(std::string(resourceName), record);
            Answered().emplace(resourceName);
            return true;
        };
    }

private:
    using Reader = std::function<bool(std::string_view name, std::string_view text, std::string_view file)>;
    static std::map<std::string, Reader, std::less<>>& Types();
    // The names the installed folder has answered.
    static std::set<std::string, std::less<>>& Answered();
};

} // namespace Kelvo::Content
