/*
 * Runs a battle's monster side from a time-ordered spawn list. Play hooks the global unit and
 * summon events and puts a component in the scene whose frames advance the clock, spawn what is
 * due and kill what has arrived. Each monster-team unit, spawned or summoned, enters through
 * OnUnitInitialized, which appends a Follow and a MonsterRecord under the same index. Deaths,
 * returns and lane changes find both by that index, so neither vector may be reordered or shrunk.
 * Stop and the destructor end in Release, which removes the listeners that capture this setup.
 */
#include "battle/setup/BattleSetup.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/unit/BattleUnit.h"
#include "config/Configuration.h"
#include "config/Monster.h"
#include "config/levels/Level.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace BattleCore
{

namespace
{

// Runs the level clock's frame inside the engine's frame pass, so that whoever
// steps the engine (host, test, benchmark) runs the battle.
class BattleSetupFrame : public Engine::Component
{
  public:
    // Cleared by Release before the object is destroyed, so a frame that still comes in between
    // does not reach a setup that may be gone.
    BattleSetup* owner = nullptr;
    void OnFrame() override
    {
        if (owner) owner->Frame();
    }
};

} // namespace

// Checks the shape before the parse, so "C1D01L01", with eight characters, is refused at once. The
// outputs may already be written when the last check fails, so use them only on true.
bool BattleSetup::ReadQuestId(std::string_view id, int32_t& chapter, int32_t& difficulty, int32_t& level)
{
    if (id.size() != 9 || id[0] != 'C' || id[3] != 'D' || id[6] != 'L') return false;
    // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
    for (size_t at : {1u, 2u, 4u, 5u, 7u, 8u})
        if (!std::isdigit(static_cast<unsigned char>(id[at]))) return false;
    if (!Data::Chapter::GetIndexesFromQuestID(id, chapter, difficulty, level)) return false;
    return chapter >= 0 && difficulty >= 0 && level >= 0;
}

// Ties one life of a monster unit to its listeners and its lane. The handles are checked at each
// use, since the unit goes back to a pool and may serve a later Follow.
struct BattleSetup::Follow
{
    Engine::Handle<BattleUnit> unit;
    Engine::Handle<BattleMonster> brain;
    Engine::Handle<LaneController> lane;
    Engine::ListenerId death = 0;
    Engine::ListenerId disposed = 0;
    // True only while KillArrived calls Kill, so a death raised inside that call counts as
    // reached.
    bool reaching = false;
    bool dead = false;
    bool returned = false;
};

// Constructor and destructor are defined here because destroying the unique_ptrs in follows needs
// the complete Follow, which the header only declares.
BattleSetup::BattleSetup() = default;

BattleSetup::~BattleSetup() { Release(); }

const BattleSetup::QuestLevel* BattleSetup::FindQuest(const Data::Configuration& configuration,
                                                      std::string_view questId)
{
    int32_t c = -1, d = -1, l = -1;
    if (!ReadQuestId(questId, c, d, l)) return nullptr;
    const auto& chapters = configuration.quests.questline;
    if (size_t(c) >= chapters.size()) return nullptr;
    const auto& chapter = chapters[size_t(c)].Get();
    if (!chapter) return nullptr;
    // The first questline of the difficulty decides: if its level list is too short the answer is
    // none, and a later one of the same difficulty is not tried.
    for (const auto& line : chapter->questlines)
        if (int32_t(line.difficulty) == d)
            return size_t(l) < line.quests.size() ? &line.quests[size_t(l)] : nullptr;
    return nullptr;
}

// Holding every unit before returning any is what makes the count: with 2 stored and 5 asked for,
// the loop takes those 2 and gets 3 new ones, leaving 5.
void BattleSetup::WarmPools(int32_t units, const std::map<std::string, int32_t>& skins)
{
    // Taken all at once (the stored first, then new ones) and given back.
    std::vector<BattleUnit*> taken;
    for (int32_t i = 0; i < units; ++i)
        if (BattleUnit* unit = ObjectPoolBattleUnit::Pool()) taken.push_back(unit);
    for (BattleUnit* unit : taken)
        ObjectPoolBattleUnit::Push(unit);
    for (const auto& [name, count] : skins)
        if (!name.empty()) ObjectPoolMonsterSkin::Instance()->Preload(name, count);
}

// Sized as if no unit came back before the last spawn: three monsters of one skin and one of
// another ask for 4 units and skin counts of 3 and 1.
void BattleSetup::WarmPools(const std::vector<BattleSpawn>& spawns)
{
    std::map<std::string, int32_t> skins;
    for (const BattleSpawn& spawn : spawns)
        if (spawn.monster) ++skins[spawn.monster->skinTemplate];
    WarmPools(int32_t(spawns.size()), skins);
}

void BattleSetup::SetLevel(const Data::Level& level, float timeAddition)
{
    if (started) return;
    SetSpawns(BattleSpawnSchedule::Roll(level), timeAddition);
}

void BattleSetup::SetSpawns(std::vector<BattleSpawn> spawns, float timeAddition)
{
    if (started) return;
    // The list must come in ascending time, because SpawnDue stops at the first entry not yet due
    // and the last entry sets the length. A last spawn at 40 with an addition of 10 gives 50; an
    // empty list gives just the addition.
    schedule = std::move(spawns);
    nextSpawn = 0;
    levelLength = (schedule.empty() ? 0.0 : schedule.back().time) + timeAddition;
}

void BattleSetup::Play(Engine::Scene& scene)
{
    if (started) return;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // started is still false here, so Play can be called again once a runtime exists.
    if (!runtime) return;
    started = playing = true;
    unitListener = BattleUnit::OnBattleUnitInitialized.Add([this](BattleUnit* unit) { OnUnitInitialized(unit); });
    summonListener = BattleEffectSummon::OnSummonAny.Add(
        [this](BattleEffectSummon*, BattleMonster* summon) { OnSummoned(summon); });
    Engine::Object* object = runtime->CreateObject(ObjectName);
    runtime->MoveObjectToScene(object, &scene);
    object->AddComponent<BattleSetupFrame>()->owner = this;
    driver = object;
}

// Halts only the clock and the schedule; deaths and returns that happen meanwhile are still
// recorded, under the current frame number.
void BattleSetup::Pause()
{
    if (started && !stopped) playing = false;
}

void BattleSetup::Unpause()
{
    if (started && !stopped) playing = true;
}

void BattleSetup::Stop()
{
    if (!started || stopped) return;
    // Set before the disposal so that Running is false and neither Spawn nor OnUnitInitialized
    // takes on units that appear during it.
    stopped = true;
    playing = false;
    // Returns during the disposal are still recorded.
    BattleUnit::DisposeAll();
    // Then the shots still in flight, which find no living unit to hit.
    SkillCastProjectile::ReturnAll();
    Release();
}

// Runs from Stop and again from the destructor; the second run finds every follow returned and the
// driver handle empty.
void BattleSetup::Release()
{
    playing = false;
    BattleUnit::OnBattleUnitInitialized.Remove(unitListener);
    BattleEffectSummon::OnSummonAny.Remove(summonListener);
    unitListener = summonListener = 0;
    // A unit the disposal did not reach is no longer followed (and not counted as returned).
    for (auto& follow : follows)
        if (!follow->returned)
        {
            if (BattleMonster* brain = follow->brain.Get()) brain->OnDeathFinal.Remove(follow->death);
            if (BattleUnit* unit = follow->unit.Get()) unit->OnDispozed.Remove(follow->disposed);
            follow->returned = true;
        }
    living.clear();
    if (Engine::Object* object = driver.Get())
    {
        if (auto* frame = object->GetComponent<BattleSetupFrame>()) frame->owner = nullptr;
        Engine::Destroy(object);
    }
    driver.Reset();
}

double BattleSetup::LevelTime() const
{
    return std::min(seconds, levelLength);
}

int32_t BattleSetup::Alive() const
{
    int32_t alive = 0;
    // Walks follows rather than living, which still holds units that died since KillArrived last
    // pruned it.
    for (const auto& follow : follows)
        if (!follow->dead && !follow->returned) ++alive;
    return alive;
}

// The count rises before the spawns, so monsters of the first frame record spawnFrame 1. Spawning
// precedes the arrival check, so a new monster is already measured in the frame it appears.
void BattleSetup::Frame()
{
    if (!playing) return;
    ++frames;
    seconds += Engine::Time::DeltaTime();
    SpawnDue();
    KillArrived();
}

// Catches up after a long frame: with spawns at 1.0, 1.2 and 2.0 and the clock at 1.5, the first
// two come now. playing is read again on each turn because a spawn may lead to a pause or stop.
// The index advances before Spawn, so an entry whose lane is absent is dropped, not retried.
void BattleSetup::SpawnDue()
{
    while (playing && nextSpawn < schedule.size() && schedule[nextSpawn].time <= seconds)
    {
        const BattleSpawn& spawn = schedule[nextSpawn++];
        Spawn(spawn.monster, spawn.lane, 0);
    }
}

BattleUnit* BattleSetup::Spawn(std::shared_ptr<const Data::Monster> monster, Lane lane, float distanceOnLane)
{
    if (!Running() || !monster) return nullptr;
    LaneController* controller = LevelController::GetLane(lane);
    if (!controller)
    {
        Engine::Log::Warning(Engine::Format(NoLaneText, monster->id, ToText(lane)));
        return nullptr;
    }
    BattleUnit* unit = ObjectPoolBattleUnit::Pool();
    if (!unit) return nullptr;
    const Engine::Vector3 start = controller->GetPositionForDistanceOnLane(distanceOnLane);
    unit->GetObject()->SetName(monster->id);
    unit->GetObject()->SetPosition(start);
    // The slot this unit's follow takes if Initialize raises OnBattleUnitInitialized; the check
    // further down confirms it before the lane is joined.
    const size_t index = follows.size();
    unit->Initialize(std::move(monster), Data::TeamMember::Monsters, UnitLevel, nullptr, nullptr, 0);
    if (BattleUnitNavigation* navigation = unit->Navigation())
        navigation->SyncRotation(start + Engine::Vector3(0, 0, -1), true);
    if (index < follows.size() && follows[index]->unit.Get() == unit) JoinLane(index, lane);
    return unit;
}

void BattleSetup::KillArrived()
{
    // Only the living are walked, so a long battle costs what its living cost.
    std::erase_if(living, [this](size_t i) { return follows[i]->dead || follows[i]->returned; });
    // A death may bring new units (a death summon): they are looked at from the next frame on.
    for (size_t k = 0, n = living.size(); k < n; ++k)
    {
        // The reference survives new follows because each is held by a unique_ptr, and living is
        // read by index because Kill can make it grow.
        Follow& follow = *follows[living[k]];
        LaneController* lane = follow.lane.Get();
        BattleUnit* unit = follow.unit.Get();
        BattleMonster* brain = follow.brain.Get();
        if (follow.dead || follow.returned || !lane || !unit || !brain || !brain->IsAlive()) continue;
        if (lane->GetDistanceToTower(unit->GetObject()->Position()) > ReachDistance) continue;
        follow.reaching = true;
        brain->Kill();
        follow.reaching = false;
    }
}

void BattleSetup::OnUnitInitialized(BattleUnit* unit)
{
    BattleMonster* brain = unit ? unit->Brain() : nullptr;
    if (!Running() || !brain || brain->Team() != Data::TeamMember::Monsters) return;
    const size_t index = follows.size();
    auto follow = std::make_unique<Follow>();
    follow->unit = unit;
    follow->brain = brain;
    // The listeners keep the index rather than a reference to the record, since monsters may
    // reallocate as it grows.
    follow->death = brain->OnDeathFinal.Add([this, index](BattleMonster*) { OnDied(index); });
    follow->disposed = unit->OnDispozed.Add([this, index](bool) { OnReturned(index); });
    follows.push_back(std::move(follow));
    living.push_back(index);
    MonsterRecord record;
    record.id = brain->info() ? brain->info()->id : std::string();
    record.spawnFrame = frames;
    monsters.push_back(std::move(record));
}

void BattleSetup::OnSummoned(BattleMonster* summon)
{
    BattleUnit* unit = summon ? summon->Behaviour() : nullptr;
    if (!Running() || !unit) return;
    // Newest first and past the returned, because a pooled unit can also stand in entries of its
    // earlier lives. A summon of another team has no follow, so nothing matches.
    for (size_t i = follows.size(); i-- > 0;)
        if (follows[i]->unit.Get() == unit && !follows[i]->returned)
        {
            monsters[i].summoned = true;
            // Its brain's parent is its summoner.
            BattleUnit* parent = unit->Parent();
            if (parent && parent->GetLaneFlag() != Lane::None) JoinLane(i, parent->GetLaneFlag());
            return;
        }
}

// A lane without a controller is still noted in the record, but the follow's lane stays empty, so
// KillArrived passes the unit over.
void BattleSetup::JoinLane(size_t index, Lane lane)
{
    Follow& follow = *follows[index];
    BattleUnit* unit = follow.unit.Get();
    BattleMonster* brain = follow.brain.Get();
    if (!unit || !brain) return;
    unit->SetLane(lane);
    monsters[index].lane = lane;
    if (LaneController* controller = unit->GetLaneController())
    {
        controller->AddMonster(brain);
        follow.lane = controller;
    }
}

// Called on death and again on return; the reset handle makes the second call do nothing.
void BattleSetup::LeaveLane(size_t index)
{
    Follow& follow = *follows[index];
    if (LaneController* lane = follow.lane.Get())
        if (BattleMonster* brain = follow.brain.Get()) lane->RemoveMonster(brain);
    follow.lane.Reset();
}

void BattleSetup::OnDied(size_t index)
{
    Follow& follow = *follows[index];
    // Lets only the first death through, so a unit adds to just one of reached and killed.
    if (follow.dead) return;
    follow.dead = true;
    MonsterRecord& record = monsters[index];
    record.deathFrame = frames;
    lastDeathFrame = record.deathFrame;
    record.reached = follow.reaching;
    if (follow.reaching)
        ++reached;
    else
        ++killed;
    LeaveLane(index);
}

// A unit disposed alive passes here without OnDied, so its deathFrame stays -1 and it counts as
// neither killed nor reached.
void BattleSetup::OnReturned(size_t index)
{
    Follow& follow = *follows[index];
    if (follow.returned) return;
    follow.returned = true;
    LeaveLane(index);
    // The unit may be used again under a new index; a death listener left from a life that ended
    // without dying would count that later death here too.
    if (BattleMonster* brain = follow.brain.Get()) brain->OnDeathFinal.Remove(follow.death);
    if (BattleUnit* unit = follow.unit.Get()) unit->OnDispozed.Remove(follow.disposed);
    monsters[index].returnFrame = frames;
}

} // namespace BattleCore
