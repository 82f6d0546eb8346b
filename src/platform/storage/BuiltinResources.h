#pragma once
// Resources built into the application and loaded by name: records such as
// "RootSettings", "VersionHolder", "AssetSystemSettings" and text resources.
// Code registers them at start-up; the content layer fills the registry from
// content data, optionally on demand through a provider asked once per missing
// name. Main thread only.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

class BuiltinResources
{
  public:
    // Called with a name that is not registered; it may Register it and return
    // true, after which the lookup is tried again.
    using Provider = std::function<bool(std::string_view name)>;

    template <typename T> static void Register(std::string name, std::shared_ptr<T> record)
    {
        Entries().insert_or_assign(std::move(name), std::any(std::shared_ptr<T>(std::move(record))));
    }
    static void RegisterText(std::string name, std::string text)
    {
        Entries().insert_or_assign(std::move(name), std::any(std::move(text)));
    }

    // The record of that name and type; nullptr when there is none or it has another type.
    template <typename T> static std::shared_ptr<T> Load(std::string_view name)
    {
        const std::any* entry = Find(name);
        if (auto* record = entry ? std::any_cast<std::shared_ptr<T>>(entry) : nullptr) return *record;
        return nullptr;
    }
    // The text resource of that name; nullopt when there is none.
    static std::optional<std::string> LoadText(std::string_view name);

    static bool Has(std::string_view name) { return Find(name) != nullptr; }
    static void Remove(std::string_view name);
    // Removes every resource and the provider (tests).
    static void Clear();
    static void SetProvider(Provider provider);

  private:
    static std::map<std::string, std::any, std::less<>>& Entries();
    static const std::any* Find(std::string_view name);
};

} // namespace Engine
