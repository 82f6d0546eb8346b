/*
 * Looks resources up in one process-wide name table. Text and record loads and Has all go through
 * Find, so even an existence check can make the provider register an entry.
 */
#include "platform/storage/BuiltinResources.h"

namespace Engine
{

namespace
{

BuiltinResources::Provider& CurrentProvider()
{
    static BuiltinResources::Provider provider;
    return provider;
}

} // namespace

std::map<std::string, std::any, std::less<>>& BuiltinResources::Entries()
{
    // Built on first use, so code that registers during static initialisation finds it ready.
    static std::map<std::string, std::any, std::less<>> entries;
    return entries;
}

const std::any* BuiltinResources::Find(std::string_view name)
{
    auto& entries = Entries();
    auto it = entries.find(name);
    if (it == entries.end() && CurrentProvider())
    {
        // Copied so a provider that replaces itself stays alive during the call.
        Provider provider = CurrentProvider();
        // The provider's true only prompts a second search; without a registered entry the result
        // is still null.
        if (provider(name)) it = entries.find(name);
    }
    return it == entries.end() ? nullptr : &it->second;
}

std::optional<std::string> BuiltinResources::LoadText(std::string_view name)
{
    const std::any* entry = Find(name);
    // The pointer form of any_cast gives null for another type instead of throwing, so a record
    // under this name counts as no text.
    if (auto* text = entry ? std::any_cast<std::string>(entry) : nullptr) return *text;
    return std::nullopt;
}

void BuiltinResources::Remove(std::string_view name)
{
    auto& entries = Entries();
    if (auto it = entries.find(name); it != entries.end()) entries.erase(it);
}

void BuiltinResources::Clear()
{
    Entries().clear();
    CurrentProvider() = nullptr;
}

void BuiltinResources::SetProvider(Provider provider)
{
    CurrentProvider() = std::move(provider);
}

} // namespace Engine
