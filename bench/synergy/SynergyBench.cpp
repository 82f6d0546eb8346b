// 10 queries (five skill fields of two skills), each with 20 active synergy
// rows that apply to it (Add and Multiply, four sort orders). Compares the text
// path (every step through the JSONValue text form), the exact fast path, the
// whole query (collect, order, apply), the remembered query, and the same
// arithmetic on plain floats.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "config/battle/Effect.h"
#include "config/battle/SynergyItem.h"
#include "config/battle/SynergyQuery.h"

namespace
{
using namespace Data;
using Kelvo::JSON::JSONValue;
using Kelvo::JSON::JSONValueType;

constexpr int RowCount = 20;
constexpr int QueryCount = 10;

JSONValue Float(float f)
{
    JSONValue v(JSONValueType::Float);
    v.SetAsFloat(f);
    return v;
}

struct Setup
{
    std::vector<std::shared_ptr<Effect>> effects;
    std::vector<const Effect*> list;
    // Per query: the collected rows, and the same rows as plain (mode, value) pairs.
    std::vector<SynergyQuery::Rows> rows;
    std::vector<std::vector<std::pair<SynergyChangeMode, float>>> plain;
    std::vector<float> bases;

    // Each query's field gets RowCount rows (all twenty apply to each query).
    Setup()
    {
        const SynergyMode modes[] = {SynergyMode::SkillCastRange, SynergyMode::SkillRadius,
                                     SynergyMode::SkillCooldown, SynergyMode::SkillDuration,
                                     SynergyMode::SkillMoveSpeed};
        for (int q = 0; q < QueryCount; ++q)
        {
            auto e = std::make_shared<Effect>();
            e->property = PropertyType::Synergy;
            const std::string skill = q < 5 ? "skill-a" : "skill-b";
            for (int r = 0; r < RowCount; ++r)
            {
                const bool multiply = r % 3 == 0;
                const float change = multiply ? 1.0f + 0.0125f * float(r) : 0.37f * float(r + 1) - 2.1f;
                e->synergies.emplace_back(modes[q % 5], skill, "",
                                          multiply ? SynergyChangeMode::Multiply : SynergyChangeMode::Add,
                                          Float(change), r % 4);
            }
            effects.push_back(e);
            bases.push_back(1.5f + 0.77f * float(q));
        }
        for (const auto& e : effects)
            list.push_back(e.get());
        for (int q = 0; q < QueryCount; ++q)
        {
            rows.push_back(SynergyQuery::Collect(list, modes[q % 5], q < 5 ? "skill-a" : "skill-b", ""));
            std::vector<std::pair<SynergyChangeMode, float>> p;
            for (const SynergyItem* row : rows.back())
                p.emplace_back(row->ChangeMode(), row->ValueFinalFloat());
            plain.push_back(std::move(p));
        }
        // The fast path must give the text path's bits.
        for (int q = 0; q < QueryCount; ++q)
        {
            const float a = SynergyQuery::ApplyFloat(rows[q], bases[q]);
            const float b = SynergyQuery::ApplyFloatThroughText(rows[q], bases[q]);
            if (std::memcmp(&a, &b, sizeof a) != 0) std::abort();
        }
    }
};

const Setup& TheSetup()
{
    static const Setup setup;
    return setup;
}

void BM_TextPath(benchmark::State& state)
{
    const Setup& s = TheSetup();
    for (auto _ : state)
        for (int q = 0; q < QueryCount; ++q)
            benchmark::DoNotOptimize(SynergyQuery::ApplyFloatThroughText(s.rows[q], s.bases[q]));
    state.SetItemsProcessed(state.iterations() * QueryCount);
}

void BM_FastPath(benchmark::State& state)
{
    const Setup& s = TheSetup();
    for (auto _ : state)
        for (int q = 0; q < QueryCount; ++q)
            benchmark::DoNotOptimize(SynergyQuery::ApplyFloat(s.rows[q], s.bases[q]));
    state.SetItemsProcessed(state.iterations() * QueryCount);
}

// The whole query: collect over the unit's effects, order, apply.
void BM_CollectAndFastPath(benchmark::State& state)
{
    const Setup& s = TheSetup();
    const SynergyMode modes[] = {SynergyMode::SkillCastRange, SynergyMode::SkillRadius,
                                 SynergyMode::SkillCooldown, SynergyMode::SkillDuration,
                                 SynergyMode::SkillMoveSpeed};
    for (auto _ : state)
        for (int q = 0; q < QueryCount; ++q)
        {
            const auto rows = SynergyQuery::Collect(s.list, modes[q % 5], q < 5 ? "skill-a" : "skill-b", "");
            benchmark::DoNotOptimize(SynergyQuery::ApplyFloat(rows, s.bases[q]));
        }
    state.SetItemsProcessed(state.iterations() * QueryCount);
}

// The whole query behind a remembered result, as a battle reader asks it
// frame after frame with nothing changed.
void BM_MemoQuery(benchmark::State& state)
{
    const Setup& s = TheSetup();
    const SynergyMode modes[] = {SynergyMode::SkillCastRange, SynergyMode::SkillRadius,
                                 SynergyMode::SkillCooldown, SynergyMode::SkillDuration,
                                 SynergyMode::SkillMoveSpeed};
    std::vector<SynergyQuery::Memo> memos(QueryCount);
    for (auto _ : state)
        for (int q = 0; q < QueryCount; ++q)
            benchmark::DoNotOptimize(
                memos[q].Query(s.list, modes[q % 5], q < 5 ? "skill-a" : "skill-b", "", s.bases[q]));
    state.SetItemsProcessed(state.iterations() * QueryCount);
}

void BM_PlainFloats(benchmark::State& state)
{
    const Setup& s = TheSetup();
    for (auto _ : state)
        for (int q = 0; q < QueryCount; ++q)
        {
            float v = s.bases[q];
            for (const auto& [mode, change] : s.plain[q])
                switch (mode)
                {
                case SynergyChangeMode::Set:
                    v = change;
                    break;
                case SynergyChangeMode::Add:
                    v += change;
                    break;
                case SynergyChangeMode::Multiply:
                    v *= change;
                    break;
                }
            benchmark::DoNotOptimize(v);
        }
    state.SetItemsProcessed(state.iterations() * QueryCount);
}

BENCHMARK(BM_TextPath);
BENCHMARK(BM_FastPath);
BENCHMARK(BM_CollectAndFastPath);
BENCHMARK(BM_MemoQuery);
BENCHMARK(BM_PlainFloats);

} // namespace

BENCHMARK_MAIN();
