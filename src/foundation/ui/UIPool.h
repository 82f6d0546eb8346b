#pragma once
// Recycles copies of one template row (a rectangle transform with its subtree):
// rows are pulled out under a parent and pushed back under the storage parent
// instead of being destroyed. With useSample the template itself is handed out
// first. Pulling and pushing only change a row's parent and sibling position,
// never its active state.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace Kelvo::UI
{

class UIPool : public Engine::Component
{
  public:
    using Row = Engine::RectTransform;

    UIPool() = default;
    UIPool(const UIPool& other);

    // --- Scene data ---
    Engine::Handle<Row> sample;
    Engine::Handle<Row> pool_on;  // parks unused rows
    Engine::Handle<Row> pool_off; // default parent of pulled rows
    bool useSample = true;
    int32_t appendOffset = 0;

    // --- State ---
    std::vector<Engine::Handle<Row>> items_pool; // top = back
    std::vector<Engine::Handle<Row>> items_active;
    std::vector<Engine::Handle<Row>> items_all;

    int32_t Count() const { return static_cast<int32_t>(items_active.size()); }
    // The index-th row in use; std::out_of_range outside 0..Count-1.
    Row* operator[](int32_t index) const;

    Row* Pull(Row* parent = nullptr);
    void Push(Row* row);
    void Activate(int32_t count, Row* parent = nullptr);

    void Iterate(const std::function<void(int32_t, Row*)>& loop) const;
    void IterateAll(const std::function<void(int32_t, Row*)>& loop) const;
    template <typename T> T* GetItemAs(int32_t index) const
    {
        return (*this)[index]->GetObject()->template GetComponent<T>();
    }
    template <typename T> void Iterate(const std::function<void(int32_t, T*)>& loop) const
    {
        Iterate([&](int32_t i, Row* row)
                { loop(i, row ? row->GetObject()->template GetComponent<T>() : nullptr); });
    }
    template <typename T> void IterateAll(const std::function<void(int32_t, T*)>& loop) const
    {
        IterateAll([&](int32_t i, Row* row)
                   { loop(i, row ? row->GetObject()->template GetComponent<T>() : nullptr); });
    }

    // Start-up runs when the component is created; a pool whose template was
    // set only after creation starts at its first pull.
    void OnCreate() override;
    void RemapReferences(const Engine::CloneMap& map) override;

  private:
    void EnsureStarted();
    bool started = false;
};

} // namespace Kelvo::UI
