// MoveSpeed and HPMaxFloat reads of a headless unit carrying 0, 8 or 32
// statable slots spread over the properties those stats read and others, and
// HitInfo create / dispose pairs while 10 or 1,000 other records are out.
// Goals: a MoveSpeed read with 8 slots within 4x of one with none; a hit pair
// with 1,000 records out within 1.5x of one with 10.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleUtils.h"
#include "battle/model/HitInfo.h"
#include "config/Monster.h"
#include "config/battle/Effect.h"

namespace
{
using BattleCore::BattleMonster;
using Data::PropertyType;

struct Unit
{
    std::shared_ptr<Data::Monster> definition = std::make_shared<Data::Monster>();
    BattleMonster unit;
    std::vector<std::shared_ptr<BattleCore::BattleEffectSlot>> slots;

    explicit Unit(int slotCount)
    {
        for (auto [type, value] : {std::pair{PropertyType::HP, 120.0f}, {PropertyType::MoveSpeed, 1.5f},
                                   {PropertyType::Power, 12.0f}, {PropertyType::Mana, 50.0f}})
            definition->properties.list.emplace_back(type, value);
        unit.Initialize(BattleCore::BMInit(definition, Data::TeamMember::Monsters));
        const PropertyType spread[] = {PropertyType::MoveSpeed_, PropertyType::HP_,   PropertyType::Slow_,
                                       PropertyType::Power_,     PropertyType::Mana_, PropertyType::MoveSpeedSuper_,
                                       PropertyType::HPSuper_,   PropertyType::ResistSlow_};
        for (int i = 0; i < slotCount; ++i)
        {
            auto row = std::make_shared<Data::Effect>();
            row->type = Data::EffectType::Passive;
            row->property = spread[i % 8];
            row->value = (i % 3 == 0 ? -0.05f : 0.1f);
            auto effect = BattleCore::BattleUtils::BattleEffectGenerationForSkill(nullptr, row, nullptr);
            slots.push_back(std::make_shared<BattleCore::BattleEffectSlot>(&unit, effect, 0.0f, 0, true));
            unit.AttachPassiveEffect(slots.back());
        }
    }
};

void MoveSpeed(benchmark::State& state)
{
    Unit u(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(u.unit.MoveSpeed());
}
BENCHMARK(MoveSpeed)->Arg(0)->Arg(8)->Arg(32);

void HPMaxFloat(benchmark::State& state)
{
    Unit u(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(u.unit.HPMaxFloat());
}
BENCHMARK(HPMaxFloat)->Arg(0)->Arg(8)->Arg(32);

void HitInfoPair(benchmark::State& state)
{
    std::vector<BattleCore::HitInfo*> out;
    for (int64_t i = 0; i < state.range(0); ++i)
        out.push_back(BattleCore::HitInfo::Create(nullptr, nullptr, 1));
    for (auto _ : state)
    {
        BattleCore::HitInfo* hit = BattleCore::HitInfo::Create(nullptr, nullptr, 2, "bench");
        benchmark::DoNotOptimize(hit);
        hit->Dispose();
    }
    for (BattleCore::HitInfo* hit : out)
        hit->Dispose();
}
BENCHMARK(HitInfoPair)->Arg(10)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
