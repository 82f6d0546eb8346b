#pragma once
// Rendering resources held in memory (materials, meshes): every live object of
// a kind can be listed, as the graphics warm-up must reach also those no scene
// object draws, and content that names a resource by name shares the one
// object of that name. T derives from LoadedInMemory<T> and from
// std::enable_shared_from_this<T>; only objects owned by a shared pointer are
// listed. Creation, copy and destruction may happen on any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

template <class T> class LoadedInMemory
{
  public:
    // Every live T in creation order (a copy counts as created when copied).
    static std::vector<std::shared_ptr<T>> All()
    {
        std::vector<std::shared_ptr<T>> out;
        State& s = S();
        std::lock_guard lock(s.mutex);
        out.reserve(s.live.size());
        for (const auto& [serial, entry] : s.live)
            if (std::shared_ptr<T> held = static_cast<T*>(entry)->weak_from_this().lock()) out.push_back(std::move(held));
        return out;
    }
    // The shared object content loads under `name`: the same one while anything
    // holds it, a new T(name) otherwise.
    static std::shared_ptr<T> Shared(std::string_view name)
    {
        State& s = S();
        {
            std::lock_guard lock(s.mutex);
            auto it = s.byName.find(name);
            if (it != s.byName.end())
                if (std::shared_ptr<T> held = it->second.lock()) return held;
        }
        auto made = std::make_shared<T>(std::string(name));
        std::lock_guard lock(s.mutex);
        s.byName.insert_or_assign(std::string(name), made);
        return made;
    }

    // From now on `object` is the one shared under its name (a loaded asset's).
    static void Share(const std::shared_ptr<T>& object)
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        s.byName.insert_or_assign(object->name, object);
    }

  protected:
    LoadedInMemory() { Enter(); }
    LoadedInMemory(const LoadedInMemory&) { Enter(); }
    LoadedInMemory& operator=(const LoadedInMemory&) { return *this; }
    ~LoadedInMemory()
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        s.live.erase(serial);
    }

  private:
    struct State
    {
        std::mutex mutex;
        uint64_t lastSerial = 0;
        std::map<uint64_t, LoadedInMemory*> live;
        std::map<std::string, std::weak_ptr<T>, std::less<>> byName;
    };
    static State& S()
    {
        static State state;
        return state;
    }
    void Enter()
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        serial = ++s.lastSerial;
        s.live.emplace(serial, this);
    }
    uint64_t serial = 0;
};

} // namespace Engine
