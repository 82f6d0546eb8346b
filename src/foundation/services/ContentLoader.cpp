/*
 * Turns the raw items of whichever loader is installed into text, templates and typed records.
 * Named loads pass through Load or LoadAsync, which hold the check for an installed loader, and
 * TemplateOf or RecordOf then converts the items. The loader and the record cache are
 * function-local statics shared by all callers without a lock.
 */
#include "foundation/services/ContentLoader.h"

#include "foundation/services/MainThreadDispatcher.h"

#include "foundation/content/ObjectTreeData.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"

namespace Kelvo
{

namespace
{
struct KeptRecord
{
    // Weak, so the cache does not prolong the owner's life; expiry is how a stale entry is
    // recognised.
    std::weak_ptr<const void> owner;
    std::shared_ptr<void> record;
};

std::shared_ptr<ContentLoader>& Current()
{
    static std::shared_ptr<ContentLoader> loader;
    return loader;
}

std::map<std::pair<const void*, std::type_index>, KeptRecord>& Kept()
{
    static std::map<std::pair<const void*, std::type_index>, KeptRecord> kept;
    return kept;
}

void DropExpired()
{
    auto& kept = Kept();
    for (auto it = kept.begin(); it != kept.end();)
        it = it->second.owner.expired() ? kept.erase(it) : std::next(it);
}
} // namespace

void ContentLoader::Install(std::shared_ptr<ContentLoader> loader)
{
    Current() = std::move(loader);
    // Records already handed out live on through their own shared pointers; only the cache forgets
    // them.
    Kept().clear();
}

const std::shared_ptr<ContentLoader>& ContentLoader::Installed() { return Current(); }

ContentLoader::Items ContentLoader::Load(std::string_view name, bool withSubAssets)
{
    if (!Current())
    {
        Engine::Log::Error(Engine::Format(NoLoaderText, name));
        return {};
    }
    return Current()->LoadItems(name, withSubAssets);
}

ContentLoader::RequestPtr ContentLoader::LoadAsync(std::string_view name, bool withSubAssets, ItemsCallback callback)
{
    if (!Current())
    {
        Engine::Log::Error(Engine::Format(NoLoaderText, name));
        CallBackEmpty(std::move(callback));
        return nullptr;
    }
    return Current()->LoadItemsAsync(name, withSubAssets, std::move(callback));
}

void ContentLoader::CallBackEmpty(ItemsCallback callback)
{
    if (callback)
        MainThreadDispatcher::RunOnMainThread(std::function<void()>([callback = std::move(callback)] { callback({}); }));
}

std::optional<std::string> ContentLoader::LoadText(std::string_view name)
{
    Items items = Load(name, false);
    if (items.empty())
        return std::nullopt;
    return std::move(items.front().text);
}

Engine::Object* ContentLoader::LoadTemplate(std::string_view name)
{
    Items items = Load(name, false);
    return items.empty() ? nullptr : TemplateOf(items.front());
}

ContentLoader::RequestPtr ContentLoader::LoadTemplateAsync(std::string_view name,
                                                           std::function<void(Engine::Object*)> callback)
{
    return LoadAsync(name, false, [callback = std::move(callback)](Items items) {
        Engine::Object* t = items.empty() ? nullptr : TemplateOf(items.front());
        if (callback)
            callback(t);
    });
}

Engine::Object* ContentLoader::TemplateOf(const ContentItem& item)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
        return nullptr;
    // The lookup goes by path alone, so while a template is registered, new text under the same
    // path is not read.
    if (Engine::Object* t = runtime->FindTemplate(item.path))
        return t;
    return Content::ObjectTreeData::RegisterTemplate(*runtime, item.path, item.text, item.path);
}

std::shared_ptr<void> ContentLoader::RecordOf(const ContentItem& item, std::type_index type, const Parser& parse)
{
    // Without an owner there is no identity or lifetime to key on, so each call parses afresh.
    if (!item.owner)
        return parse(item);
    // The type is part of the key because Typed casts the result unchecked; one item read as two
    // record types needs two entries.
    auto key = std::make_pair(item.owner.get(), type);
    auto& kept = Kept();
    auto found = kept.find(key);
    // An expired entry belongs to an earlier object at the same address.
    if (found != kept.end() && !found->second.owner.expired())
        return found->second.record;
    auto record = parse(item);
    // A text that is not this record is not kept: the next load reports it again.
    if (record)
    {
        static size_t insertions = 0;
        // Sweeping on every 256th insertion spreads the cost of the full walk. Expired entries may
        // linger in between, but the lookup above passes over them.
        if (++insertions % 256 == 0)
            DropExpired();
        // Has to overwrite: an expired entry may still hold this key, and a plain insert would
        // leave it there.
        kept.insert_or_assign(key, KeptRecord{item.owner, record});
    }
    return record;
}

} // namespace Kelvo
