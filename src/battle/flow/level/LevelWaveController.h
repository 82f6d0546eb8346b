#pragma once
// The wave director: the level clock of one battle. Every frame while enabled
// it advances the clock by the frame's scaled time (30 times faster while a
// wave skip runs), fires the level's wave slots whose time has come (one
// spawning routine per used monster set of the slot's rolled template),
// cross-fades the music ahead of a slot with its own music, tracks the window
// in which the wait before the next slot may be skipped, and declares victory
// once the length has passed, nothing spawns, every lane is empty and the
// quiet time after the last death has passed.
//
// SetLevel rolls the level: one template per slot and one count per monster
// set (GenerateWaveInfo, also the raid's simulation). The clock, the counters
// and the victory belong to one battle: a scene's director plays one level.
//
// The spawning routines wait in battle time (a skip does not hurry them): each
// monster comes from the unit pool at its lane's start point, spread along x,
// level 0, team Monsters, facing -z, and gets the level's monster modifiers
// (ApplyModifiersOnMonster), which every summoned monster of team Monsters
// gets too while the director is enabled. Every draw comes from the engine's
// seeded random. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "battle/lanes/BattleScene.h"
#include "config/battle/PropertyList.h"
#include "config/enums/Lane.h"
#include "config/levels/Level.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "progress/RaidServices.h"

namespace Ravik
{
class WaveSkipSettings;
}

namespace Ravik::Battle
{

class LevelWaveController : public BattleCore::LevelWaves
{
  public:
    static constexpr const char* VictoryText = "Victory!";
    static constexpr const char* NoLaneText = "MonsterSet in a wave template doesn't have a lane selected!";
    // A skip lands this long before the next slot, which then fires on the
    // following normal frame.
    static constexpr float SkipLandingMargin = 0.001f;

    using WaveInfo = RaidServices::WaveInfo;
    using WaveSlot = Data::Level::WaveSlot;
    using MonsterSet = Data::Level::MonsterSet;

    // The lane ring of one spawning routine: the last four lanes it picked.
    struct LaneLimiter
    {
        Lane rows[4] = {Lane::None, Lane::None, Lane::None, Lane::None};
        int32_t index = 0;
        // limit <= 0: any lane of the selection (the ring untouched); else a
        // lane of the selection outside the last min(limit, 4) picks, written
        // into the ring. None (logged by LaneHelper) when none is left.
        Lane GetNext(int32_t limit, Lane selection);
    };

    LevelWaveController() = default;
    // A copy is a new scene's director: it takes the scene's values only.
    LevelWaveController(const LevelWaveController& other);
    ~LevelWaveController() override;

    // (ready, progress 0..1, the next slot's lanes), every frame while a
    // window is tracked.
    Engine::Event<bool, float, Lane> OnSkipTimeProgress;
    Engine::Event<> OnTimeSkiped;
    Engine::Event<const Data::Level&, float> onLevelSet;
    // (slot index, slot count): a slot is reached for the first time; raised
    // by SetLevel for slot 0 too.
    Engine::Event<int32_t, int32_t> onWaveReached;
    Engine::Event<> onTriggerVictory;

    // From the scene.
    float winDelayAfterAllDead = 3;
    float startPointExtendX = 0.75f;
    float skipSpeed = 30;
    // True in every quest battle (set at the first frame).
    bool applyLevelDifficultyModifiers = false;

    // The rolls of a level: a template per slot (drawn by its formula; -1 when
    // the formula yields none), a count per monster set of it, used or not;
    // the length is the latest end of a used set (slot time + delayStart +
    // delayStep x count). False for a level without slots.
    static bool GenerateWaveInfo(const Data::Level& level, std::vector<WaveInfo>& waves, float& length);

    // Rolls the level and fixes its length (plus the configuration's addition).
    void SetLevel(std::shared_ptr<const Data::Level> level);
    // The union of the lanes of the slot's used sets that rolled above 0.
    Lane GetWaveUsedLanes(int32_t slotIndex) const;
    // Takes the skip while its window is open: the seconds it removes and the
    // wave's skip settings. False (nothing changes) while no window is open or
    // once this window's skip is taken.
    bool SkipTime(float& seconds, std::shared_ptr<const WaveSkipSettings>& settings);

    void Play() { SetEnabled(true); }
    void Pause() { SetEnabled(false); }
    void Unpause() { SetEnabled(true); }
    // Disables the director, stops its spawning routines, returns the shots in
    // flight and disposes every monster unit.
    void Stop() override;

    // The level's per-difficulty effects and amplifiers (when applying them)
    // and its stat mutations, on the unit's monster.
    void ApplyModifiersOnMonster(BattleCore::BattleUnit* unit);
    // One monster of the battle, as a spawning routine brings it: from the
    // unit pool at the lane's start point spread along x, level 0, team
    // Monsters, facing -z, revealed and modified. None without a unit.
    BattleCore::BattleUnit* Spawn(const std::shared_ptr<Data::Monster>& monster, BattleCore::LaneController& lane);

    // --- Reads ---
    const std::shared_ptr<const Data::Level>& Level() const { return level; }
    float LevelTime() const;
    float LevelLength() const { return levelLength; }
    // time / length clamped to 0..1; a level of length 0 reads finished.
    float LevelProgressNormalized();
    int32_t LastWaveReached() const { return lastWaveStartedIndex + 1; }
    const WaveSlot* WaveCurrent() const;
    const WaveSlot* WaveNext() const;
    const std::vector<WaveInfo>& WaveIndexes() const { return waveIndexes; }
    const Data::PropertyList* Amplifiers() const { return amplifiers ? &*amplifiers : nullptr; }
    bool DisplayMonsterInfoButtons() const { return displayMonsterInfoButtons; }
    bool Win() const { return win; }
    // The level clock when victory was declared; -1 before.
    double VictoryTime() const { return victoryTime; }
    bool SkipTimeReady() const { return skipTimeReady; }
    // The wait a skip now would remove.
    float SkipTimeLeft() const { return skipTimeLeft; }
    bool Skipping() const { return skipToTime >= 0; }
    int32_t RoutinesRunning() const { return coGenerateMonstersCountInProgress; }
    float LastTimeMonsterKilled() const { return lastTimeMonsterKilled; }
    // The level clock unclamped, and the frames it ran.
    double Time() const { return time; }
    int64_t Frames() const { return frames; }
    // Monsters the routines spawned; deaths of team Monsters heard (arrivals
    // at a tower included); arrivals at a tower.
    int32_t Spawned() const { return spawned; }
    int32_t Deaths() const { return deaths; }
    int32_t Reached() const { return reached; }
    int32_t Killed() const { return deaths - reached; }
    // Monsters on the lanes now.
    int32_t MonstersOnLanes() const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

    KELVO_RECORD(LevelWaveController, KELVO_FIELD(winDelayAfterAllDead), KELVO_FIELD(startPointExtendX),
                 KELVO_FIELD(skipSpeed), KELVO_FIELD(applyLevelDifficultyModifiers))

  private:
    Engine::Routine coGenerateMonstersDelayed(const MonsterSet* set, int32_t count);
    void FireSlot(int32_t index);
    void TrackSkipWindow();
    void TestVictory();
    BattleCore::LaneController* LaneOf(Lane flag) const;

    Engine::Handle<BattleCore::LevelController> controller;
    std::shared_ptr<const Data::Level> level;
    std::optional<Data::PropertyList> amplifiers;
    double time = 0;
    float levelLength = 0;
    float levelProgressNormalized = 0;
    int32_t lastWaveStartedIndex = -1;
    int32_t coGenerateMonstersCountInProgress = 0;
    float lastTimeMonsterKilled = 0;
    bool displayMonsterInfoButtons = false;
    bool win = false;
    double victoryTime = -1;
    float musicSwapTime = -1;
    bool skipTimeReady = false;
    // This wave's window has paid its skip.
    bool skipTaken = false;
    float skipTimeProgress = 1;
    double skipToTime = -1;
    float skipTimeLeft = 0;
    std::vector<WaveInfo> waveIndexes;
    std::shared_ptr<const WaveSkipSettings> waveSkipSettings;
    int32_t waveCurrent = -1;
    int32_t waveNext = -1;
    // Slot indexes by time (ties in list order) and the first not yet passed:
    // a frame looks at the slots due, never at the whole list.
    std::vector<int32_t> slotsByTime;
    size_t slotCursor = 0;
    std::vector<int32_t> due;
    int64_t frames = 0;
    int32_t spawned = 0;
    int32_t deaths = 0;
    int32_t reached = 0;
    Engine::ListenerId deathListener = 0;
    Engine::ListenerId summonListener = 0;
    Engine::ListenerId reachedListener = 0;
};

} // namespace Ravik::Battle
