// Hits per second through BattleMonster::Damage with a HUD-like OnDamaged
// subscriber, one OnGetHit conditional with an immediate child and two
// class-wide handlers, without and with hit-record churn (other records
// created and released around each hit, some kept out); the counter
// allocs_per_hit counts operator new calls inside the timed loop after a
// warm-up. Then TimeCountDown over 1,000 and 10,000 slots spread over 200
// units, and a put-on / put-off pair on a unit carrying 50 slots. The
// passives case adds an absorb shield (lasting longer than the run) and a
// death shield on the victim and a crit chance on healthy targets on the
// attacker, each subscribed to the hit's events.
// Goals: 1,000 hits within 1 ms, allocs_per_hit 0; the countdown of 10x the
// slots within 12x the time.
// Storm: 10,000 hits per simulated second (a frame every 167 hits) spread
// over 200 monsters, bare, under two live damage-taken curses holding all of
// them, and under the curses with a chain of pain over five of them (one hit
// in 40 lands on a chained monster). Goals: a hit under the two curses within
// 1.5x a bare one; a chained hit at most one extra pipeline pass per chained
// monster (ChainedHit against Storm/curses:0); allocs_per_hit 0.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "battle/abilities/curses/CurseSpells.h"
#include "battle/abilities/passives/ConditionalPassives.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectLinked.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/services/ModelServices.h"
#include "config/Monster.h"
#include "config/battle/Effect.h"
#include "config/battle/Skill.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/Random.h"
#include "battle/support/TemplateLoader.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "support/CountingAllocator.h"


namespace
{
using BattleCore::BattleEffect;
using BattleCore::BattleMonster;
using BattleCore::HitInfo;
using Data::EffectType;
using Data::PropertyType;

std::shared_ptr<Data::Monster> Definition(float hp)
{
    auto monster = std::make_shared<Data::Monster>();
    monster->id = "unit";
    monster->properties.list.emplace_back(PropertyType::HP, hp);
    monster->properties.list.emplace_back(PropertyType::Power, 10.0f);
    monster->properties.list.emplace_back(PropertyType::CriticalHitChance_, 0.2f);
    monster->properties.list.emplace_back(PropertyType::CriticalHitDamage_, 1.5f);
    monster->properties.list.emplace_back(PropertyType::DamageReduction_, 0.1f);
    monster->properties.list.emplace_back(PropertyType::Evade_, 0.05f);
    return monster;
}

std::shared_ptr<Data::Effect> Row(EffectType type, PropertyType property, float value)
{
    auto row = std::make_shared<Data::Effect>();
    row->type = type;
    row->property = property;
    row->value = value;
    return row;
}

struct Battle
{
    Data::BattleServices& services;
    std::shared_ptr<Data::Monster> attackerDefinition = Definition(1e9f);
    std::shared_ptr<Data::Monster> victimDefinition = Definition(1e9f);
    BattleMonster attacker;
    BattleMonster victim;
    std::shared_ptr<BattleEffect> strike;
    std::shared_ptr<BattleEffect> thorns;
    float hud = 0;
    long damagedAny = 0;
    long endedAny = 0;
    Engine::ListenerId anyDamaged = 0;
    Engine::ListenerId anyEnded = 0;

    Battle() : services(Install())
    {
        Engine::Random::InitState(11);
        attacker.Initialize(BattleCore::BMInit(attackerDefinition, Data::TeamMember::Player));
        victim.Initialize(BattleCore::BMInit(victimDefinition, Data::TeamMember::Monsters));
        auto strikeRow = Row(EffectType::Immediate, PropertyType::HP, -1);
        strikeRow->source = Data::EffectPowerSource::CasterPower;
        strike = services.BattleEffectGenerationForSkill(nullptr, strikeRow, &attacker);
        // A get-hit trigger healing the victim by half the damage it received.
        auto thornsRow = Row(EffectType::PassiveConditional, PropertyType::HP, 0);
        thornsRow->condition = Data::EffectCondition::OnGetHit;
        thornsRow->duration = 1e9f;
        auto heal = Row(EffectType::Immediate, PropertyType::HP, 0.5f);
        heal->source = Data::EffectPowerSource::DamageReceived;
        thorns = services.BattleEffectGenerationForSkill(nullptr, thornsRow, &victim);
        services.SetConditionalEffect(*thorns, services.BattleEffectGenerationForSkill(nullptr, heal, &victim));
        services.PutOn(*thorns, victim, 0);
        victim.OnDamaged.Add([this](HitInfo* hit) { hud = hit->valueFinal; });
        anyDamaged = BattleMonster::OnDamagedAny.Add([this](HitInfo*) { ++damagedAny; });
        anyEnded = BattleMonster::OnDamagedEndedAny.Add([this](HitInfo*) { ++endedAny; });
    }
    ~Battle()
    {
        BattleMonster::OnDamagedAny.Remove(anyDamaged);
        BattleMonster::OnDamagedEndedAny.Remove(anyEnded);
        services.PutOff(*thorns, victim, 0);
    }
    static Data::BattleServices& Install()
    {
        Data::BattleServices::SetInstance(std::make_shared<BattleCore::ModelServices>());
        return Data::BattleServices::Instance();
    }
    void Hit() { services.PutOn(*strike, victim, 0); }
};

// The passives, launched on their casters as an item's effect launches them.
struct Passives
{
    // The shields' entries read their texts from a language table.
    std::shared_ptr<BattleTest::TemplateLoader> loader = BattleTest::TemplateLoader::Install({
        {"LocalizationSettings",
         R"({"defaultOption":"en","options":[{"id":"en","enabled":true,"systemLanguage":10,"title":"English"}],)"
         R"("sources":[{"projectPath":"Maelon/Data/Language"}]})"},
        {"Maelon/Data/Language/en", "{}"},
    });
    std::vector<std::unique_ptr<BattleCore::BattleSkill>> skills;
    Engine::Runtime runtime;
    Ravik::Battle::Abilities::Orlun_EffectAbsorbFirstHits* absorb = nullptr;

    Passives(BattleMonster& victim, BattleMonster& attacker)
    {
        using namespace Ravik::Battle::Abilities;
        runtime.Start();
        absorb = Launch<Orlun_EffectAbsorbFirstHits>(victim, R"({"ignoreHits": 1000000000})", PropertyType::DamageReduction_);
        Launch<Orlun_EffectDeathShield>(victim, "", PropertyType::HP);
        Launch<Orlun_EffectCritChanceOnHPAbove>(attacker, R"({"aboveHPFraction": 0.5})",
                                                PropertyType::CriticalHitChance_);
    }
    template <class T> T* Launch(BattleMonster& caster, const char* params, PropertyType property)
    {
        auto definition = std::make_shared<Data::Skill>();
        definition->id = T::ComponentName;
        definition->rocketType = Data::RocketType::OnCaster;
        definition->rocketCustomParams = params;
        Data::Effect row = *Row(EffectType::Passive, property, 0.1f);
        definition->effects = {row};
        skills.push_back(std::make_unique<BattleCore::BattleSkill>(definition, &caster));
        T* passive = runtime.CreateObject(T::ComponentName)->template AddComponent<T>();
        passive->LaunchTarget(*skills.back(), caster);
        return passive;
    }
    ~Passives()
    {
        Kelvo::ContentLoader::Install(nullptr);
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
    }
};

void Hits(benchmark::State& state)
{
    const bool churn = state.range(0) != 0;
    Battle battle;
    std::optional<Passives> passives;
    if (state.range(1) != 0) passives.emplace(battle.victim, battle.attacker);
    std::vector<HitInfo*> out;
    for (int i = 0; i < 1000; ++i)
        battle.Hit();
    if (churn)
        for (int i = 0; i < 200; ++i)
            out.push_back(HitInfo::Create(nullptr, &battle.victim, 1));
    size_t turn = 0;
    std::optional<TestSupport::Allocations::Counter> allocations(std::in_place);
    for (auto _ : state)
    {
        battle.Hit();
        if (churn)
        {
            // Records come and go in another order than they were made.
            HitInfo*& held = out[turn++ % out.size()];
            held->Dispose();
            HitInfo* a = HitInfo::Create(nullptr, &battle.attacker, 2);
            held = HitInfo::Create(nullptr, &battle.victim, 3);
            a->Dispose();
        }
    }
    const long made = allocations->Count();
    allocations.reset();
    for (HitInfo* record : out)
        record->Dispose();
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_hit"] =
        benchmark::Counter(double(made) / double(state.iterations() ? state.iterations() : 1));
    // The hits the shield counted: every one, so it listened throughout.
    if (passives) state.counters["shield_hits"] = benchmark::Counter(double(passives->absorb->ignored));
    benchmark::DoNotOptimize(battle.hud);
}
BENCHMARK(Hits)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"churn", "passives"});

struct Field
{
    std::shared_ptr<Data::Monster> definition = Definition(1000);
    std::vector<std::unique_ptr<BattleMonster>> units;
    std::shared_ptr<BattleEffect> slow;

    explicit Field(int slots)
    {
        Battle::Install();
        for (int i = 0; i < 200; ++i)
        {
            units.push_back(std::make_unique<BattleMonster>());
            units.back()->Initialize(BattleCore::BMInit(definition, Data::TeamMember::Monsters));
        }
        auto row = Row(EffectType::PassiveTemporal, PropertyType::Slow_, 0.1f);
        row->duration = 1e9f;
        row->stackType = Data::EffectStackability::Stackable;
        row->stackCount = 3;
        slow = Data::BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, row, units[0].get());
        for (int i = 0; i < slots; ++i)
            Data::BattleServices::Instance().PutOn(*slow, *units[size_t(i) % units.size()], i);
    }
    ~Field()
    {
        for (auto& unit : units)
            unit->Dispose();
    }
};

void CountDown(benchmark::State& state)
{
    Field field(static_cast<int>(state.range(0)));
    auto& linked = static_cast<BattleCore::BattleEffectLinked&>(*field.slow);
    for (auto _ : state)
        linked.TimeCountDown(0.5f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CountDown)->Arg(1000)->Arg(10000)->ArgName("slots");

void PutOnPutOff(benchmark::State& state)
{
    Field field(50 * 200);
    BattleMonster& unit = *field.units[0];
    for (auto _ : state)
    {
        Data::BattleServices::Instance().PutOn(*field.slow, unit, -1);
        Data::BattleServices::Instance().PutOff(*field.slow, unit, -1);
    }
}
BENCHMARK(PutOnPutOff);

// The curses launched free in a bare runtime (no scene, no trigger relay):
// the monsters are held through the curses' enter handler and the chain's
// TargetAdd, as the relay and the chain's first frame would.
struct Storm
{
    static constexpr int Units = 200;
    static constexpr int HitsPerFrame = 167;
    Engine::Runtime runtime;
    std::shared_ptr<Data::Monster> definition = Definition(1e9f);
    BattleMonster attacker;
    std::vector<std::unique_ptr<BattleMonster>> units;
    std::shared_ptr<BattleEffect> strike;
    std::vector<std::unique_ptr<BattleCore::BattleSkill>> skills;
    float hud = 0;
    int hits = 0;

    explicit Storm(int mode)
    {
        Battle::Install();
        Engine::Random::InitState(11);
        attacker.Initialize(BattleCore::BMInit(definition, Data::TeamMember::Player));
        for (int i = 0; i < Units; ++i)
        {
            units.push_back(std::make_unique<BattleMonster>());
            units.back()->Initialize(BattleCore::BMInit(definition, Data::TeamMember::Monsters));
            units.back()->OnDamaged.Add([this](HitInfo* hit) { hud = hit->valueFinal; });
        }
        auto strikeRow = Row(EffectType::Immediate, PropertyType::HP, -1);
        strikeRow->source = Data::EffectPowerSource::CasterPower;
        strike = Data::BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, strikeRow, &attacker);
        using namespace Ravik::Battle::Abilities;
        if (mode >= 1)
            for (int c = 0; c < 2; ++c)
            {
                auto* curse = Launch<Orlun_CurseDamageTaken>("{\"damageAmplifier\": 1.25}");
                for (auto& unit : units)
                    curse->MonsterEnter(unit.get());
            }
        if (mode >= 2)
        {
            auto* chain = Launch<Orlun_CurseChainsOfPain>("{\"damageMultiplier\": 0.5}");
            runtime.Step(1.0 / 60); // its first frame forms the (empty) chain
            for (int i = 0; i < 5; ++i)
                chain->TargetAdd(units[size_t(i) * 40].get());
        }
        runtime.Step(1.0 / 60);
    }
    ~Storm()
    {
        for (auto& unit : units)
            unit->Dispose();
    }
    template <class T> T* Launch(const std::string& parameters)
    {
        auto skill = std::make_shared<Data::Skill>();
        skill->id = T::ComponentName;
        skill->rocketLifeSpan = 1e9f;
        skill->rocketCustomParams = parameters;
        skills.push_back(std::make_unique<BattleCore::BattleSkill>(skill, &attacker));
        T* curse = runtime.CreateObject(T::ComponentName)->template AddComponent<T>();
        curse->LaunchFree(*skills.back());
        return curse;
    }
    // Out of line, so an instruction count can be read per hit.
    [[gnu::noinline]] void Hit(size_t unit)
    {
        Data::BattleServices::Instance().PutOn(*strike, *units[unit % units.size()], 0);
        if (++hits % HitsPerFrame == 0) runtime.Step(1.0 / 60);
    }
};

void CountAllocations(benchmark::State& state, long made)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_hit"] =
        benchmark::Counter(double(made) / double(state.iterations() ? state.iterations() : 1));
}

void StormHits(benchmark::State& state)
{
    Storm storm(static_cast<int>(state.range(0)));
    size_t turn = 0;
    for (int i = 0; i < 2000; ++i)
        storm.Hit(turn++ * 7);
    std::optional<TestSupport::Allocations::Counter> allocations(std::in_place);
    for (auto _ : state)
        storm.Hit(turn++ * 7);
    const long made = allocations->Count();
    allocations.reset();
    CountAllocations(state, made);
    benchmark::DoNotOptimize(storm.hud);
}
BENCHMARK(StormHits)->Arg(0)->Arg(1)->Arg(2)->ArgName("curses");

// Hits on chained monsters only, under the two curses: each deals the hit
// and five shares.
void ChainedHit(benchmark::State& state)
{
    Storm storm(2);
    size_t turn = 0;
    for (int i = 0; i < 2000; ++i)
        storm.Hit((turn++ % 5) * 40);
    std::optional<TestSupport::Allocations::Counter> allocations(std::in_place);
    for (auto _ : state)
        storm.Hit((turn++ % 5) * 40);
    const long made = allocations->Count();
    allocations.reset();
    CountAllocations(state, made);
    benchmark::DoNotOptimize(storm.hud);
}
BENCHMARK(ChainedHit);

} // namespace

BENCHMARK_MAIN();
