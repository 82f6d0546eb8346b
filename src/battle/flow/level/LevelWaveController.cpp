/*
 * Runs a level's monster waves against a battle clock. SetLevel rolls a template and monster
 * counts for each wave slot; OnFrame then advances the clock, fires the slots that came due,
 * follows the skip window and tests for victory. FireSlot starts a routine per used monster set,
 * which picks lanes through LaneLimiter and calls Spawn, where the modifiers go on. The rolls are
 * kept in waveIndexes, so the lanes announced for a wave match what later spawns. The listeners
 * added on activation supply the kill times for the victory test.
 */
#include "battle/flow/level/LevelWaveController.h"

#include <algorithm>

#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/NewMonsterController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/LevelMutations.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/navigation/LaneHelper.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/unit/BattleUnit.h"
#include "config/Configuration.h"
#include "config/Monster.h"
#include "config/RootSettings.h"
#include "config/levels/LevelWaveMusicOverride.h"
#include "config/levels/StaticConfiguration.h"
#include "config/levels/WaveSkipSettings.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Ravik::Battle
{

using BattleCore::BattleMonster;
using BattleCore::BattleUnit;
using BattleCore::LaneController;

namespace
{
constexpr Lane LaneFlags[] = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};
// The ring holds four picks, one for each lane flag above.
constexpr int32_t RingSize = 4;

// The level of the first quest of the first questline of the first chapter.
bool IsFirstTutorialLevel(const Data::Level& level)
{
    // Each list is tested for being empty before front() is called on it, which would be undefined
    // otherwise. Levels are compared by id, not by address.
    auto configuration = RootSettings::Configuration();
    if (!configuration || configuration->quests.questline.empty()) return false;
    const auto& chapter = configuration->quests.questline.front().Get();
    if (!chapter || chapter->questlines.empty() || chapter->questlines.front().quests.empty()) return false;
    const auto& first = chapter->questlines.front().quests.front().level.Get();
    return first && first->id == level.id;
}
} // namespace

// --- LaneLimiter ---

Lane LevelWaveController::LaneLimiter::GetNext(int32_t limit, Lane selection)
{
    // Without a limit the pick is fully random and is not recorded in the ring.
    if (limit <= 0) return BattleCore::LaneHelper::GetRandom(selection);
    Lane excluded = Lane::None;
    // Walks backwards from the next write position. With index 1 and limit 2 it reads rows 0 and
    // 3; adding RingSize keeps the remainder from going negative. Limits above 4 are cut to 4, as
    // the ring remembers no more.
    for (int32_t back = 1; back <= std::min(limit, RingSize); ++back)
        excluded = excluded | rows[(index - back + RingSize) % RingSize];
    Lane allowed = Lane::None;
    for (Lane flag : LaneFlags)
        if ((selection & flag) != Lane::None && (excluded & flag) == Lane::None) allowed = allowed | flag;
    // When the recent picks cover the whole selection, allowed is None and no lane is left to
    // choose from.
    const Lane pick = BattleCore::LaneHelper::GetRandom(allowed);
    // Overwrites the oldest entry; the index wraps from 3 back to 0.
    rows[index] = pick;
    index = (index + 1) % RingSize;
    return pick;
}

// --- LevelWaveController ---

LevelWaveController::LevelWaveController(const LevelWaveController& other)
    : LevelWaves(other), winDelayAfterAllDead(other.winDelayAfterAllDead), startPointExtendX(other.startPointExtendX),
      skipSpeed(other.skipSpeed), applyLevelDifficultyModifiers(other.applyLevelDifficultyModifiers)
{
}

LevelWaveController::~LevelWaveController() = default;

// Rolls one template per slot and one count per monster set, and works out when the last monster
// is due. It returns false only for a level without slots.
bool LevelWaveController::GenerateWaveInfo(const Data::Level& level, std::vector<WaveInfo>& waves, float& length)
{
    waves.assign(level.waveSlots.size(), {});
    length = 0;
    for (size_t s = 0; s < level.waveSlots.size(); ++s)
    {
        const WaveSlot& slot = level.waveSlots[s];
        WaveInfo& info = waves[s];
        info.templateIndex = Data::Level::ExecuteFormulaAndGetRandomIndex(slot.formula);
        if (info.templateIndex < 0 || size_t(info.templateIndex) >= level.waveTemplates.size())
        {
            // The slot keeps its place with -1 and no counts, so waves stays parallel to
            // waveSlots; FireSlot and GetWaveUsedLanes test for it.
            info.templateIndex = -1;
            continue;
        }
        for (const MonsterSet& set : level.waveTemplates[size_t(info.templateIndex)].monsters)
        {
            const int32_t count = Engine::Random::Range(set.rangeMin, set.rangeMax + 1);
            // Counts are stored for unused sets too, so that position i here always belongs to set
            // i of the template.
            info.monstersCountPerSet.push_back(count);
            // A slot at 60 with a start delay of 5, a step of 2 and 4 monsters ends at 60 + 5 + 8
            // = 73. The longest such end becomes the length, and it includes the wait the routine
            // makes after its last monster.
            if (set.used)
                length = std::max(length, float(slot.time) + set.delayStart + set.delayStep * float(count));
        }
    }
    return !waves.empty();
}

// Prepares everything OnFrame relies on: the rolls, the level length, the slot order and the
// amplifiers. A null level leaves the controller idle, since OnFrame returns at once without one.
void LevelWaveController::SetLevel(std::shared_ptr<const Data::Level> toPlay)
{
    level = std::move(toPlay);
    if (!level) return;
    displayMonsterInfoButtons = PlayController::self() && !IsFirstTutorialLevel(*level);
    auto configuration = RootSettings::Configuration();
    float length = 0;
    GenerateWaveInfo(*level, waveIndexes, length);
    levelLength = length + (configuration ? configuration->general.levelTimeAddition : 0.0f);
    // A routine ended by Stop never reaches its own decrement. A count left above 0 would hold
    // back the victory forever.
    coGenerateMonstersCountInProgress = 0;
    waveCurrent = waveNext = -1;

    // Holds slot indexes ordered by time, so OnFrame needs only a cursor and the slots themselves
    // stay in place. Times 30, 10, 20 give the order 1, 2, 0; slots with equal times keep their
    // list order.
    slotsByTime.resize(level->waveSlots.size());
    for (size_t i = 0; i < slotsByTime.size(); ++i)
        slotsByTime[i] = int32_t(i);
    std::stable_sort(slotsByTime.begin(), slotsByTime.end(),
                     [&](int32_t a, int32_t b) { return level->waveSlots[size_t(a)].time < level->waveSlots[size_t(b)].time; });
    slotCursor = 0;

    // Cleared first, so a level without a known difficulty does not inherit the amplifiers of the
    // one before.
    amplifiers.reset();
    ProgressDifficulty difficulty = ProgressDifficulty::Normal;
    int32_t index = 0;
    if (applyLevelDifficultyModifiers && configuration &&
        configuration->quests.TryGetProgressDifficultyForQuest(*level, difficulty, index))
        for (const auto& entry : configuration->quests.difficultyAmplifiers)
            if (entry.difficulty == difficulty)
            {
                amplifiers.emplace();
                // The quest index counts from 0 while the curve is read from 1, so index 0
                // evaluates the curve at 1.
                for (const auto& amplifier : entry.amplifiers)
                    amplifiers->GetOrAdd(amplifier.property).value = amplifier.curve.Evaluate(index + 1);
                break;
            }

    // Raised last, so listeners find the new level completely set up.
    onLevelSet.Raise(*level, levelLength);
    onWaveReached.Raise(0, int32_t(level->waveSlots.size()));
}

// Joins the lanes of the sets that will really spawn; a used set whose count came out as 0 adds
// nothing. An index out of range, such as the -1 of a missing next wave, gives None.
Lane LevelWaveController::GetWaveUsedLanes(int32_t slotIndex) const
{
    Lane lanes = Lane::None;
    if (!level || slotIndex < 0 || size_t(slotIndex) >= waveIndexes.size()) return lanes;
    const WaveInfo& info = waveIndexes[size_t(slotIndex)];
    if (info.templateIndex < 0) return lanes;
    const auto& sets = level->waveTemplates[size_t(info.templateIndex)].monsters;
    for (size_t i = 0; i < sets.size() && i < info.monstersCountPerSet.size(); ++i)
        if (sets[i].used && info.monstersCountPerSet[i] > 0) lanes = lanes | sets[i].lanes;
    return lanes;
}

// Claims the open skip window: reports the time left and the settings, then sends the clock
// towards the next slot. On false both output values are untouched.
bool LevelWaveController::SkipTime(float& seconds, std::shared_ptr<const WaveSkipSettings>& settings)
{
    // Only an open window has a next slot to land before, and it pays once.
    if (!skipTimeReady || skipTaken || waveNext < 0) return false;
    seconds = skipTimeLeft;
    settings = waveSkipSettings;
    skipTimeReady = false;
    skipTaken = true;
    skipTimeProgress = 1;
    // The target lies a margin before the next slot, so that slot is fired by the clock at normal
    // speed. With a slot at 60 and a margin of 1, the skip would end at 59.
    skipToTime = double(level->waveSlots[size_t(waveNext)].time) - SkipLandingMargin;
    OnSkipTimeProgress.Raise(false, 1, GetWaveUsedLanes(waveNext));
    OnTimeSkiped.Raise();
    return true;
}

// Ends the waves at once: no more frames, no pending spawns, and projectiles and units are given
// up.
void LevelWaveController::Stop()
{
    SetEnabled(false);
    StopAllRoutines();
    BattleCore::SkillCastProjectile::ReturnAll();
    // Works on a copy, so a disposal that changes BattleMonster::bodies cannot invalidate the
    // iteration.
    std::vector<BattleMonster*> bodies = BattleMonster::bodies;
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
        if (BattleUnit* unit = (*it)->Behaviour()) unit->Dispose();
}

// Shared by Spawn and the summon listener, so summoned monsters get the same modifiers as those of
// the waves. Difficulty rows and amplifiers depend on applyLevelDifficultyModifiers; the level's
// stat mutations are applied either way.
void LevelWaveController::ApplyModifiersOnMonster(BattleUnit* unit)
{
    BattleMonster* monster = unit ? unit->Brain() : nullptr;
    if (!monster || !level) return;
    if (applyLevelDifficultyModifiers)
    {
        for (const auto& difficulty : level->difficulties)
            if (difficulty.type == Data::Level::DifficultyType::Stats)
                BattleCore::LevelMutations::ApplyRows(difficulty.effects, difficulty.effectsConditional, *monster);
        // Each monster its own copy: a change through one reaches no other.
        if (amplifiers) monster->SetBalanceProperties(*amplifiers);
    }
    BattleCore::LevelMutations::ApplyStats(*level, *monster);
}

float LevelWaveController::LevelTime() const
{
    // The clock runs on past the level length until the victory, so the value is capped for
    // display.
    return std::min(float(time), levelLength);
}

float LevelWaveController::LevelProgressNormalized()
{
    // Time 30 of 120 gives 0.25. A level without length counts as complete, which also avoids a
    // division by zero.
    levelProgressNormalized = levelLength > 0 ? std::clamp(float(time) / levelLength, 0.0f, 1.0f) : 1.0f;
    return levelProgressNormalized;
}

const LevelWaveController::WaveSlot* LevelWaveController::WaveCurrent() const
{
    // Null until the first slot has fired. The pointer leads into the level and must not outlive
    // it.
    return level && waveCurrent >= 0 ? &level->waveSlots[size_t(waveCurrent)] : nullptr;
}

const LevelWaveController::WaveSlot* LevelWaveController::WaveNext() const
{
    // Null before the first slot and again once the last slot of the list has fired.
    return level && waveNext >= 0 ? &level->waveSlots[size_t(waveNext)] : nullptr;
}

int32_t LevelWaveController::MonstersOnLanes() const
{
    int32_t count = 0;
    if (const BattleCore::LevelController* map = controller.Get())
        for (const LaneController* lane : map->lanes)
            count += lane->MonstersCount();
    return count;
}

void LevelWaveController::OnCreate()
{
    controller = GetObject()->GetComponent<BattleCore::LevelController>();
}

void LevelWaveController::OnFirstFrame()
{
    // Runs inside a play session turn the difficulty modifiers on; otherwise the configured value
    // stays.
    if (PlayController::self()) applyLevelDifficultyModifiers = true;
    // Switches itself off, so the clock stands still until something enables the controller again.
    SetEnabled(false);
}

void LevelWaveController::OnActivate()
{
    // Every monster's death moves lastTimeMonsterKilled forward, which restarts the delay
    // TestVictory waits for.
    deathListener = BattleMonster::OnDeathFinalAny.Add([this](BattleCore::HitInfo*, BattleMonster* dead) {
        if (!dead || dead->Team() != Data::TeamMember::Monsters) return;
        lastTimeMonsterKilled = float(time);
        ++deaths;
    });
    summonListener = BattleCore::BattleEffectSummon::OnSummonAny.Add(
        [this](BattleCore::BattleEffectSummon*, BattleMonster* summon) {
            if (summon && summon->Team() == Data::TeamMember::Monsters) ApplyModifiersOnMonster(summon->Behaviour());
        });
    reachedListener = LaneController::OnMonsterReachedTower.Add([this](BattleUnit*) { ++reached; });
}

void LevelWaveController::OnDeactivate()
{
    // The lambdas capture this and sit in static events, so they must be removed before the
    // controller goes away. Zeroing the ids afterwards marks them as no longer registered.
    BattleMonster::OnDeathFinalAny.Remove(deathListener);
    BattleCore::BattleEffectSummon::OnSummonAny.Remove(summonListener);
    LaneController::OnMonsterReachedTower.Remove(reachedListener);
    deathListener = summonListener = reachedListener = 0;
}

void LevelWaveController::OnFrame()
{
    if (!level) return;
    ++frames;
    // 1. The advance; a skip ends exactly on its target.
    double dt = Engine::Time::DeltaTime();
    if (skipToTime >= 0)
    {
        // A negative skipToTime means no skip is running. During one the step is multiplied and
        // cut at the target: from 50 with a raw step of 0.1 and speed 10 the clock would reach 51,
        // but a target of 50.4 ends it there.
        dt *= skipSpeed;
        if (time + dt >= skipToTime)
        {
            dt = skipToTime - time;
            skipToTime = -1;
        }
    }
    const double next = time + dt;

    // 2. The slots due in this frame, in list order.
    due.clear();
    // A slot is due when its time lies in [time, next), so one exactly at next waits for the
    // following frame. The cursor only moves forward, so no slot fires twice, and a slot lying
    // before the current time is passed over.
    for (; slotCursor < slotsByTime.size(); ++slotCursor)
    {
        const int32_t index = slotsByTime[slotCursor];
        const double at = level->waveSlots[size_t(index)].time;
        if (at >= next) break;
        if (at >= time) due.push_back(index);
    }
    // The slots were collected by time; sorting by index restores the list order, and the highest
    // index due becomes the current wave.
    std::sort(due.begin(), due.end());
    for (int32_t index : due)
        FireSlot(index);

    // 3. The music of the next slot.
    if (musicSwapTime > 0 && time < musicSwapTime && musicSwapTime <= next)
        if (const WaveSlot* upcoming = WaveNext(); upcoming && upcoming->music)
            if (LevelPlayController* battle = LevelPlayController::Current()) battle->SwapMusic(*upcoming->music.Get());

    // 4 and 5 read the clock before this frame's advance.
    TrackSkipWindow();
    TestVictory();
    // 6.
    time = next;
}

// Makes the slot the current wave, looks up the skip settings and the following music change,
// announces the wave and starts its spawning routines.
void LevelWaveController::FireSlot(int32_t index)
{
    const WaveSlot& slot = level->waveSlots[size_t(index)];
    if (index != waveCurrent)
    {
        waveCurrent = index;
        // The settings are looked up from the nearest source outwards: the slot, then the level,
        // then the general defaults. If none has any, TrackSkipWindow stays idle for this wave.
        waveSkipSettings = slot.skipSettings.Get();
        if (!waveSkipSettings) waveSkipSettings = level->skipSettings.Get();
        if (!waveSkipSettings)
            if (auto configuration = RootSettings::Configuration())
                if (const auto& statics = configuration->general.staticConfiguration)
                    waveSkipSettings = statics->defaultWaveSkipSettings.Get();
        skipTaken = false;
    }
    // The next wave is the next in the list, not the next in time; -1 marks the end.
    waveNext = size_t(index) + 1 < level->waveSlots.size() ? index + 1 : -1;
    const WaveSlot* upcoming = WaveNext();
    // With the next slot at 60 and a change delay of -3 the music changes at 57. The -1 switches
    // the test in OnFrame off.
    musicSwapTime = upcoming && upcoming->music ? float(upcoming->time) + upcoming->music->ChangeDelay() : -1;
    // Waves are announced in rising order only, so a slot that fires later with a lower index
    // raises no event.
    if (index > lastWaveStartedIndex)
    {
        lastWaveStartedIndex = index;
        onWaveReached.Raise(index, int32_t(level->waveSlots.size()));
    }
    const WaveInfo& info = waveIndexes[size_t(index)];
    // The slot has already become the current wave, so the skip window still follows it though
    // nothing spawns.
    if (info.templateIndex < 0) return;
    const auto& sets = level->waveTemplates[size_t(info.templateIndex)].monsters;
    for (size_t i = 0; i < sets.size() && i < info.monstersCountPerSet.size(); ++i)
        if (sets[i].used) StartRoutine(coGenerateMonstersDelayed(&sets[i], info.monstersCountPerSet[i]));
}

void LevelWaveController::TrackSkipWindow()
{
    // Rests while a skip is running, before the first wave, and once the settings were cleared
    // below.
    if (skipToTime >= 0 || waveCurrent < 0 || !waveSkipSettings) return;
    const float current = float(level->waveSlots[size_t(waveCurrent)].time);
    const float upcoming = waveNext >= 0 ? float(level->waveSlots[size_t(waveNext)].time) : current;
    // The window lies between the two slots. With slots at 60 and 90, a delay of 10 and a minimum
    // of 5 it runs from 70 to 85; a maximum of 10 moves the start to 75. At 80 the progress is
    // then 0.5 and 5 seconds are left.
    const float end = upcoming - waveSkipSettings->minSkipDuration;
    float begin = current + waveSkipSettings->skipDelay;
    if (end - begin > 0)
    {
        const float maxDuration = waveSkipSettings->maxSkipDuration;
        if (maxDuration > 0 && end - begin > maxDuration) begin = end - maxDuration;
        const float now = float(time);
        skipTimeReady = !skipTaken && begin <= now && now < end;
        skipTimeLeft = end - now;
        skipTimeProgress = std::clamp((now - begin) / (end - begin), 0.0f, 1.0f);
        OnSkipTimeProgress.Raise(skipTimeReady, skipTimeProgress, GetWaveUsedLanes(waveNext));
        return;
    }
    // Without room for a window, as after the last slot with positive delays, the settings are
    // dropped. The closing event is therefore raised once and not every frame, until FireSlot sets
    // new ones.
    waveSkipSettings = nullptr;
    skipTimeProgress = 1;
    skipTimeReady = false;
    OnSkipTimeProgress.Raise(false, 1, Lane::None);
}

void LevelWaveController::TestVictory()
{
    // The win flag makes the event fire once. The clock must be past the level length and no
    // routine may still be spawning, or monsters yet to come would be missed.
    if (win || time <= levelLength || coGenerateMonstersCountInProgress > 0) return;
    // The lanes must be empty and the last kill far enough back: after a kill at 130 with a delay
    // of 2, victory comes once the clock is beyond 132.
    if (MonstersOnLanes() > 0 || time - lastTimeMonsterKilled <= winDelayAfterAllDead) return;
    win = true;
    victoryTime = time;
    Engine::Log::Message(VictoryText);
    onTriggerVictory.Raise();
}

// Gives null when there is no map or no lane with exactly this flag; the spawning routine then
// skips that monster.
LaneController* LevelWaveController::LaneOf(Lane flag) const
{
    if (const BattleCore::LevelController* map = controller.Get())
        for (LaneController* lane : map->lanes)
            if (lane->lane == flag) return lane;
    return nullptr;
}

// Spawns one set's monsters, one per step. The set is a pointer into the level, so the level must
// stay alive while the routine runs. The counter stays raised from start to end, through the
// waits, to hold the victory back.
Engine::Routine LevelWaveController::coGenerateMonstersDelayed(const MonsterSet* set, int32_t count)
{
    ++coGenerateMonstersCountInProgress;
    // Each routine has its own limiter, so sets of the same wave do not affect each other's lane
    // choice.
    LaneLimiter limiter;
    if (set->delayStart > 0) co_await Engine::WaitSeconds(set->delayStart);
    for (int32_t i = 0; i < count; ++i)
    {
        if (set->lanes == Lane::None)
        {
            Engine::Log::Error(NoLaneText);
            // This also skips the wait, so a set without lanes logs its error once per monster
            // without delay.
            continue;
        }
        // A pick the ring left no lane for is logged by LaneHelper and skipped.
        if (LaneController* lane = LaneOf(limiter.GetNext(set->sequenceLimiter, set->lanes)))
            Spawn(set->monster.Get(), *lane);
        // The wait also follows the last monster, so the counter drops one step after the final
        // spawn, as GenerateWaveInfo reckons.
        if (set->delayStep > 0) co_await Engine::WaitSeconds(set->delayStep);
    }
    --coGenerateMonstersCountInProgress;
}

// Takes a unit from the pool, places and initializes it, and returns null when there is no monster
// or the pool gives none.
BattleUnit* LevelWaveController::Spawn(const std::shared_ptr<Data::Monster>& monster, LaneController& lane)
{
    if (!monster) return nullptr;
    BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool();
    if (!unit) return nullptr;
    Engine::Vector3 at = lane.PointStart()->Position();
    // Spreads the monsters sideways around the lane's start point so they do not all appear on one
    // spot.
    at.x += Engine::Random::Range(-startPointExtendX, startPointExtendX);
    Engine::Object* object = unit->GetObject();
    object->SetName(monster->id);
    object->SetPosition(at);
    // The unit's setup clears it again; the lane's walk volume gives it back.
    unit->SetLane(lane.lane);
    unit->Initialize(monster, Data::TeamMember::Monsters, 0, nullptr, nullptr, 0);
    // Turns the unit towards a point one step along negative z from where it stands.
    if (BattleCore::BattleUnitNavigation* navigation = unit->Navigation())
        navigation->SyncRotation(at + Engine::Vector3(0, 0, -1), true);
    ++spawned;
    if (displayMonsterInfoButtons)
        if (NewMonsterController* reveal = NewMonsterController::Current()) reveal->ShowNewMonster(monster->id);
    // Comes after Initialize, so the modifiers act on a unit already set up for this monster.
    ApplyModifiersOnMonster(unit);
    return unit;
}

} // namespace Ravik::Battle
