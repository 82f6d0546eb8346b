// The battle's headline figures.
//
// BattleFrames/50, /200, /1000: microseconds per frame of a running battle on
// the sample battle scene (four lanes, four tower objects, the walkable plane),
// set up by its LevelPlayController as a scene running alone sets itself up:
// the player's unit and one tower unit on each tower object firing its Main
// skill at the monsters of its lane with the sample's tower shots (lane I the
// ballista's arrow with penetration 2 and a split shot of 2, lane II the
// mortar, lane III the skull, lane IV the mortar again); then 50, 200 or
// 1,000 monsters placed on the lanes
// from the warmed pools by the level clock's stand-in, spread over the lanes
// and walking them to the towers. Each monster has a Main skill and wears six passive stat slots,
// one conditional and one over-time slot. The game's behaviours run through
// the units' AI drivers. Fixed frame time 1/60 s at time scale 1.2, effect
// tick included, pools warmed, headless; one run is 600 frames, timed whole.
// Counters: frame_us; allocs_per_frame, the heap allocations per frame after
// the first second (the steady state); heap_bytes_per_unit, the heap the unit
// and skin pools, the set-up and the placed units (monsters, towers, the
// player's) hold per unit; digest, killed, reached, hurt, slots (the battle's
// end state); tower_hits, the hits the towers' shots landed (a run without any
// fails); physics_share, the part of the frames' wall time spent in their
// physics steps (bodies, routines and contacts of the fixed step). Fifty of
// the monsters wear a status visual the whole run.
//
// BattleFramesHoming/50, /200, /1000: the same battle with the towers firing
// the reference homing shot; BattleFrames over it is the tower shots' own cost.
//
// BattleLevel: the sample quest level C01D03L03 played to its end (every
// monster spawned and gone) by its battle scene's LevelPlayController, from
// the scene's load to its unload: sim_s_per_wall_s (game seconds per wall
// second) and battles_per_s; poolGrowth, the objects the battle pools made
// after the level started (0: the setup's prewarm makes one of every
// template and as many copies as the content lets be out at once).
//
// Goals: 200 monsters within 50 us per frame; 1,000 within 5x the time of
// 200; no allocation per frame in the steady state. Every run of one size
// must end in the same battle state (the digest counter and the check after
// the run), so an optimisation that changes the battle shows here.
//
// Run it from a RelWithDebInfo build (the README's, scripts/build), pinned to
// one quiet core, and read the context lines it prints first (build type and
// flags, commit, load average):
//   scripts/build && taskset -c 3 build/bench/battle/bench_battle
// RAVIK_BENCH_ALLOCATION_STACKS=1 prints, after each run, the call stacks of
// the allocations it counted, most frequent first, as addresses in the
// program: resolve them with addr2line -f -C -i -e build/bench/battle/bench_battle.
// Instruction counts for before/after comparisons on a busy machine:
//   valgrind --tool=callgrind --toggle-collect='Engine::Runtime::Step*'
//     build/bench/battle/bench_battle --benchmark_filter='BattleFrames/200'
// (one command line).

#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/BattleComponents.h"
#include "battle/abilities/AbilityComponents.h"
#include "battle/flow/FlowComponents.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/HitInfo.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/clock/TimeManager.h"
#include "battle/services/BattleHooks.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/pools/ObjectPoolMonsterSpawnEffect.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/support/HomingShot.h"
#include "battle/support/SampleBundles.h"
#include "battle/support/TowerDefinitions.h"
#include "battle/support/SkinTemplates.h"
#include "battle/support/TemplateLoader.h"
#include "config/Monster.h"
#include "config/RootSettings.h"
#include "config/Tower.h"
#include "config/battle/AIBehaviours.h"
#include "config/battle/Effect.h"
#include "config/battle/Skill.h"
#include "config/levels/Level.h"
#include "common/BundleGame.h"
#include "common/SampleGame.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/FoundationComponents.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/json/Deserializer.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/storage/BuiltinResources.h"
#include "support/CountingAllocator.h"

namespace
{

using namespace BattleCore;
using Data::EffectType;
using Data::PropertyType;
using Data::SkillTarget;
using Data::SkillTargeting;

constexpr int Frames = 600;
constexpr int FirstSecondFrames = 60;
// The first slot of the slot-count case: far beyond every frame it runs.
constexpr int SlotsFrom = 100000;
constexpr double FrameTime = 1.0 / 60;
constexpr float TimeScale = 1.2f;
constexpr uint64_t Seed = 11;
constexpr int Towers = 4;
// The sample's tower skills and their shot templates.
constexpr const char* BallistaSkill = "56afa2d0-3b79-5fc9-8a0b-759fc9479cc8";
constexpr const char* SlaveSkill = "ecd1f8c7-4502-594d-9d55-958e0452a176";
constexpr const char* MortarSkill = "64dcdf87-b97c-5044-9802-fd8e08047488";
constexpr const char* SkullSkill = "d5de5679-3011-573d-8e37-5aa2af0d2cd1";
constexpr const char* ShotTemplates[] = {"rocket_tower_ballista", "rocket_tower_ballista_slave", "rocket_tower_mortar",
                                         "rocket_tower_skull"};
// The homing shot the towers fired before they had their own shots, the
// reference the shots' cost is held against.
constexpr const char* HomingShotName = "poison_shot";
// The towers' skin: a tower's, off the monsters' layer, so that no lane takes
// a tower in as one of its walkers.
constexpr const char* TowerSkin = "tower_archer";
// Monsters wearing a status visual for the whole run, and the visuals' templates
// (in Maelon/Templates/Projectiles_Effect), dealt round in turn.
constexpr int StatusVisualUnits = 50;
constexpr const char* StatusVisuals[] = {"poison", "burn", "shield", "slow"};
// More shots of each template than the towers ever have in flight at once.
constexpr int ShotsWarmed = 16;
// The ballista as the headline figures run it: penetration 2, split shot 2,
// its split arrows of the slave skill.
const std::string BallistaParams =
    std::string(R"({"slaveArrowSkillID":")") + SlaveSkill +
    R"(","enablePenetration":true,"penetrationCount":2,"penetrationDamageMultiplier":0.75,)"
    R"("addSplitShotArrows":2,"addMultishotArrows":0,"damageAmplifier":1})";
// Where the sample's skill records lie, below the content folder.
const std::string SkillsFolder = "Maelon/Data/Skills/";

std::string SourceText(const std::string& path)
{
    std::ifstream in(std::string(RAVIK_BENCH_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Data::Effect Row(EffectType type, PropertyType property, float value, SkillTarget target, float duration = 0)
{
    Data::Effect row;
    row.type = type;
    row.property = property;
    row.value = value;
    row.target = target;
    row.duration = duration;
    return row;
}

std::shared_ptr<Data::Skill> SkillDef(std::string id, SkillTargeting targeting, SkillTarget target, float cooldown,
                                      float range, std::vector<Data::Effect> rows)
{
    auto skill = std::make_shared<Data::Skill>();
    skill->id = std::move(id);
    skill->targeting = targeting;
    skill->target = target;
    skill->cooldown = cooldown;
    skill->castRange = range;
    skill->effects = std::move(rows);
    return skill;
}

// A walker: HP 30, speed 1, a melee Main skill, and a passive skill worn at
// once with six stat rows, a conditional row (a small heal when hit) and an
// over-time row (regeneration).
std::shared_ptr<Data::Monster> MonsterDefinition()
{
    auto monster = std::make_shared<Data::Monster>();
    monster->id = "walker";
    monster->skinTemplate = "orc";
    monster->radius = 0.5f;
    monster->shadowRadius = 1;
    monster->targetingRadius = 1;
    for (auto [type, value] : {std::pair{PropertyType::HP, 30.0f}, {PropertyType::AttackSpeed, 1.0f},
                               {PropertyType::MoveSpeed, 1.0f}, {PropertyType::Power, 5.0f}})
        monster->properties.list.emplace_back(type, value);
    monster->skillsActive.Add(Data::SkillSlot::Main,
                              SkillDef("bite", SkillTargeting::AutoTarget, SkillTarget::Hostile, 1, 1,
                                       {Row(EffectType::Immediate, PropertyType::HP, -1, SkillTarget::Hostile)}));
    std::vector<Data::Effect> rows;
    for (PropertyType stat : {PropertyType::Power_, PropertyType::DamageReduction_, PropertyType::AttackSpeed_,
                              PropertyType::MoveSpeed_, PropertyType::HPRegen, PropertyType::ResistSlow_})
        rows.push_back(Row(EffectType::Passive, stat, stat == PropertyType::MoveSpeed_ ? 0.0f : 0.01f,
                           SkillTarget::Self));
    Data::Effect heal = Row(EffectType::Immediate, PropertyType::HP, 0.25f, SkillTarget::Self);
    Data::Effect onHit = Row(EffectType::PassiveConditional, PropertyType::HP, 0, SkillTarget::Self);
    onHit.condition = Data::EffectCondition::OnGetHit;
    onHit.conditionEffectID = heal.ID();
    rows.push_back(onHit);
    rows.push_back(Row(EffectType::PassiveOverTime, PropertyType::HP, 0.1f, SkillTarget::Self, 1000));
    auto aura = SkillDef("aura", SkillTargeting::AutoSelf, SkillTarget::Self, 0, 0, std::move(rows));
    aura->conditionEffects = {heal};
    monster->skillsPassive.emplace_back(aura);
    monster->ai = Data::RecordRef<Data::AI>(std::make_shared<Data::AIDefault>());
    return monster;
}

std::shared_ptr<Data::Skill> SampleSkill(const std::string& id)
{
    const std::string text = SourceText("content/" + SkillsFolder + id + ".json");
    return Kelvo::JSON::Deserializer::Deserialize<Data::Skill>(std::string_view(text));
}

// A tower of the AI kind K whose Main skill is that sample tower skill.
template <class K> std::shared_ptr<Data::Monster> TowerDefinition(std::shared_ptr<Data::Skill> main)
{
    return BattleTest::TowerDefinition<K>(std::move(main), TowerSkin);
}

// The towers of lanes I to IV.
std::vector<std::shared_ptr<Data::Monster>> TowerDefinitions()
{
    auto ballista = SampleSkill(BallistaSkill);
    ballista->rocketCustomParams = BallistaParams;
    return {TowerDefinition<Data::AITowerBallista>(ballista),
            TowerDefinition<Data::AITowerBombarda>(SampleSkill(MortarSkill)),
            TowerDefinition<Data::AITowerSkull>(SampleSkill(SkullSkill)),
            TowerDefinition<Data::AITowerBombarda>(SampleSkill(MortarSkill))};
}

// The reference tower: a Bombarda whose Main skill launches the homing shot,
// putting a three-second poison on its target.
std::shared_ptr<Data::Monster> HomingTowerDefinition()
{
    auto tower = std::make_shared<Data::Monster>();
    tower->id = "tower";
    tower->skinTemplate = TowerSkin;
    tower->radius = 1;
    for (auto [type, value] : {std::pair{PropertyType::HP, 10000.0f}, {PropertyType::AttackSpeed, 1.0f},
                               {PropertyType::Power, 10.0f}, {PropertyType::DamageOverTime_, 1.0f}})
        tower->properties.list.emplace_back(type, value);
    auto shot = SkillDef(HomingShotName, SkillTargeting::Target, SkillTarget::Hostile, 0.5f, 40,
                         {Row(EffectType::PassiveOverTime, PropertyType::HP, -4, SkillTarget::Hostile, 3)});
    shot->rocketType = Data::RocketType::CasterToTarget;
    shot->rocketCastEffect = HomingShotName;
    shot->rocketMoveSpeed = 15;
    tower->skillsActive.Add(Data::SkillSlot::Main, shot);
    tower->ai = Data::RecordRef<Data::AI>(std::make_shared<Data::AITowerBombarda>());
    return tower;
}

// A status that changes nothing but shows that visual on its unit until the
// run ends, its effect ticking.
std::shared_ptr<Data::Skill> StatusVisualSkill(const char* visual)
{
    Data::Effect row = Row(EffectType::PassiveTemporal, PropertyType::MoveSpeed_, 0, SkillTarget::Self, 1000);
    row.rocket = visual;
    row.rocketPosition = Data::EffectProjectilePosition::Top;
    return SkillDef(std::string("status_") + visual, SkillTargeting::AutoSelf, SkillTarget::Self, 0, 0, {row});
}

// The player's base: a unit without skills, standing behind the towers.
std::shared_ptr<Data::Monster> PlayerDefinition()
{
    auto player = std::make_shared<Data::Monster>();
    player->id = "player";
    player->skinTemplate = "orc";
    player->properties.list.emplace_back(PropertyType::HP, 1000.0f);
    return player;
}

// The call stacks of counted allocations, when RAVIK_BENCH_ALLOCATION_STACKS
// is 1, printed and forgotten by Print.
class AllocationStacks
{
  public:
    static void Start()
    {
        const char* on = std::getenv("RAVIK_BENCH_ALLOCATION_STACKS");
        if (on && std::string(on) == "1") TestSupport::Allocations::onCounted = &Record;
    }
    static void Print(const char* run)
    {
        TestSupport::Allocations::onCounted = nullptr;
        if (Stacks().empty()) return;
        std::vector<std::pair<long, const std::vector<void*>*>> byCount;
        for (const auto& [stack, count] : Stacks())
            byCount.emplace_back(count, &stack);
        std::stable_sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(stderr, "allocation stacks of %s:\n", run);
        for (const auto& [count, stack] : byCount)
        {
            std::fprintf(stderr, "%ld allocations at\n", count);
            backtrace_symbols_fd(stack->data(), static_cast<int>(stack->size()), 2);
        }
        Stacks().clear();
    }

  private:
    static std::map<std::vector<void*>, long>& Stacks()
    {
        static std::map<std::vector<void*>, long> stacks;
        return stacks;
    }
    static void Record()
    {
        void* frames[24];
        const int depth = backtrace(frames, 24);
        // Past this function and operator new (the counting allocator is
        // inlined into it): the first frame kept is the allocating caller.
        ++Stacks()[std::vector<void*>(frames + std::min(depth, 2), frames + depth)];
    }
};

// FNV-1a over the battle's state: every unit of bodies with its team, HP,
// mana, slot counts and position, then the kills, the monsters that reached
// their lane's end and the frame of the last death.
class Digest
{
  public:
    template <typename T> void Add(T value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes)
        {
            hash ^= b;
            hash *= 1099511628211ull;
        }
    }
    uint64_t Value() const { return hash; }

  private:
    uint64_t hash = 14695981039346656037ull;
};

// The test skin on the monsters' layer, as the game's monster skins are, so
// that the lanes' volumes take the monsters in and kill those at the towers.
std::string MonsterSkin()
{
    std::string skin = BattleTest::SkinTemplate();
    skin.insert(1, "\"layer\":11,");
    return skin;
}

struct Battle
{
    // `slots` wave slots, none due while it runs (the director's cursor waits
    // on the first), so that their number alone changes.
    // With `homing`, the towers fire the reference homing shot instead of their own.
    explicit Battle(int monsters, int slots = 0, bool homing = false)
    {
        Engine::Log::SetConsoleEnabled(false);
        BattleHooks::Install();
        Engine::BuiltinResources::Register(Ravik::RootSettings::ResourceName, std::make_shared<Ravik::RootSettings>());
        std::map<std::string, std::string> texts{
            {"Maelon/Templates/Misc/monster", SourceText("content/Maelon/Templates/Misc/monster.json")},
            {"Maelon/Templates/MonsterSkins/orc", MonsterSkin()},
            {std::string("Maelon/Templates/MonsterSkins/") + TowerSkin,
             SourceText(std::string("content/Maelon/Templates/MonsterSkins/") + TowerSkin + ".json")},
            {SkillsFolder + SlaveSkill, SourceText("content/" + SkillsFolder + SlaveSkill + ".json")},
        };
        for (const char* shot : ShotTemplates)
            texts[std::string("Maelon/Templates/Projectiles_SkillCast/") + shot] =
                SourceText(std::string("content/Maelon/Templates/Projectiles_SkillCast/") + shot + ".json");
        texts[std::string("Maelon/Templates/Projectiles_SkillCast/") + HomingShotName] =
            BattleTest::HomingShot::Template();
        for (const char* visual : StatusVisuals)
            texts[std::string("Maelon/Templates/Projectiles_Effect/") + visual] =
                SourceText(std::string("content/Maelon/Templates/Projectiles_Effect/") + visual + ".json");
        loader = BattleTest::TemplateLoader::Install(std::move(texts));
        BattleTest::HomingShot::Register();
        Ravik::Battle::RegisterComponents();
        Ravik::Battle::Abilities::RegisterComponents();
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Start();
        Kelvo::Content::ObjectTreeData::RegisterScene(*runtime, "Battle",
                                                      SourceText("content/Maelon/Scenes/Battle.scene"),
                                                      "Battle.scene");
        Engine::Scene* scene = runtime->LoadScene("Battle", Engine::LoadSceneMode::Additive);
        controller = Ravik::Battle::LevelPlayController::Current();
        if (!scene || !controller) throw std::runtime_error("the battle scene did not load");
        monster = MonsterDefinition();
        const auto towers = homing ? std::vector<std::shared_ptr<Data::Monster>>(Towers, HomingTowerDefinition())
                                   : TowerDefinitions();
        auto tower = std::make_shared<Data::Tower>();
        tower->towerMonster = Data::RecordRef<Data::Monster>(towers[0]);
        // The scene's own values, as its content would give them.
        controller->player = Data::RecordRef<Data::Monster>(PlayerDefinition());
        controller->tower = Data::RecordRef<Data::Tower>(tower);
        auto level = std::make_shared<Data::Level>();
        level->waveTemplates.emplace_back();
        for (int i = 0; i < slots; ++i)
        {
            Data::Level::WaveSlot slot;
            slot.time = SlotsFrom + i;
            slot.formula = "1";
            level->waveSlots.push_back(slot);
        }
        controller->level = Data::RecordRef<Data::Level>(level);
        controller->skillSet = {};
        controller->startDelay = 0;
        // The monsters, the towers and the player's unit.
        const int units = monsters + Towers + 1;
        const int walkers = monsters + 1;
        const size_t heapBefore = mallinfo2().uordblks;
        Ravik::Battle::LevelPlayController::WarmPools(units, {{"orc", walkers}, {TowerSkin, Towers}});
        if (homing)
            ObjectPoolSkillCastProjectile::Instance()->Preload(HomingShotName, ShotsWarmed);
        else
            for (const char* shot : ShotTemplates)
                ObjectPoolSkillCastProjectile::Instance()->Preload(shot, ShotsWarmed);
        PlaceTowers(towers);
        Engine::Random::InitState(Seed);
        // Its first frame sets the battle up, the next one starts it.
        for (int i = 0; i < 2 && !controller->started; ++i)
            runtime->Step(FrameTime);
        if (!controller->started || !controller->Waves() || TimeManager::TimeScale() != TimeScale)
            throw std::runtime_error("the battle did not start");
        static const Lane lanes[] = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};
        for (int i = 0; i < monsters; ++i)
            Place(lanes[i % 4], Engine::Random::Range(0.0f, 20.0f));
        int shown = 0;
        for (BattleMonster* unit : BattleMonster::bodies)
        {
            if (shown == StatusVisualUnits) break;
            if (unit->Team() != Data::TeamMember::Monsters) continue;
            const char* visual = StatusVisuals[shown++ % std::size(StatusVisuals)];
            unit->CreateOrReturnBattleSkill(StatusVisualSkill(visual), BattleCore::SkillType::Active)
                ->PutOn_NoneCollisionBasedEffects(unit);
        }
        heapBytesPerUnit = double(mallinfo2().uordblks - heapBefore) / double(units);
        // The towers' hits, so that a bench whose towers never fire shows it.
        towerHits = std::make_unique<Engine::Subscription>(
            BattleMonster::OnDamagedAny, BattleMonster::OnDamagedAny.Add([this](BattleCore::HitInfo* hit) {
                const BattleMonster* caster = hit->effect ? hit->effect->Caster() : nullptr;
                towerHitCount += caster && caster->Team() == Data::TeamMember::Player;
            }));
    }
    // A tower unit of its own on every tower object, kept by the set-up.
    void PlaceTowers(const std::vector<std::shared_ptr<Data::Monster>>& towers)
    {
        static const Lane lanes[] = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};
        for (size_t i = 0; i < towers.size(); ++i)
        {
            BattleCore::LaneController* lane = BattleCore::LevelController::GetLane(lanes[i]);
            BattleCore::TowerController* guard = lane ? controller->TowerOf(*lane) : nullptr;
            BattleUnit* unit = guard ? ObjectPoolBattleUnit::Pool() : nullptr;
            if (!unit) throw std::runtime_error("no tower object or unit to place a tower on");
            unit->GetObject()->SetParent(guard->GetObject(), false);
            unit->GetObject()->SetLocalPosition(Engine::Vector3());
            unit->Initialize(towers[i], Data::TeamMember::Player, 1, nullptr, nullptr, 0);
            guard->unit = unit;
        }
    }
    // The rig: a monster from the unit pool at that distance along its lane;
    // the lane's walk volume takes it in at the next physics step.
    void Place(Lane flag, float distanceOnLane)
    {
        BattleCore::LaneController* lane = BattleCore::LevelController::GetLane(flag);
        BattleUnit* unit = lane ? ObjectPoolBattleUnit::Pool() : nullptr;
        if (!unit) throw std::runtime_error("no lane or unit to place a monster on");
        const Engine::Vector3 at = lane->GetPositionForDistanceOnLane(distanceOnLane);
        unit->GetObject()->SetName(monster->id);
        unit->GetObject()->SetPosition(at);
        unit->Initialize(monster, Data::TeamMember::Monsters, 1, nullptr, nullptr, 0);
        if (BattleCore::BattleUnitNavigation* navigation = unit->Navigation())
            navigation->SyncRotation(at + Engine::Vector3(0, 0, -1), true);
    }
    Ravik::Battle::LevelWaveController& Waves() const { return *controller->Waves(); }
    ~Battle()
    {
        towerHits.reset();
        runtime.reset();
        Kelvo::ContentLoader::Install(nullptr);
        BattleHooks::Uninstall();
        Engine::BuiltinResources::Clear();
        Ravik::RootSettings::Reset();
        Engine::Random::ResetSource();
    }
    // Steps the frames, counting the heap allocations of those after the first second.
    // Steps the frames, counting the heap allocations of those after the first
    // second and timing the physics steps' part of every frame.
    void Run(int frames)
    {
        runtime->SetPhysicsObserver(&Battle::PhysicsPhase, this);
        const auto start = std::chrono::steady_clock::now();
        int frame = 0;
        for (; frame < frames && frame < FirstSecondFrames; ++frame)
            runtime->Step(FrameTime);
        TestSupport::Allocations::Counter counter;
        AllocationStacks::Start();
        for (; frame < frames; ++frame)
            runtime->Step(FrameTime);
        steadyAllocations = counter.Count();
        AllocationStacks::Print("a battle's frames");
        runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        runtime->SetPhysicsObserver(nullptr, nullptr);
    }
    static void PhysicsPhase(void* context, bool begin)
    {
        auto* battle = static_cast<Battle*>(context);
        const auto now = std::chrono::steady_clock::now();
        if (begin)
            battle->physicsBegan = now;
        else
            battle->physicsSeconds += std::chrono::duration<double>(now - battle->physicsBegan).count();
    }
    uint64_t State() const
    {
        Digest d;
        for (const BattleMonster* unit : BattleMonster::bodies)
        {
            d.Add(static_cast<int32_t>(unit->Team()));
            d.Add(unit->HPFraction());
            d.Add(unit->ManaFraction());
            d.Add(unit->EffectsPassiveCount());
            d.Add(unit->EffectsLinkedCount());
            if (const Engine::Object* body = unit->transform())
            {
                const Engine::Vector3 p = body->Position();
                d.Add(p.x);
                d.Add(p.z);
            }
        }
        d.Add(static_cast<uint64_t>(BattleMonster::bodies.size()));
        d.Add(Waves().Killed());
        d.Add(Waves().Reached());
        d.Add(Waves().LastTimeMonsterKilled());
        return d.Value();
    }
    // Monsters below full HP: the towers hit.
    int Hurt() const
    {
        int count = 0;
        for (const BattleMonster* unit : BattleMonster::bodies)
            count += unit->Team() == Data::TeamMember::Monsters && unit->HPFraction() < 1;
        return count;
    }

    double heapBytesPerUnit = 0;
    long steadyAllocations = 0;
    double runSeconds = 0;
    double physicsSeconds = 0;
    std::chrono::steady_clock::time_point physicsBegan;
    int towerHitCount = 0;
    std::unique_ptr<Engine::Subscription> towerHits;
    std::shared_ptr<BattleTest::TemplateLoader> loader;
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<Data::Monster> monster;
    Ravik::Battle::LevelPlayController* controller = nullptr;
};

void RunFrames(benchmark::State& state, bool homing)
{
    const int monsters = static_cast<int>(state.range(0));
    uint64_t digest = 0;
    int killed = 0;
    int reached = 0;
    int hurt = 0;
    int hitsByTowers = 0;
    double physicsSeconds = 0;
    double runSeconds = 0;
    int slots = 0;
    double bytesPerUnit = 0;
    long allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            auto battle = std::make_unique<Battle>(monsters, 0, homing);
            for (const BattleMonster* unit : BattleMonster::bodies)
                if (unit->Team() == Data::TeamMember::Monsters)
                {
                    slots = unit->EffectsPassiveCount() + unit->EffectsLinkedCount();
                    break;
                }
            state.ResumeTiming();
            battle->Run(Frames);
            state.PauseTiming();
            const uint64_t now = battle->State();
            if (digest != 0 && now != digest) state.SkipWithError("two runs of one seed ended apart");
            if (battle->towerHitCount == 0) state.SkipWithError("the towers hit nothing");
            hitsByTowers = battle->towerHitCount;
            digest = now;
            killed = battle->Waves().Killed();
            bytesPerUnit = battle->heapBytesPerUnit;
            allocations = std::max(allocations, battle->steadyAllocations);
            physicsSeconds += battle->physicsSeconds;
            runSeconds += battle->runSeconds;
            reached = battle->Waves().Reached();
            hurt = battle->Hurt();
        }
        state.ResumeTiming();
    }
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Frames * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(allocations) / double(Frames - FirstSecondFrames);
    state.counters["heap_bytes_per_unit"] = bytesPerUnit;
    state.counters["killed"] = killed;
    state.counters["reached"] = reached;
    state.counters["hurt"] = hurt;
    state.counters["tower_hits"] = hitsByTowers;
    state.counters["physics_share"] = runSeconds > 0 ? physicsSeconds / runSeconds : 0;
    state.counters["slots"] = slots;
    state.counters["digest"] = static_cast<double>(digest % 1000000007ull);
}
void BattleFrames(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BattleFrames)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same battle with the towers firing the reference homing shot: the
// tower shots' own cost is BattleFrames over this, size by size, in one run.
void BattleFramesHoming(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BattleFramesHoming)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The director's frame with 10 and 100 slots still to come (200 monsters on
// the lanes): flat in the number of slots.
void BattleSlots(benchmark::State& state)
{
    const int slots = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            auto battle = std::make_unique<Battle>(200, slots);
            state.ResumeTiming();
            battle->Run(Frames);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Frames * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BattleSlots)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- A whole level ---

constexpr const char* LevelQuest = "C01D03L03";
constexpr uint64_t LevelSeed = 5;
// A level that has not ended after this much game time counts as failed.
constexpr double LevelMaxSeconds = 1800;
// Frames the scene may take to start its level (its start delay) or to unload.
constexpr int LevelStartFrames = 600;

// The sample content loaded as the game loads it (every bundle of the content
// folder's layout in the device's bundle cache, the root settings naming its
// configuration), once per process.
struct SampleGame
{
    BenchCommon::BundleGame game{"battle-level"};

    SampleGame()
    {
        BenchCommon::InstallSampleGame(game, RAVIK_BENCH_SOURCE_DIR);
    }

    // What plays a level, in one place: the quest level's battle scene loaded
    // as the entry loads it, set up and started by its LevelPlayController
    // (running alone: the scene's player and tower, the quest's level) and
    // played to its "Victory!", stepped at
    // 1/60 s, then unloaded. Returns the game seconds the level clock ran;
    // throws when it does not start, end or unload.
    double PlayLevel(const std::string& questId, uint64_t seed)
    {
        auto configuration = Ravik::RootSettings::Configuration();
        const auto* quest = configuration ? Ravik::PlayController::FindQuest(*configuration, questId) : nullptr;
        if (!quest) throw std::runtime_error("no quest level " + questId);
        Engine::Random::InitState(seed);
        Kelvo::AssetSystem::SceneRef sceneRef = quest->scene;
        sceneRef.LoadScene(Engine::LoadSceneMode::Additive);
        Ravik::Battle::LevelPlayController* controller = Ravik::Battle::LevelPlayController::Current();
        if (!controller) throw std::runtime_error("the level's scene did not load");
        controller->level = Data::RecordRef<Data::Level>(quest->level.Get());
        Engine::Scene* scene = controller->GetObject()->GetScene();
        const Ravik::Battle::LevelWaveController* level = nullptr;
        for (int frame = 0; frame < LevelStartFrames && !level; ++frame)
        {
            game.runtime->Step(FrameTime);
            if (controller->started) level = controller->Waves();
        }
        if (!level) throw std::runtime_error("the level did not start");
        int64_t frames = 0;
        const int64_t madeAtStart = PoolsMade();
        TestSupport::Allocations::Counter counter;
        AllocationStacks::Start();
        do
        {
            game.runtime->Step(FrameTime);
            ++frames;
        } while (!level->Win() && level->Time() < LevelMaxSeconds);
        allocationsPerFrame = double(counter.Count()) / double(frames);
        AllocationStacks::Print("a level");
        poolGrowth = PoolsMade() - madeAtStart;
        const double seconds = level->Time();
        killed = level->Killed();
        reached = level->Reached();
        // Continued from the results popup as a player does: its Leave
        // clears the level and lets time run again for the next one.
        if (Ravik::UI::PopupBattleResults* results = Ravik::UI::PopupBattleResults::self())
        {
            results->ButtonClick_Quit();
            for (int frame = 0; frame < LevelStartFrames && controller->started; ++frame)
                game.runtime->Step(FrameTime);
        }
        auto unload = game.runtime->UnloadSceneAsync(scene);
        for (int frame = 0; frame < LevelStartFrames && !unload->IsDone(); ++frame)
            game.runtime->Step(FrameTime);
        if (!unload->IsDone() || unload->Failed()) throw std::runtime_error("the level's scene did not unload");
        if (seconds >= LevelMaxSeconds) throw std::runtime_error("the level did not end");
        return seconds;
    }

    // Objects the battle pools made, in all: the setup's warm-up makes every
    // one the level needs before it starts.
    static int64_t PoolsMade()
    {
        int64_t made = 0;
        auto add = [&made](const auto* pool)
        {
            if (pool) made += pool->CreatedCount();
        };
        add(BattleCore::ObjectPoolBattleUnit::Existing());
        add(BattleCore::ObjectPoolMonsterSkin::Existing());
        add(BattleCore::ObjectPoolSkillTargetingProjectile::Existing());
        add(BattleCore::ObjectPoolSkillCastProjectile::Existing());
        add(BattleCore::ObjectPoolSkillEffectProjectile::Existing());
        add(BattleCore::ObjectPoolMonsterSpawnEffect::Existing());
        return made;
    }

    int killed = 0;
    int reached = 0;
    double allocationsPerFrame = 0;
    int64_t poolGrowth = 0;
};

// The level bench's game, made at its first run and ended before main
// returns: ended among the program's static destructors, it would reach
// services whose own statics are already gone.
std::unique_ptr<SampleGame>& LevelGame()
{
    static std::unique_ptr<SampleGame> game;
    return game;
}

void BattleLevel(benchmark::State& state)
{
    if (!LevelGame()) LevelGame() = std::make_unique<SampleGame>();
    SampleGame& sample = *LevelGame();
    double seconds = 0;
    double last = -1;
    for (auto _ : state)
    {
        try
        {
            seconds += last = sample.PlayLevel(LevelQuest, LevelSeed);
        }
        catch (const std::exception& e)
        {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["battles_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["game_s"] = last;
    state.counters["killed"] = sample.killed;
    state.counters["reached"] = sample.reached;
    state.counters["allocs_per_frame"] = sample.allocationsPerFrame;
    state.counters["poolGrowth"] = static_cast<double>(sample.poolGrowth);
}
BENCHMARK(BattleLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// --- What the figures were measured on ---

std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

void AddRunContext()
{
    benchmark::AddCustomContext("build_type", RAVIK_BENCH_BUILD_TYPE);
    benchmark::AddCustomContext("cxx_flags", RAVIK_BENCH_CXX_FLAGS);
    const std::string git = std::string("git -C '") + RAVIK_BENCH_SOURCE_DIR + "' ";
    std::string commit = CommandOutput(git + "rev-parse --short HEAD 2>/dev/null");
    if (commit.empty()) commit = "unknown";
    if (!CommandOutput(git + "status --porcelain --untracked-files=no 2>/dev/null").empty()) commit += " (changed)";
    benchmark::AddCustomContext("commit", commit);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
        benchmark::AddCustomContext("load_average", text);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // RAVIK_BENCH_FRESH_STATS=1: every derived stat computed afresh on each
    // read, the frame as it was before stats were remembered (for comparing).
    const char* fresh = std::getenv("RAVIK_BENCH_FRESH_STATS");
    const bool remember = !(fresh && std::string(fresh) == "1");
    BattleMonster::SetRememberStats(remember);
    benchmark::AddCustomContext("stats", remember ? "remembered" : "fresh on every read");
    AddRunContext();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    LevelGame().reset();
    benchmark::Shutdown();
    return 0;
}
