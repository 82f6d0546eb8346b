#pragma once
// How the foundation loads content by name without knowing the asset system
// that sits above it. The asset layer installs a loader at start-up (the asset
// loading facade behind it); tests and tools install one over a content folder.
// A loader answers two questions: the items of a named asset (its main object,
// with or without its sub-assets), synchronously or asynchronously. Everything
// the foundation needs (text assets, records, templates) is built on these here.
//
// A name is an asset path as the content lists it, or its end, with or without
// the file extension, exactly as the installed loader resolves it.
//
// Records are mapped once per loaded object and kept while the loader's object
// lives, so loading the same asset again gives the same record; templates are
// registered in the current engine runtime under the asset's full path.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/content/ContentRecords.h"
#include "foundation/json/Record.h"
#include "foundation/services/ContentRequest.h"

namespace Engine
{
class Object;
}

namespace Kelvo
{

// One loaded object of an asset as the loader hands it over.
struct ContentItem
{
    // The full path of the asset (sub-assets: "{path}#{localId}").
    std::string path;
    std::string text;
    // The loader's own object: ties the kept records to its lifetime and identity.
    std::shared_ptr<const void> owner;
};

class ContentLoader
{
  public:
    using Items = std::vector<ContentItem>;
    using ItemsCallback = std::function<void(Items)>;
    using RequestPtr = std::shared_ptr<ContentRequest>;

    static constexpr const char* NoLoaderText = "ContentLoader: no content loader is installed to load [{0}]";

    virtual ~ContentLoader() = default;

    // The main object first, then (withSubAssets) the sub-assets in ascending
    // local id; empty when the name is not found.
    virtual Items LoadItems(std::string_view name, bool withSubAssets) = 0;
    // Starts a load and returns its request. The callback always runs once, on
    // a later frame (never inside this call), with the items: empty when the
    // load gave nothing or the name is refused. A refused name returns no request.
    virtual RequestPtr LoadItemsAsync(std::string_view name, bool withSubAssets, ItemsCallback callback) = 0;

    // --- the installed loader ---
    // Null uninstalls. Kept records are dropped with the loader.
    static void Install(std::shared_ptr<ContentLoader> loader);
    static const std::shared_ptr<ContentLoader>& Installed();

    // --- what the foundation builds on it (each logs NoLoaderText without a
    // loader; the asynchronous ones then still call back, with nothing, on a
    // later frame) ---
    static std::optional<std::string> LoadText(std::string_view name);
    template <class T>
    static std::shared_ptr<T> LoadRecord(std::string_view name);
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadRecordsWithSubAssets(std::string_view name);
    // The template registered for the asset (registered on first load); null
    // when not found or not an object tree.
    static Engine::Object* LoadTemplate(std::string_view name);

    template <class T>
    static RequestPtr LoadRecordAsync(std::string_view name, std::function<void(std::shared_ptr<T>)> callback);
    template <class T>
    static RequestPtr LoadRecordsWithSubAssetsAsync(std::string_view name,
                                                    std::function<void(std::vector<std::shared_ptr<T>>)> callback);
    static RequestPtr LoadTemplateAsync(std::string_view name, std::function<void(Engine::Object*)> callback);

    // The template of one loaded item, registered in the current runtime under
    // its path when it is not yet; null without a runtime or for a bad tree.
    static Engine::Object* TemplateOf(const ContentItem& item);

    // For loaders: runs the callback with nothing on a later frame (through the
    // main-thread dispatcher), as a refused name must.
    static void CallBackEmpty(ItemsCallback callback);

  private:
    using Parser = std::function<std::shared_ptr<void>(const ContentItem&)>;
    static std::shared_ptr<void> RecordOf(const ContentItem& item, std::type_index type, const Parser& parse);
    static Items Load(std::string_view name, bool withSubAssets);
    static RequestPtr LoadAsync(std::string_view name, bool withSubAssets, ItemsCallback callback);

    template <class T>
    static std::shared_ptr<T> Typed(const ContentItem& item)
    {
        return std::static_pointer_cast<T>(RecordOf(item, std::type_index(typeid(T)), [](const ContentItem& i) {
            return std::static_pointer_cast<void>(Content::ContentRecords::Parse<T>(i.text, i.path));
        }));
    }
};

template <class T>
std::shared_ptr<T> ContentLoader::LoadRecord(std::string_view name)
{
    Items items = Load(name, false);
    return items.empty() ? nullptr : Typed<T>(items.front());
}

template <class T>
std::vector<std::shared_ptr<T>> ContentLoader::LoadRecordsWithSubAssets(std::string_view name)
{
    std::vector<std::shared_ptr<T>> records;
    for (const ContentItem& item : Load(name, true))
        records.push_back(Typed<T>(item));
    return records;
}

template <class T>
ContentLoader::RequestPtr ContentLoader::LoadRecordAsync(std::string_view name,
                                                         std::function<void(std::shared_ptr<T>)> callback)
{
    return LoadAsync(name, false, [callback = std::move(callback)](Items items) {
        auto record = items.empty() ? nullptr : Typed<T>(items.front());
        if (callback)
            callback(record);
    });
}

template <class T>
ContentLoader::RequestPtr ContentLoader::LoadRecordsWithSubAssetsAsync(
    std::string_view name, std::function<void(std::vector<std::shared_ptr<T>>)> callback)
{
    return LoadAsync(name, true, [callback = std::move(callback)](Items items) {
        std::vector<std::shared_ptr<T>> records;
        for (const ContentItem& item : items)
            records.push_back(Typed<T>(item));
        if (callback)
            callback(std::move(records));
    });
}

} // namespace Kelvo
