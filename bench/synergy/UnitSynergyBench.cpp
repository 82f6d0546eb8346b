// Synergised reads through a battle unit, as skills and effects make them on
// every hit, tick and frame: a unit without any synergy slot, a unit whose
// synergy slots hold 20 rows of which 4 match the question, the same question
// remembered in a memo, the landed query on the same rows, and reading the
// plain definition number. Every unit result is checked bit for bit against
// the text path before timing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/BMInit.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/BattleUtils.h"
#include "config/Monster.h"
#include "config/battle/Effect.h"
#include "config/battle/Skill.h"
#include "config/battle/SynergyItem.h"
#include "config/battle/SynergyQuery.h"

namespace
{
using namespace Data;
using BattleCore::BattleMonster;
using Kelvo::JSON::JSONValue;
using Kelvo::JSON::JSONValueType;

JSONValue Float(float f)
{
    JSONValue v(JSONValueType::Float);
    v.SetAsFloat(f);
    return v;
}

struct UnitSetup
{
    std::shared_ptr<Skill> frost = std::make_shared<Skill>();
    std::shared_ptr<Monster> definition = std::make_shared<Monster>();
    BattleMonster plain;
    BattleMonster synergised;
    std::vector<std::shared_ptr<BattleCore::BattleEffectSlot>> slots;
    std::vector<const Effect*> effects;
    float base = 3.3f;

    UnitSetup()
    {
        frost->id = "frost";
        frost->castRange = base;
        definition->id = "unit";
        definition->properties.list.emplace_back(PropertyType::HP, 100.0f);
        definition->skillsActive.Add(SkillSlot::Main, frost);
        plain.Initialize(BattleCore::BMInit(definition, TeamMember::Player));
        synergised.Initialize(BattleCore::BMInit(definition, TeamMember::Player));
        // Both units carry four stat buffs; the second also four synergy slots
        // of five rows each, one of which concerns frost's cast range.
        const SynergyMode others[] = {SynergyMode::SkillRadius, SynergyMode::SkillCooldown,
                                      SynergyMode::SkillDuration, SynergyMode::SkillMoveSpeed};
        for (int e = 0; e < 4; ++e)
        {
            auto stat = std::make_shared<Effect>();
            stat->property = PropertyType::Power;
            stat->value = 1;
            for (BattleMonster* unit : {&plain, &synergised})
                Attach(*unit, stat);
            auto row = std::make_shared<Effect>();
            row->property = PropertyType::Synergy;
            row->synergies.emplace_back(SynergyMode::SkillCastRange, "frost", "",
                                        e % 2 ? SynergyChangeMode::Multiply : SynergyChangeMode::Add,
                                        Float(e % 2 ? 1.1f + 0.05f * float(e) : 0.37f * float(e + 1)), e);
            for (int r = 0; r < 4; ++r)
                row->synergies.emplace_back(others[r], r % 2 ? "frost" : "chain", "", SynergyChangeMode::Add,
                                            Float(0.5f), r);
            Attach(synergised, row);
            effects.push_back(row.get());
        }
        // The unit's answers must be the text path's bits.
        const auto rows = SynergyQuery::Collect(effects, SynergyMode::SkillCastRange, "frost", "");
        if (rows.size() != 4) std::abort();
        const float reference = SynergyQuery::ApplyFloatThroughText(rows, base);
        BattleCore::SynergyMemo memo;
        for (float got : {synergised.EffectSynergyzed(base, SynergyMode::SkillCastRange, "frost", ""),
                          synergised.EffectSynergyzed(base, SynergyMode::SkillCastRange, "frost", "", memo),
                          synergised.SkillMain()->castRange()})
            if (std::memcmp(&got, &reference, sizeof got) != 0) std::abort();
        const float none = plain.EffectSynergyzed(base, SynergyMode::SkillCastRange, "frost", "");
        const float noneReference = SynergyQuery::ApplyFloatThroughText({}, base);
        if (std::memcmp(&none, &noneReference, sizeof none) != 0) std::abort();
    }
    void Attach(BattleMonster& unit, std::shared_ptr<Effect> row)
    {
        auto effect = BattleCore::BattleUtils::BattleEffectGenerationForSkill(nullptr, row, nullptr);
        auto slot = std::make_shared<BattleCore::BattleEffectSlot>(&unit, effect, 0.0f, 0, true);
        unit.AttachPassiveEffect(slot);
        slots.push_back(slot);
    }
};

UnitSetup& TheUnits()
{
    static UnitSetup setup;
    return setup;
}

// The unsynergised read: the definition's number behind the skill.
void BM_UnitPlainNumber(benchmark::State& state)
{
    UnitSetup& s = TheUnits();
    const BattleCore::BattleSkill* skill = s.plain.SkillMain();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(skill);
        benchmark::DoNotOptimize(skill->Info()->castRange);
    }
}

void BM_UnitNoSynergySlot(benchmark::State& state)
{
    UnitSetup& s = TheUnits();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.plain.EffectSynergyzed(s.base, SynergyMode::SkillCastRange, "frost", ""));
}

void BM_UnitFourOfTwentyRows(benchmark::State& state)
{
    UnitSetup& s = TheUnits();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.synergised.EffectSynergyzed(s.base, SynergyMode::SkillCastRange, "frost", ""));
}

// The landed query on the same rows, without the unit's walk over its slots.
void BM_UnitLandedCollectApply(benchmark::State& state)
{
    UnitSetup& s = TheUnits();
    for (auto _ : state)
    {
        const auto rows = SynergyQuery::Collect(s.effects, SynergyMode::SkillCastRange, "frost", "");
        benchmark::DoNotOptimize(SynergyQuery::ApplyFloat(rows, s.base));
    }
}

// The four-row read remembered, asked frame after frame with nothing changed.
void BM_UnitMemoRepeated(benchmark::State& state)
{
    UnitSetup& s = TheUnits();
    BattleCore::SynergyMemo memo;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.synergised.EffectSynergyzed(s.base, SynergyMode::SkillCastRange, "frost", "", memo));
}

// The skill's own remembered read (its castRange, a call into the battle library).
void BM_UnitSkillCastRangeRepeated(benchmark::State& state)
{
    UnitSetup& s = TheUnits();
    const BattleCore::BattleSkill* skill = s.synergised.SkillMain();
    for (auto _ : state)
        benchmark::DoNotOptimize(skill->castRange());
}

BENCHMARK(BM_UnitPlainNumber);
BENCHMARK(BM_UnitNoSynergySlot);
BENCHMARK(BM_UnitFourOfTwentyRows);
BENCHMARK(BM_UnitLandedCollectApply);
BENCHMARK(BM_UnitMemoRepeated);
BENCHMARK(BM_UnitSkillCastRangeRepeated);

} // namespace
