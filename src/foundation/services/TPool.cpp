/*
 * Reuses copies of a sample object instead of creating and destroying them. Pull takes an idle
 * item or instantiates one and lists it as active; Push moves it back to the idle list and under
 * pool_on. A third list remembers each item the pool owns, idle or active. TPoolBatch keeps a pool
 * per sample below one persistent object, and finds the pool for a returned item by asking which
 * one owns it. Lists hold handles, so destroyed items read as null.
 */
#include "foundation/services/TPool.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/Runtime.h"

namespace Kelvo
{

using namespace Engine;

// The item lists and the initialized flag are left out on purpose: the items belong to the source
// pool, and the copy has to run its own Initialize.
TPool::TPool(const TPool& other)
    : Component(other), sample(other.sample), autoInit(other.autoInit),
      sampleIsTemplate(other.sampleIsTemplate), pool_on(other.pool_on), pool_off(other.pool_off),
      appendOffset(other.appendOffset)
{
}

void TPool::RemapReferences(const CloneMap& map)
{
    // The copied handles still name the source's objects, so each goes through the clone map.
    sample = map.Remap(sample);
    pool_on = map.Remap(pool_on);
    pool_off = map.Remap(pool_off);
}

void TPool::OnCreate()
{
    if (autoInit) Initialize();
}

void TPool::Initialize()
{
    if (initialized) return;
    // Set before Push below, whose onPush listeners could call Initialize again.
    initialized = true;
    if (!pool_on) pool_on = Handle<Object>(GetObject());
    // A sample that is not a template becomes the first idle item, so the first Pull can hand out
    // the sample itself rather than a copy.
    if (!sampleIsTemplate && sample)
    {
        itemsAll.push_back(sample);
        Push(sample.Get());
    }
}

Object* TPool::Pull(Object* parent)
{
    if (!parent) parent = pool_off.Get();
    Object* item = nullptr;
    while (!item && !itemsPool.empty())
    {
        item = itemsPool.back().Get(); // an item destroyed while idle is skipped
        itemsPool.pop_back();
    }
    if (!item)
    {
        Object* templ = sample.Get();
        // With no idle item and no sample left there is nothing to copy; Activate stops growing on
        // this null.
        if (!templ) return nullptr;
        item = GetObject()->GetRuntime().Instantiate(*templ, parent);
        item->SetLocalScale(templ->LocalScale());
        itemsAll.push_back(Handle<Object>(item));
    }
    item->SetParent(parent, false);
    // The item is already a child here and is included in the count. With 5 children, an
    // appendOffset of 1 gives index 4, the last place; 2 gives index 3 and keeps one sibling
    // behind it.
    if (parent) item->SetSiblingIndex(parent->ChildCount() - appendOffset);
    itemsActive.push_back(Handle<Object>(item));
    onPool.Raise(item);
    return item;
}

void TPool::Push(Object* item)
{
    if (!item) return;
    auto it = std::find_if(itemsActive.begin(), itemsActive.end(),
                           [item](const Handle<Object>& h) { return h.Get() == item; });
    // An item missing from the active list is accepted too, which is how Initialize parks the
    // sample.
    if (it != itemsActive.end()) itemsActive.erase(it);
    itemsPool.push_back(Handle<Object>(item));
    item->SetParent(pool_on.Get(), false);
    onPush.Raise(item);
}

void TPool::Activate(int32_t count)
{
    while (Count() < count)
        if (!Pull()) return;
    // Shrinks from the end: going from 5 active items to 3 pushes the fifth, then the fourth, and
    // the first three keep their positions.
    while (Count() > count)
    {
        Object* last = itemsActive.back().Get();
        if (!last)
        {
            itemsActive.pop_back(); // destroyed while active
            continue;
        }
        Push(last);
    }
}

Object* TPool::operator[](int32_t index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TPool[" + std::to_string(index) + "] outside 0.." +
                                std::to_string(Count() - 1));
    return itemsActive[static_cast<size_t>(index)].Get();
}

void TPool::Iterate(const std::function<void(int32_t, Object*)>& loop) const
{
    // Walks a copy, so the callback may pull or push items. It must accept null for a destroyed
    // one.
    std::vector<Handle<Object>> snapshot = itemsActive;
    for (size_t i = 0; i < snapshot.size(); ++i)
        loop(static_cast<int32_t>(i), snapshot[i].Get());
}

void TPool::IterateAll(const std::function<void(int32_t, Object*)>& loop) const
{
    std::vector<Handle<Object>> snapshot = itemsAll;
    for (size_t i = 0; i < snapshot.size(); ++i)
        loop(static_cast<int32_t>(i), snapshot[i].Get());
}

bool TPool::HasItem(const Object* item) const
{
    if (!item) return false;
    return std::any_of(itemsAll.begin(), itemsAll.end(),
                       [item](const Handle<Object>& h) { return h.Get() == item; });
}

Handle<TPoolBatch> TPoolBatch::_instance;

TPoolBatch* TPoolBatch::instance()
{
    if (TPoolBatch* batch = _instance.Get()) return batch;
    Runtime* runtime = Runtime::Current();
    if (!runtime) return nullptr;
    Object* object = runtime->CreateObject(ObjectName);
    object->MarkSurviveSceneLoads();
    TPoolBatch* batch = object->AddComponent<TPoolBatch>();
    _instance = Handle<TPoolBatch>(batch);
    return batch;
}

TPool* TPoolBatch::PoolFor(const Object* sample)
{
    // Reads the handle directly, so a mere lookup does not create the batch object.
    TPoolBatch* batch = _instance.Get();
    if (!batch || !sample) return nullptr;
    for (const auto& [templ, pool] : batch->dict)
        if (templ.Get() == sample) return pool.Get();
    return nullptr;
}

Object* TPoolBatch::Pull(Object* sample)
{
    TPoolBatch* batch = instance();
    return batch && sample ? batch->PullFrom(sample) : nullptr;
}

Object* TPoolBatch::PullFrom(Object* sample)
{
    if (TPool* pool = PoolFor(sample)) return pool->Pull(nullptr);
    Object* holder =
        GetObject()->GetRuntime().CreateObject(PoolNamePrefix + GetObject()->Name(), GetObject());
    // Idle items are parked under this inactive holder, which serves as the pool's pool_on.
    holder->SetActive(false);
    TPool* pool = holder->AddComponent<TPool>();
    pool->sample = Handle<Object>(sample);
    pool->pool_on = Handle<Object>(holder);
    // Must precede Initialize, which would otherwise take the caller's sample as an idle item and
    // move it under the holder.
    pool->sampleIsTemplate = true;
    pool->Initialize();
    dict.emplace_back(Handle<Object>(sample), Handle<TPool>(pool));
    return pool->Pull(nullptr);
}

void TPoolBatch::Push(Object* item)
{
    TPoolBatch* batch = _instance.Get();
    if (!batch || !item) return;
    // An item that no pool owns is left untouched.
    for (const auto& entry : batch->dict)
        if (TPool* pool = entry.second.Get(); pool && pool->HasItem(item))
        {
            pool->Push(item);
            return;
        }
}

void TPoolBatch::Push(Component* item)
{
    if (item) Push(item->GetObject());
}

} // namespace Kelvo
