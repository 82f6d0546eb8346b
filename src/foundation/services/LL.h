#pragma once
// The string table: every text the player reads is looked up by key in the
// table of the selected language, LL::Get(key). The table is built on the first
// lookup (or LL::Load) for the selected language, keeps every language looked
// up since, and is dropped on each change of language.
//
// A language's table is the union of one JSON object per source folder of the
// language settings, each member mapping a key to its text; a key defined by two
// sources fails the load. A source folder containing "/Resources/" is read from
// the built-in resources, any other through the content loader.
//
// The creation of the table runs under a lock so that two threads build one
// table; everything else runs on the main thread.

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/PlatformInfo.h"

namespace Kelvo::Localization
{

// A table that cannot be loaded: missing, not a JSON object of texts, or a key
// defined twice.
class LanguageLoadError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// One language's texts by key, in table order.
struct LanguageTable
{
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::string> texts;
};

class LL
{
  public:
    static constexpr const char* resourcesFolder = "/Resources/";
    static constexpr const char* TablePathFormat = "{0}/{1}";
    static constexpr const char* MissingKeyFormat = "<{0}>";
    static constexpr const char* EmptyKeyText = "<>";
    static constexpr const char* TableNotFoundText = "LL.LoadLanguage({0}): table [{1}] NOT found!";
    static constexpr const char* TableNotObjectText = "LL.LoadLanguage({0}): table [{1}] is not a JSON object of texts: {2}";
    static constexpr const char* DuplicateKeyText = "LL.LoadLanguage({0}): key [{1}] of [{2}] is already defined!";

    // The table, built for the selected language when there is none. A load
    // failure reaches the caller (LanguageLoadError); the next call tries again.
    static LL* instance();
    // Builds the table now, so that the first lookup reads no files.
    static void Load();
    // The keys of the language loaded first, in table order.
    static const std::vector<std::string>& Keys();
    // The text of the key in `lang` (empty: the selected language).
    static std::string Get(std::string_view id, std::string_view lang = {});
    static std::string Get(std::string_view id, Engine::SystemLanguage systemLanguage);

    // "<>" for the empty key, "<key>" for a key the table lacks. A language
    // other than the selected one is loaded on first use; when that fails the
    // failure is logged and the key reads "<key>" (tried again next time).
    std::string get(std::string_view id, std::string_view lang = {});
    // A system language no option answers to gives the selected language.
    std::string get(std::string_view id, Engine::SystemLanguage systemLanguage);

    // One language from every source, in source order.
    static LanguageTable LoadLanguage(std::string_view language);
    // Forgets the table (every loaded language).
    static void Unload();

    // Whether the table exists (tests).
    static bool IsLoaded();

  private:
    static std::unique_ptr<LL> _instance;
    static std::mutex locker;

    std::vector<std::string> keys;
    std::map<std::string, LanguageTable, std::less<>> dict;
};

} // namespace Kelvo::Localization
