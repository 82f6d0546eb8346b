/*
 * Resolves text keys through per-language tables held by one lazily built object. The static
 * lookups go through instance(), which loads the selected language first, and then through get(),
 * which adds other languages to dict on demand. LoadLanguage reads the sources in order and
 * AddTable merges each file, so a failure in one source discards the whole language. Such a
 * failure is thrown out of instance(), but get() turns it into a log line and a placeholder.
 */
#include "foundation/services/LL.h"

#include "foundation/json/JSON.h"
#include "foundation/services/ContentLoader.h"
#include "foundation/services/LanguageSettings.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/storage/BuiltinResources.h"

namespace Kelvo::Localization
{

std::unique_ptr<LL> LL::_instance;
std::mutex LL::locker;

namespace
{
// Adds the members of one table file, in file order.
void AddTable(LanguageTable& table, std::string_view language, const std::string& path, std::string_view text)
{
    JSON::JSONNodePtr root;
    try
    {
        root = JSON::JSONNode::Parse(text);
    }
    catch (const JSON::JSONException& e)
    {
        throw LanguageLoadError(Engine::Format(LL::TableNotObjectText, language, path, e.what()));
    }
    JSON::JSONClassPtr object = root ? root->AsObject() : nullptr;
    if (!object)
        throw LanguageLoadError(Engine::Format(LL::TableNotObjectText, language, path, "no JSON object"));
    for (const auto& [name, node] : *object)
    {
        // A missing node counts as JSON null and is stored as an empty text: {"a": null} makes the
        // key "a" read "", not "<a>". Other plain values are accepted and converted by AsString.
        const JSON::NodeType type = node ? node->Type() : JSON::NodeType::Null;
        if (type == JSON::NodeType::Object || type == JSON::NodeType::Array)
            throw LanguageLoadError(
                Engine::Format(LL::TableNotObjectText, language, path, "member [" + name + "] is not a text"));
        // The table already holds the members of earlier sources, so this check spans files. Past
        // it, keys and texts grow together and stay the same length.
        if (table.texts.contains(name))
            throw LanguageLoadError(Engine::Format(LL::DuplicateKeyText, language, name, path));
        table.texts.emplace(name, type == JSON::NodeType::Null ? std::string() : node->AsString());
        table.keys.push_back(name);
    }
}
} // namespace

LanguageTable LL::LoadLanguage(std::string_view language)
{
    LanguageTable table;
    auto settings = LanguageSettings::Instance();
    if (!settings)
        throw LanguageLoadError(Engine::Format(LanguageSettings::NotLoadedText, LanguageSettings::fname));
    for (const LanguageSource& source : settings->sources)
    {
        const std::string& folder = source.projectPath;
        // The last "/Resources/" counts, and only what follows it is kept:
        // "Assets/Resources/Texts" with language "en" matches at 6, is cut at 6 + 11 = 17 and
        // gives "Texts/en". A folder ending in "/Resources", without the closing slash, does not
        // match and goes to the content loader.
        const size_t resources = folder.rfind(resourcesFolder);
        std::optional<std::string> text;
        std::string path;
        if (resources != std::string::npos)
        {
            path = Engine::Format(TablePathFormat, folder.substr(resources + std::string_view(resourcesFolder).size()),
                                  language);
            text = Engine::BuiltinResources::LoadText(path);
        }
        else
        {
            path = Engine::Format(TablePathFormat, folder, language);
            text = ContentLoader::LoadText(path);
        }
        if (!text)
            throw LanguageLoadError(Engine::Format(TableNotFoundText, language, path));
        AddTable(table, language, path, *text);
    }
    return table;
}

LL* LL::instance()
{
    // The mutex is not recursive, so nothing called while it is held may come back into
    // instance().
    std::lock_guard<std::mutex> lock(locker);
    if (!_instance)
    {
        // Missing settings fail the load before a language is chosen and stored.
        if (!LanguageSettings::Instance())
            throw LanguageLoadError(Engine::Format(LanguageSettings::NotLoadedText, LanguageSettings::fname));
        const std::string language = LanguageSettings::SelectedLanguage();
        auto table = std::make_unique<LL>();
        LanguageTable loaded = LoadLanguage(language);
        // Copied before the next line moves the loaded table, keys included, into dict.
        table->keys = loaded.keys;
        table->dict.emplace(language, std::move(loaded));
        // Published last: a throw from LoadLanguage leaves _instance null, which is what lets the
        // next call start over.
        _instance = std::move(table);
    }
    return _instance.get();
}

void LL::Load() { instance(); }

// The reference points into the current object and dies with the next Unload; copy the keys to
// hold them across a change of language.
const std::vector<std::string>& LL::Keys() { return instance()->keys; }

std::string LL::Get(std::string_view id, std::string_view lang) { return instance()->get(id, lang); }

std::string LL::Get(std::string_view id, Engine::SystemLanguage systemLanguage)
{
    return instance()->get(id, systemLanguage);
}

std::string LL::get(std::string_view id, Engine::SystemLanguage systemLanguage)
{
    // An unmatched system language arrives as an empty id, which the other overload reads as the
    // selected language.
    return get(id, LanguageSettings::SystemLanguageToID(systemLanguage));
}

std::string LL::get(std::string_view id, std::string_view lang)
{
    const std::string language = lang.empty() ? LanguageSettings::SelectedLanguage() : std::string(lang);
    if (id.empty())
        return EmptyKeyText;
    auto found = dict.find(language);
    if (found == dict.end())
    {
        try
        {
            // The load finishes before anything is inserted, so a failure leaves no half-filled
            // entry in dict.
            found = dict.emplace(language, LoadLanguage(language)).first;
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error(e.what());
            // No table to read: the key shows as missing, and the next lookup
            // tries the load again.
            return Engine::Format(MissingKeyFormat, id);
        }
    }
    // Unlike dict with its std::less<>, texts has no transparent lookup, so the view is copied
    // into a string.
    auto text = found->second.texts.find(std::string(id));
    if (text == found->second.texts.end())
        return Engine::Format(MissingKeyFormat, id);
    return text->second;
}

void LL::Unload()
{
    // Not under the lock: the change of language runs on the main thread, as
    // every lookup does.
    _instance.reset();
}

bool LL::IsLoaded() { return _instance != nullptr; }

} // namespace Kelvo::Localization
