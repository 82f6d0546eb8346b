#include "battle/setup/BattleSetup.h"

#include <cctype>
#include <map>

#include "battle/clock/TimeManager.h"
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
#include "config/Tower.h"
#include "config/levels/Level.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace BattleCore
{

namespace
{

// Runs the set-up's frame inside the engine's frame pass, so that whoever
// steps the engine (host, test, benchmark) runs the battle.
class BattleSetupFrame : public Engine::Component
{
  public:
    BattleSetup* owner = nullptr;
    void OnFrame() override
    {
        if (owner) owner->Frame();
    }
};

} // namespace

bool BattleSetup::ReadQuestId(std::string_view id, int32_t& chapter, int32_t& difficulty, int32_t& level)
{
    if (id.size() != 9 || id[0] != 'C' || id[3] != 'D' || id[6] != 'L') return false;
    for (size_t at : {1u, 2u, 4u, 5u, 7u, 8u})
        if (!std::isdigit(static_cast<unsigned char>(id[at]))) return false;
    if (!Data::Chapter::GetIndexesFromQuestID(id, chapter, difficulty, level)) return false;
    return chapter >= 0 && difficulty >= 0 && level >= 0;
}

namespace
{

// The scene just loaded: an earlier battle's copy may still wait for its unload.
Engine::Scene* NewestScene(Engine::Runtime& runtime, const std::string& path)
{
    Engine::Scene* newest = nullptr;
    for (int i = 0; i < runtime.SceneCount(); ++i)
        if (Engine::Scene* candidate = runtime.SceneAt(i); candidate->Path() == path) newest = candidate;
    return newest;
}

template <class T> std::vector<T*> SceneComponents(Engine::Scene& scene)
{
    std::vector<T*> found;
    for (Engine::Object* root : scene.Roots())
        for (T* component : root->GetComponentsInChildren<T>(true))
            found.push_back(component);
    return found;
}

} // namespace

struct BattleSetup::Follow
{
    Engine::Handle<BattleUnit> unit;
    Engine::Handle<BattleMonster> brain;
    Engine::Handle<LaneController> lane;
    Engine::ListenerId death = 0;
    Engine::ListenerId disposed = 0;
    bool reaching = false;
    bool dead = false;
    bool returned = false;
};

struct BattleSetup::Tower
{
    std::string id;
    Engine::Handle<BattleUnit> unit;
    float hp = 0;
};

BattleSetup::BattleSetup() = default;

BattleSetup::~BattleSetup() { Stop(); }

const BattleSetup::QuestLevel* BattleSetup::FindQuest(const Data::Configuration& configuration,
                                                      std::string_view questId)
{
    int32_t c = -1, d = -1, l = -1;
    if (!ReadQuestId(questId, c, d, l)) return nullptr;
    const auto& chapters = configuration.quests.questline;
    if (size_t(c) >= chapters.size()) return nullptr;
    const auto& chapter = chapters[size_t(c)].Get();
    if (!chapter) return nullptr;
    for (const auto& line : chapter->questlines)
        if (int32_t(line.difficulty) == d)
            return size_t(l) < line.quests.size() ? &line.quests[size_t(l)] : nullptr;
    return nullptr;
}

BattleSetup::StartResult BattleSetup::Start(const Data::Configuration& configuration, const QuestLevel& quest,
                                            Options options)
{
    if (running || current)
    {
        Engine::Log::Error(Engine::Format(AlreadyRunningText, quest.id));
        return StartResult::AlreadyRunning;
    }
    const auto& level = quest.level.Get();
    if (!level)
    {
        Engine::Log::Error(Engine::Format(NoLevelText, quest.id));
        return StartResult::NoLevel;
    }
    // Resolving the reference caches its path: a copy keeps the configuration as it was.
    Kelvo::AssetSystem::SceneRef sceneRef = quest.scene;
    const std::string path = sceneRef.IsNull() ? std::string() : sceneRef.AssetPath();
    if (path.empty())
    {
        Engine::Log::Error(Engine::Format(NoSceneText, quest.id));
        return StartResult::NoScene;
    }
    // Before anything of the battle draws: the scene, the towers, the schedule.
    if (options.seed) Engine::Random::InitState(*options.seed);
    options.seed.reset();
    Engine::Runtime* runtime = Engine::Runtime::Current();
    Engine::Scene* earlier = runtime ? NewestScene(*runtime, path) : nullptr;
    if (runtime) sceneRef.LoadScene(Engine::LoadSceneMode::Additive);
    Engine::Scene* loaded = runtime ? NewestScene(*runtime, path) : nullptr;
    // Only a new copy is this battle's scene.
    if (loaded == earlier) loaded = nullptr;
    if (!loaded)
    {
        Engine::Log::Error(Engine::Format(SceneNotLoadedText, quest.id, path));
        return StartResult::SceneNotLoaded;
    }
    std::vector<TowerEntry> towerUnits;
    for (const auto& entry : configuration.towers.towers)
    {
        const auto& record = entry.tower.Get();
        towerUnits.push_back({entry.id, record ? record->towerMonster.Get() : nullptr});
    }
    questId = quest.id;
    if (!options.player) options.player = configuration.general.player.Get();
    const StartResult result = Start(*loaded, std::move(towerUnits), BattleSpawnSchedule::Roll(*level), options);
    if (result != StartResult::Started) questId.clear();
    if (result == StartResult::NoLanes) runtime->UnloadSceneAsync(loaded);
    return result;
}

BattleSetup::StartResult BattleSetup::Start(Engine::Scene& loaded, std::vector<TowerEntry> towerUnits,
                                            std::vector<BattleSpawn> spawns, Options options)
{
    if (running || current)
    {
        Engine::Log::Error(Engine::Format(AlreadyRunningText, loaded.Path()));
        return StartResult::AlreadyRunning;
    }
    if (questId.empty()) questId = loaded.Path();
    std::vector<LevelController*> levels = SceneComponents<LevelController>(loaded);
    if (levels.empty() || (levels.front()->CollectLanes(), levels.front()->lanes.empty()))
    {
        Engine::Log::Error(Engine::Format(NoLanesText, questId, loaded.Path()));
        return StartResult::NoLanes;
    }
    if (options.seed) Engine::Random::InitState(*options.seed);
    // Before any unit of the battle comes to life: their schedules count battle frames.
    TimeManager::StartBattle();
    // A new battle: what the last one read is forgotten.
    towers.clear();
    monsters.clear();
    follows.clear();
    living.clear();
    killed = reached = 0;
    lastDeathFrame = -1;
    Engine::Runtime& runtime = *Engine::Runtime::Current();
    scene = &loaded;
    LevelController::SetCurrent(levels.front());
    std::vector<PlayerController*> players = SceneComponents<PlayerController>(loaded);
    PlayerController::SetInstance(players.empty() ? nullptr : players.front());

    // Every unit the battle needs is made before it starts.
    std::map<std::string, int32_t> skins;
    for (const BattleSpawn& spawn : spawns)
        if (spawn.monster) ++skins[spawn.monster->skinTemplate];
    PlayerController* player = PlayerController::Instance();
    const bool placePlayer = player && options.player;
    if (placePlayer) ++skins[options.player->skinTemplate];
    WarmPools(int32_t(spawns.size() + towerUnits.size() + (placePlayer ? 1 : 0)), skins);

    // The player's unit stands on the player controller's object: the mana a
    // behaviour reads, the passive skills the player wears.
    playerUnit.Reset();
    if (placePlayer)
        if (BattleUnit* unit = ObjectPoolBattleUnit::Pool())
        {
            Engine::Object* object = unit->GetObject();
            object->SetParent(player->GetObject(), false);
            object->SetLocalPosition(Engine::Vector3());
            object->SetLocalRotation(Engine::Quaternion::Identity());
            object->SetName(options.player->id);
            unit->Initialize(options.player, Data::TeamMember::Player, UnitLevel, nullptr, nullptr, 0);
            player->unit = unit;
            playerUnit = unit;
        }

    // The towers go onto the scene's tower objects in order.
    std::vector<TowerController*> objects = SceneComponents<TowerController>(loaded);
    for (TowerController* object : objects)
        object->lane = LevelController::GetLane(object->laneType);
    for (size_t i = 0; i < towerUnits.size(); ++i)
    {
        if (i >= objects.size())
        {
            Engine::Log::Warning(Engine::Format(NoTowerObjectText, questId, towerUnits[i].id));
            continue;
        }
        auto tower = std::make_unique<Tower>();
        tower->id = towerUnits[i].id;
        const std::shared_ptr<const Data::Monster>& monster = towerUnits[i].monster;
        BattleUnit* unit = monster ? ObjectPoolBattleUnit::Pool() : nullptr;
        if (!unit)
        {
            Engine::Log::Error(Engine::Format(NoTowerUnitText, questId, towerUnits[i].id));
            towers.push_back(std::move(tower));
            continue;
        }
        // On its tower object before it comes to life: the tower behaviour
        // finds its tower among the unit's parents when it binds.
        Engine::Object* object = unit->GetObject();
        object->SetParent(objects[i]->GetObject(), false);
        object->SetLocalPosition(Engine::Vector3());
        object->SetLocalRotation(Engine::Quaternion::Identity());
        object->SetName(monster->id);
        unit->Initialize(monster, Data::TeamMember::Player, UnitLevel, nullptr, nullptr, 0);
        unit->SetLane(objects[i]->laneType);
        tower->unit = unit;
        if (BattleMonster* brain = unit->Brain()) tower->hp = brain->HPActualFloat();
        towers.push_back(std::move(tower));
    }

    schedule = std::move(spawns);
    nextSpawn = 0;
    if (options.timeScale > 0)
        TimeManager::SetTimeScaleMax(options.timeScale);
    else
        TimeManager::ResetToDefultMaxTimeScale();
    TimeManager::SetTimeScale(TimeManager::TimeScaleMax());

    unitListener = BattleUnit::OnBattleUnitInitialized.Add([this](BattleUnit* unit) { OnUnitInitialized(unit); });
    summonListener = BattleEffectSummon::OnSummonAny.Add(
        [this](BattleEffectSummon*, BattleMonster* summon) { OnSummoned(summon); });
    Engine::Object* object = runtime.CreateObject(ObjectName);
    runtime.MoveObjectToScene(object, &loaded);
    object->AddComponent<BattleSetupFrame>()->owner = this;
    driver = object;

    running = true;
    current = this;
    return StartResult::Started;
}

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

BattleUnit* BattleSetup::PlayerUnit() const { return playerUnit.Get(); }

void BattleSetup::Stop()
{
    if (!running) return;
    endFrames = BattleFrame();
    endSeconds = Seconds();
    for (auto& tower : towers)
        if (BattleUnit* unit = tower->unit.Get())
            if (BattleMonster* brain = unit->Brain()) tower->hp = brain->HPActualFloat();
    BattleUnit::OnBattleUnitInitialized.Remove(unitListener);
    BattleEffectSummon::OnSummonAny.Remove(summonListener);
    unitListener = summonListener = 0;
    // Returns during the disposal are still recorded.
    BattleUnit::DisposeAll();
    // Then the shots still in flight, which find no living unit to hit.
    SkillCastProjectile::ReturnAll();
    running = false;
    current = nullptr;
    // A unit the disposal did not reach is no longer followed (and not counted as returned).
    for (auto& follow : follows)
        if (!follow->returned)
        {
            if (BattleMonster* brain = follow->brain.Get()) brain->OnDeathFinal.Remove(follow->death);
            if (BattleUnit* unit = follow->unit.Get()) unit->OnDispozed.Remove(follow->disposed);
            follow->returned = true;
        }
    Unload();
}

void BattleSetup::Unload()
{
    if (Engine::Object* object = driver.Get())
    {
        if (auto* frame = object->GetComponent<BattleSetupFrame>()) frame->owner = nullptr;
        Engine::Destroy(object);
    }
    driver.Reset();
    questId.clear();
    Engine::Scene* loaded = scene.Get();
    scene.Reset();
    if (!loaded) return;
    for (const auto& level : SceneComponents<LevelController>(*loaded))
        if (LevelController::Current() == level) LevelController::SetCurrent(nullptr);
    for (const auto& player : SceneComponents<PlayerController>(*loaded))
    {
        player->unit = nullptr;
        if (PlayerController::Instance() == player) PlayerController::SetInstance(nullptr);
    }
    // Out of play at once; the objects go with the unload on a later frame.
    for (Engine::Object* root : loaded->Roots())
        root->SetActive(false);
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->UnloadSceneAsync(loaded);
}

int64_t BattleSetup::BattleFrame() const
{
    return running ? TimeManager::BattleFrames() : endFrames;
}

int64_t BattleSetup::Frames() const { return BattleFrame(); }

double BattleSetup::Seconds() const { return running ? TimeManager::BattleSeconds() : endSeconds; }

int32_t BattleSetup::Alive() const
{
    int32_t alive = 0;
    for (const auto& follow : follows)
        if (!follow->dead && !follow->returned) ++alive;
    return alive;
}

std::vector<BattleSetup::TowerRecord> BattleSetup::Towers() const
{
    std::vector<TowerRecord> result;
    for (const auto& tower : towers)
    {
        float hp = tower->hp;
        if (running)
            if (BattleUnit* unit = tower->unit.Get())
                if (BattleMonster* brain = unit->Brain()) hp = brain->HPActualFloat();
        result.push_back({tower->id, hp});
    }
    return result;
}

BattleUnit* BattleSetup::TowerUnit(size_t index) const
{
    return index < towers.size() ? towers[index]->unit.Get() : nullptr;
}

void BattleSetup::Frame()
{
    if (!running) return;
    SpawnDue();
    KillArrived();
}

void BattleSetup::SpawnDue()
{
    const double now = Seconds();
    while (running && nextSpawn < schedule.size() && schedule[nextSpawn].time <= now)
    {
        const BattleSpawn& spawn = schedule[nextSpawn++];
        Spawn(spawn.monster, spawn.lane, 0);
    }
}

BattleUnit* BattleSetup::Spawn(std::shared_ptr<const Data::Monster> monster, Lane lane, float distanceOnLane)
{
    if (!running || !monster) return nullptr;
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
    if (!running || !brain || brain->Team() != Data::TeamMember::Monsters) return;
    const size_t index = follows.size();
    auto follow = std::make_unique<Follow>();
    follow->unit = unit;
    follow->brain = brain;
    follow->death = brain->OnDeathFinal.Add([this, index](BattleMonster*) { OnDied(index); });
    follow->disposed = unit->OnDispozed.Add([this, index](bool) { OnReturned(index); });
    follows.push_back(std::move(follow));
    living.push_back(index);
    MonsterRecord record;
    record.id = brain->info() ? brain->info()->id : std::string();
    record.spawnFrame = BattleFrame();
    monsters.push_back(std::move(record));
}

void BattleSetup::OnSummoned(BattleMonster* summon)
{
    BattleUnit* unit = summon ? summon->Behaviour() : nullptr;
    if (!running || !unit) return;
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
    if (follow.dead) return;
    follow.dead = true;
    MonsterRecord& record = monsters[index];
    record.deathFrame = BattleFrame();
    lastDeathFrame = record.deathFrame;
    record.reached = follow.reaching;
    if (follow.reaching)
        ++reached;
    else
        ++killed;
    LeaveLane(index);
}

void BattleSetup::OnReturned(size_t index)
{
    Follow& follow = *follows[index];
    if (follow.returned) return;
    follow.returned = true;
    LeaveLane(index);
    if (BattleMonster* brain = follow.brain.Get()) brain->OnDeathFinal.Remove(follow.death);
    if (BattleUnit* unit = follow.unit.Get()) unit->OnDispozed.Remove(follow.disposed);
    monsters[index].returnFrame = BattleFrame();
}

} // namespace BattleCore
