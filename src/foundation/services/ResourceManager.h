#pragma once
// Content by kind and name: a kind's folder under "Maelon", a "/" and the name
// form the path that the installed content loader (the asset loading facade at
// run time) loads. T is a content record type (declared with KELVO_RECORD) or
// Engine::Object for an object template; Instantiate also takes a component
// type, answering that component of the new copy's root.
//
// Not found: the synchronous loads answer null (the loader's own messages
// stand); an asynchronous load of a name the loader refuses returns no request
// and its callback runs with nothing on a later frame. Instantiate of a missing
// template logs InstantiateNotFoundText and answers null.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/services/ContentLoader.h"
#include "foundation/services/ResourceValue.h"
#include "platform/engine/Object.h"

namespace Kelvo
{

class ResourceManager
{
  public:
    static constexpr const char* PathFormat = "{0}/{1}";
    static constexpr const char* InstantiateNotFoundText = "ResourceManager.Instantiate({0}) template NOT found!";
    static constexpr const char* NoComponentText = "ResourceManager.Instantiate({0}) has NO {1}!";
    using RequestPtr = ContentLoader::RequestPtr;

    // The kind's folder ("Maelon/Data/Monsters"); empty for a value without a row.
    static std::string Path(ResourceType type);
    // "{folder}/{name}".
    static std::string FullPath(std::string_view name, ResourceType type);

    template <class T>
    static auto Load(std::string_view name, ResourceType type)
    {
        if constexpr (std::is_same_v<T, Engine::Object>)
            return ContentLoader::LoadTemplate(FullPath(name, type));
        else
            return ContentLoader::LoadRecord<T>(FullPath(name, type));
    }
    template <class T>
    static auto Load(const ResourceValue& rv)
    {
        return Load<T>(rv.value, rv.type);
    }

    template <class T>
    static std::vector<std::shared_ptr<T>> LoadWithSubAssets(std::string_view name, ResourceType type)
    {
        return ContentLoader::LoadRecordsWithSubAssets<T>(FullPath(name, type));
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadWithSubAssets(const ResourceValue& rv)
    {
        return LoadWithSubAssets<T>(rv.value, rv.type);
    }

    // callback gets the record (or the template for Engine::Object), null when
    // the load gave nothing.
    template <class T, class Callback>
    static RequestPtr LoadAsync(std::string_view name, ResourceType type, Callback callback)
    {
        if constexpr (std::is_same_v<T, Engine::Object>)
            return ContentLoader::LoadTemplateAsync(FullPath(name, type),
                                                    std::function<void(Engine::Object*)>(std::move(callback)));
        else
            return ContentLoader::LoadRecordAsync<T>(FullPath(name, type),
                                                     std::function<void(std::shared_ptr<T>)>(std::move(callback)));
    }
    template <class T, class Callback>
    static RequestPtr LoadAsync(const ResourceValue& rv, Callback callback)
    {
        return LoadAsync<T>(rv.value, rv.type, std::move(callback));
    }

    template <class T>
    static RequestPtr LoadWithSubAssetsAsync(std::string_view name, ResourceType type,
                                             std::function<void(std::vector<std::shared_ptr<T>>)> callback)
    {
        return ContentLoader::LoadRecordsWithSubAssetsAsync<T>(FullPath(name, type), std::move(callback));
    }
    template <class T>
    static RequestPtr LoadWithSubAssetsAsync(const ResourceValue& rv,
                                             std::function<void(std::vector<std::shared_ptr<T>>)> callback)
    {
        return LoadWithSubAssetsAsync<T>(rv.value, rv.type, std::move(callback));
    }

    // A new copy of the template (a root of the active scene), as T.
    template <class T = Engine::Object>
    static T* Instantiate(std::string_view name, ResourceType type)
    {
        std::string path = FullPath(name, type);
        return As<T>(InstantiateTemplate(ContentLoader::LoadTemplate(path), path), path);
    }
    template <class T = Engine::Object>
    static T* Instantiate(const ResourceValue& rv)
    {
        return Instantiate<T>(rv.value, rv.type);
    }

    // The load's completion instantiates a copy and passes it to callback
    // (null when the template is missing).
    template <class T = Engine::Object>
    static RequestPtr InstantiateAsync(std::string_view name, ResourceType type, std::function<void(T*)> callback)
    {
        std::string path = FullPath(name, type);
        return ContentLoader::LoadTemplateAsync(path, [path, callback = std::move(callback)](Engine::Object* t) {
            T* copy = As<T>(InstantiateTemplate(t, path), path);
            if (callback)
                callback(copy);
        });
    }
    template <class T = Engine::Object>
    static RequestPtr InstantiateAsync(const ResourceValue& rv, std::function<void(T*)> callback)
    {
        return InstantiateAsync<T>(rv.value, rv.type, std::move(callback));
    }

  private:
    static Engine::Object* InstantiateTemplate(Engine::Object* templateObject, const std::string& path);
    static void LogNoComponent(const std::string& path, const char* typeName);

    template <class T>
    static T* As(Engine::Object* copy, const std::string& path)
    {
        if constexpr (std::is_same_v<T, Engine::Object>)
            return copy;
        else
        {
            if (!copy)
                return nullptr;
            T* component = copy->GetComponent<T>();
            if (!component)
                LogNoComponent(path, typeid(T).name());
            return component;
        }
    }
};

template <class T>
auto ResourceValue::Load() const
{
    return ResourceManager::Load<T>(value, type);
}

} // namespace Kelvo
