#include "battle/model/HitInfo.h"

#include "platform/Log.h"

namespace BattleCore
{

// Every record ever made is owned here, in blocks each as large as all the
// records made before it (a battle whose hits in flight keep growing
// allocates ever more rarely); the free stack and the handed-out list point
// into them and have room for every record made. A record knows whether it
// is free and where it sits in the handed-out list, so neither list is ever
// searched.
struct HitInfo::Pool
{
    std::vector<std::unique_ptr<HitInfo[]>> blocks;
    size_t made = 0;
    std::vector<HitInfo*> instancesPool;
    std::vector<HitInfo*> instancesUsed;

    void Grow()
    {
        const size_t count = made == 0 ? InitialCapacity : made;
        blocks.push_back(std::unique_ptr<HitInfo[]>(new HitInfo[count]));
        made += count;
        instancesPool.reserve(made);
        instancesUsed.reserve(made);
        HitInfo* block = blocks.back().get();
        for (size_t i = count; i-- > 0;)
        {
            block[i].inPool = true;
            instancesPool.push_back(block + i);
        }
    }
};

HitInfo::Pool& HitInfo::GetPool()
{
    static Pool pool;
    return pool;
}

HitInfo* HitInfo::Create(BattleEffect* effect, BattleMonster* target, float value, std::string tag)
{
    Pool& pool = GetPool();
    if (pool.instancesPool.empty()) pool.Grow();
    HitInfo* record = pool.instancesPool.back();
    pool.instancesPool.pop_back();
    record->inPool = false;
    record->effect = effect;
    record->target = target;
    record->tag = std::move(tag);
    record->isCrit = false;
    record->valueRow = record->valueFinal = value;
    record->usedIndex = pool.instancesUsed.size();
    pool.instancesUsed.push_back(record);
    return record;
}

void HitInfo::Dispose()
{
    if (inPool || disposeWaiting)
    {
        Engine::Log::Error(AlreadyStackedText);
        return;
    }
    if (holds > 0)
    {
        disposeWaiting = true;
        return;
    }
    Pool& pool = GetPool();
    Clear();
    inPool = true;
    pool.instancesPool.push_back(this);
    // Swap-remove: the handed-out list has no order anyone reads.
    auto& used = pool.instancesUsed;
    if (usedIndex < used.size() && used[usedIndex] == this)
    {
        used[usedIndex] = used.back();
        used[usedIndex]->usedIndex = usedIndex;
        used.pop_back();
    }
    usedIndex = 0;
}

void HitInfo::Release()
{
    if (holds <= 0) return;
    if (--holds == 0 && disposeWaiting)
    {
        disposeWaiting = false;
        Dispose();
    }
}

void HitInfo::Clear()
{
    effect = nullptr;
    target = nullptr;
    valueRow = 0;
    valueFinal = 0;
    isCrit = false;
    tag.clear();
}

size_t HitInfo::PoolCount()
{
    return GetPool().instancesPool.size();
}

size_t HitInfo::UsedCount()
{
    return GetPool().instancesUsed.size();
}

} // namespace BattleCore
