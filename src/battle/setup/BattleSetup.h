#pragma once
// One battle of a quest level, set up and run without the battle flow: the
// tests, the benchmark and the host's --battle play a level through it.
//
// Start restarts the engine's random from the seed when one is given, loads
// the level's battle scene (additively, through its scene reference), rolls
// the spawn list (BattleSpawnSchedule: when, which and on which lane), fills
// the unit and skin pools for the whole battle, installs the scene's level and
// player controllers as the current ones, gives each tower object its lane,
// puts the configuration's towers' units on the scene's tower objects in
// order (team Player, level 1, each on its tower's lane) and sets the battle's
// speed. From then on a component of its own runs on every frame: it spawns
// each monster that is due at its lane's far end (team Monsters, level 1),
// enters it into its lane's list, and kills each monster that has reached its
// lane's end (counted as reached, not as killed; nothing here damages the
// player). Level difficulty effects and mutations are not applied.
//
// Every monster unit of the battle is followed, summons included (a summon
// joins its summoner's lane): it leaves its lane's list when it dies or is
// disposed, and its death and its return to the unit pool are recorded.
// Frames and seconds count from the battle's first frame (the first one
// stepped after Start) on the battle clock, which Start restarts; nothing
// reads the wall clock, and every draw comes from the engine's seeded random.
//
// Stop (also on destruction) disposes every unit, unloads the scene and
// clears the scene statics. One battle at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/setup/BattleSpawnSchedule.h"
#include "config/enums/Lane.h"
#include "config/levels/Chapter.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace Data
{
class Configuration;
}

namespace Engine
{
class Object;
class Scene;
} // namespace Engine

namespace BattleCore
{

class BattleMonster;
class BattleUnit;
class LaneController;
class TowerController;

class BattleSetup
{
  public:
    using QuestLevel = Data::Chapter::Questline::QuestLevel;

    static constexpr const char* ObjectName = "BattleSetup";
    static constexpr const char* AlreadyRunningText = "BattleSetup.Start({0}) a battle is already running!";
    static constexpr const char* NoLevelText = "BattleSetup.Start({0}) the quest level has no level!";
    static constexpr const char* NoSceneText = "BattleSetup.Start({0}) the quest level has no scene!";
    static constexpr const char* SceneNotLoadedText = "BattleSetup.Start({0}) scene [{1}] did not load!";
    static constexpr const char* NoLanesText = "BattleSetup.Start({0}) scene [{1}] has no lanes!";
    static constexpr const char* NoTowerUnitText = "BattleSetup.Start({0}) tower [{1}] has no unit!";
    static constexpr const char* NoTowerObjectText = "BattleSetup.Start({0}) tower [{1}] has no tower object!";
    static constexpr const char* NoLaneText = "BattleSetup: monster [{0}] due on lane {1}, which the scene lacks!";
    // A monster this close to its lane's end (along the lane) has reached it.
    static constexpr float ReachDistance = 0.1f;
    // The level of every unit the set-up makes.
    static constexpr int32_t UnitLevel = 1;

    enum class StartResult
    {
        Started,
        AlreadyRunning,
        NoLevel,
        NoScene,
        SceneNotLoaded,
        NoLanes,
    };

    struct Options
    {
        // The battle's speed (engine time scale); 0 or less: the
        // configuration's normal battle speed.
        float timeScale = 0;
        // When set, the engine's random restarts from it as the battle starts,
        // so what ran before (a new player's progress, content) draws nothing
        // from the battle's sequence.
        std::optional<uint64_t> seed;
        // The player's unit definition, placed on the scene's player
        // controller (none: no player unit). The quest form takes the
        // configuration's when none is given.
        std::shared_ptr<const Data::Monster> player;
    };

    // One monster unit of the battle, in the order they came to life.
    struct MonsterRecord
    {
        std::string id;
        Lane lane = Lane::None;
        bool summoned = false;
        // Battle frames (from 1); -1 while it has not happened.
        int64_t spawnFrame = -1;
        int64_t deathFrame = -1;
        int64_t returnFrame = -1;
        // It died at its lane's end rather than by a hit.
        bool reached = false;
    };

    struct TowerRecord
    {
        // The configuration's tower entry id.
        std::string id;
        float hp = 0;
    };

    BattleSetup();
    ~BattleSetup();
    BattleSetup(const BattleSetup&) = delete;
    BattleSetup& operator=(const BattleSetup&) = delete;

    // A quest id as Configuration.Quests writes it ("C01D01L01": two digits
    // after each of C, D and L, none of them 00), read into its 0-based
    // chapter index, difficulty and level index; false for any other text.
    static bool ReadQuestId(std::string_view id, int32_t& chapter, int32_t& difficulty, int32_t& level);
    // The quest level a quest id ("C01D01L01", as Configuration.Quests
    // writes it) names: chapter, then the first questline of that
    // difficulty, then the level; none when the id does not read or names
    // nothing. No message.
    static const QuestLevel* FindQuest(const Data::Configuration& configuration, std::string_view questId);

    // A unit for one of the scene's tower objects: the tower's id and its unit's definition.
    struct TowerEntry
    {
        std::string id;
        std::shared_ptr<const Data::Monster> monster;
    };

    // The quest level's battle. Everything but Started is logged and leaves
    // nothing behind.
    StartResult Start(const Data::Configuration& configuration, const QuestLevel& quest, Options options);
    StartResult Start(const Data::Configuration& configuration, const QuestLevel& quest)
    {
        return Start(configuration, quest, Options{});
    }
    // A battle on a scene already loaded (it is unloaded by Stop), with these
    // tower units and this spawn list: what the quest form does once it has
    // them, for callers without a configuration (benchmarks). NoLanes leaves
    // the scene loaded.
    StartResult Start(Engine::Scene& loaded, std::vector<TowerEntry> towerUnits, std::vector<BattleSpawn> spawns,
                      Options options);
    // A monster of the battle now, at that distance along its lane (0: its
    // far end), followed as the spawned ones are; none (logged) without that
    // lane in the scene, or while no battle runs.
    BattleUnit* Spawn(std::shared_ptr<const Data::Monster> monster, Lane lane, float distanceOnLane = 0);
    // At least `units` units in the unit pool and, per skin template name,
    // that many skins in the skin pool, so a battle creates none while it runs.
    // Start does it for the towers and the spawn list.
    static void WarmPools(int32_t units, const std::map<std::string, int32_t>& skins);
    void Stop();
    bool Running() const { return running; }
    // The running battle; none between battles.
    static BattleSetup* Current() { return current; }

    // --- Reads (they keep their values after Stop) ---
    int64_t Frames() const;
    double Seconds() const;
    int32_t Spawned() const { return int32_t(monsters.size()); }
    // Died by a hit (not by reaching the lane's end).
    int32_t Killed() const { return killed; }
    int32_t Reached() const { return reached; }
    // Alive now.
    int32_t Alive() const;
    // Still to spawn.
    int32_t Waiting() const { return int32_t(schedule.size() - nextSpawn); }
    // The battle frame of the last death; -1 before the first.
    int64_t LastDeathFrame() const { return lastDeathFrame; }
    const std::vector<MonsterRecord>& Monsters() const { return monsters; }
    // Each tower's HP now (its last HP after Stop), in configuration order.
    std::vector<TowerRecord> Towers() const;
    const std::vector<BattleSpawn>& Schedule() const { return schedule; }
    BattleUnit* TowerUnit(size_t index) const;
    // The player's unit on the scene's player controller; none without one.
    BattleUnit* PlayerUnit() const;

    // One frame of the battle; its component calls it.
    void Frame();

  private:
    struct Follow;
    struct Tower;

    void OnUnitInitialized(BattleUnit* unit);
    void OnSummoned(BattleMonster* summon);
    void JoinLane(size_t index, Lane lane);
    void LeaveLane(size_t index);
    void OnDied(size_t index);
    void OnReturned(size_t index);
    void SpawnDue();
    void KillArrived();
    int64_t BattleFrame() const;
    void Unload();

    static inline BattleSetup* current = nullptr;

    bool running = false;
    std::string questId;
    // Read as none once the scene (or the runtime) is gone.
    Engine::Handle<Engine::Scene> scene;
    Engine::Handle<Engine::Object> driver;
    Engine::Handle<BattleUnit> playerUnit;
    std::vector<BattleSpawn> schedule;
    size_t nextSpawn = 0;
    std::vector<std::unique_ptr<Tower>> towers;
    std::vector<MonsterRecord> monsters;
    std::vector<std::unique_ptr<Follow>> follows;
    // Indexes of the follows not yet dead or returned, in spawn order.
    std::vector<size_t> living;
    int32_t killed = 0;
    int32_t reached = 0;
    int64_t lastDeathFrame = -1;
    int64_t endFrames = 0;
    double endSeconds = 0;
    Engine::ListenerId unitListener = 0;
    Engine::ListenerId summonListener = 0;
};

} // namespace BattleCore
