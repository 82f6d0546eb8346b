#pragma once
// Stands in for the wave director until it lands: the battle's setup
// (LevelPlayController) sets the level, which rolls the whole spawn list once
// (BattleSpawnSchedule: when, which and on which lane), then plays, pauses,
// resumes and stops it as it would the director.
//
// While it plays, a component of its own runs on every frame in the battle
// scene: it advances the level clock by the frame's scaled time, spawns each
// monster that is due at its lane's far end (team Monsters, level 1), enters it
// into its lane's list, and kills each monster that has reached its lane's end
// (counted as reached, not as killed; nothing here damages the player). Level
// difficulty effects and mutations are not applied.
//
// Every monster unit of the battle is followed, summons included (a summon
// joins its summoner's lane): it leaves its lane's list when it dies or is
// disposed, and its death and its return to the unit pool are recorded.
// Frames and seconds count the level clock from the first frame stepped after
// Play, only while it plays; nothing reads the wall clock, and every draw comes
// from the engine's seeded random.
//
// Stop (the level's clear) disposes every unit and returns the shots in flight;
// destroying it (with its battle scene) only lets go of what it follows.

#include <cstdint>
#include <map>
#include <memory>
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
class Level;
} // namespace Data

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

class BattleSetup
{
  public:
    using QuestLevel = Data::Chapter::Questline::QuestLevel;

    static constexpr const char* ObjectName = "BattleSetup";
    static constexpr const char* NoLaneText = "BattleSetup: monster [{0}] due on lane {1}, which the scene lacks!";
    // A monster this close to its lane's end (along the lane) has reached it.
    static constexpr float ReachDistance = 0.1f;
    // The level of every monster it spawns.
    static constexpr int32_t UnitLevel = 1;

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

    // At least `units` units in the unit pool and, per skin template name,
    // that many skins in the skin pool, so a battle creates none while it runs.
    static void WarmPools(int32_t units, const std::map<std::string, int32_t>& skins);
    // The pools a spawn list needs: a unit and a skin per monster.
    static void WarmPools(const std::vector<BattleSpawn>& spawns);

    // The level's spawn list, rolled now; the level's length is its last
    // spawn's time plus `timeAddition`. Refused (ignored) once it plays.
    void SetLevel(const Data::Level& level, float timeAddition);
    // A spawn list of the caller's instead.
    void SetSpawns(std::vector<BattleSpawn> spawns, float timeAddition);
    // Starts the level clock in that scene (where its frame component lives);
    // once only. Pause and Unpause stop and resume the clock (and the spawns).
    void Play(Engine::Scene& scene);
    void Pause();
    void Unpause();
    // Disposes every unit and returns the shots in flight; the reads stay.
    void Stop();
    bool Started() const { return started; }
    // Between Play and Stop.
    bool Running() const { return started && !stopped; }
    bool Playing() const { return playing; }

    // A monster of the battle now, at that distance along its lane (0: its
    // far end), followed as the spawned ones are; none (logged) without that
    // lane in the scene, or while it does not run.
    BattleUnit* Spawn(std::shared_ptr<const Data::Monster> monster, Lane lane, float distanceOnLane = 0);

    // --- Reads (they keep their values after Stop) ---
    int64_t Frames() const { return frames; }
    double Seconds() const { return seconds; }
    // The level clock, never above the level's length.
    double LevelTime() const;
    double LevelLength() const { return levelLength; }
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
    const std::vector<BattleSpawn>& Schedule() const { return schedule; }

    // One frame of the level clock; its component calls it.
    void Frame();

  private:
    struct Follow;

    void OnUnitInitialized(BattleUnit* unit);
    void OnSummoned(BattleMonster* summon);
    void JoinLane(size_t index, Lane lane);
    void LeaveLane(size_t index);
    void OnDied(size_t index);
    void OnReturned(size_t index);
    void SpawnDue();
    void KillArrived();
    // Lets go of every unit it follows and of its frame component.
    void Release();

    bool started = false;
    bool playing = false;
    bool stopped = false;
    Engine::Handle<Engine::Object> driver;
    std::vector<BattleSpawn> schedule;
    size_t nextSpawn = 0;
    double levelLength = 0;
    std::vector<MonsterRecord> monsters;
    std::vector<std::unique_ptr<Follow>> follows;
    // Indexes of the follows not yet dead or returned, in spawn order.
    std::vector<size_t> living;
    int32_t killed = 0;
    int32_t reached = 0;
    int64_t lastDeathFrame = -1;
    int64_t frames = 0;
    double seconds = 0;
    Engine::ListenerId unitListener = 0;
    Engine::ListenerId summonListener = 0;
};

} // namespace BattleCore
