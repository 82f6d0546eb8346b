#include "progress/LastProgressUpdate.h"

#include <optional>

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
        if (!cache.object) cache.object = std::make_shared<Kelvo::JSON::JSONClass>();
    }
    return cache.object;
}

void LastProgressUpdate::SetData(Kelvo::JSON::JSONClassPtr object, std::string text)
{
    auto& cache = Cached();
    if (text.empty()) text = object ? object->ToString() : std::string(EmptyText);
    cache.object = std::move(object);
    cache.text = text;
    // The snapshot it replaces is as large as the document: freed on the worker.
    std::string replaced = Engine::StoredSettings::TakeString(Key, std::move(text));
    Engine::StoredSettings::FlushInBackground([replaced = std::move(replaced)]() mutable { replaced = std::string(); });
}

void LastProgressUpdate::Clear()
{
    Cached() = Cache{};
    Engine::StoredSettings::DeleteKey(Key);
    Engine::StoredSettings::Flush();
}

} // namespace Ravik
