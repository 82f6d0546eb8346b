/*
 * Keeps the last accepted snapshot in one static cache, as text and as parsed object, in front of
 * a stored setting. The two halves fill separately: the text is loaded once by DataAsString, while
 * Data rereads it on each call but parses only when no object is cached. SetData replaces both
 * halves and the setting together.
 */
#include "progress/LastProgressUpdate.h"

#include <optional>
#include <utility>

#include "foundation/json/JSONNode.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik
{

namespace
{
struct Cache
{
    std::optional<std::string> text;
    Kelvo::JSON::JSONClassPtr object;
};

Cache& Cached()
{
    static Cache cache;
    return cache;
}
} // namespace

const std::string& LastProgressUpdate::DataAsString()
{
    auto& cache = Cached();
    if (!cache.text) cache.text = Engine::StoredSettings::GetString(Key, EmptyText);
    return *cache.text;
}

void LastProgressUpdate::SetDataAsString(std::string text)
{
    Cached().text = std::move(text);
}

Kelvo::JSON::JSONClassPtr LastProgressUpdate::Data()
{
    auto& cache = Cached();
    cache.text = Engine::StoredSettings::GetString(Key, EmptyText);
    if (!cache.object)
    {
        auto parsed = Kelvo::JSON::JSONNode::Parse(*cache.text);
        cache.object = parsed ? parsed->AsObject() : nullptr;
        // A text that parses to something other than an object is cached as an empty object, which
        // the progress code reads as "nothing accepted yet".
        if (!cache.object) cache.object = std::make_shared<Kelvo::JSON::JSONClass>();
    }
    return cache.object;
}

void LastProgressUpdate::SetData(Kelvo::JSON::JSONClassPtr object, std::string text)
{
    auto& cache = Cached();
    if (text.empty()) text = object ? object->ToString() : std::string(EmptyText);
    // The snapshot this replaces is as large as the document (its tree takes
    // milliseconds to free): it goes with the flush, to the worker.
    Kelvo::JSON::JSONClassPtr oldObject = std::exchange(cache.object, std::move(object));
    // The text is copied into the cache here because the next line moves it into the store.
    std::optional<std::string> oldText = std::exchange(cache.text, text);
    std::string replaced = Engine::StoredSettings::TakeString(Key, std::move(text));
    Engine::StoredSettings::FlushInBackground(
        [oldObject = std::move(oldObject), oldText = std::move(oldText), replaced = std::move(replaced)]() mutable {
            oldObject = nullptr;
            oldText.reset();
            replaced = std::string();
        });
}

void LastProgressUpdate::Clear()
{
    Cached() = Cache{};
    Engine::StoredSettings::DeleteKey(Key);
    Engine::StoredSettings::Flush();
}

} // namespace Ravik
