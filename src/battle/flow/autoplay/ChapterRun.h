#pragma once
// A run through the first chapter as a player plays it, level by level, for
// the headless host and the chapter tests. Asked for one difficulty, it
// first plays the lower questlines while that difficulty is still locked
// (the unlock rules decide), then every level of its own questline, in the
// content's order, each level not yet completed in the progress. Before each
// entry it does what a player does in the hub: the decks filled, one item
// per equipment slot equipped, talent points bought with the gold held and
// spent, through the progress operations. Each level is entered through the main scene's level
// entry (PlayController) and played by a ScriptedPlayer; once it ends, the
// results popup runs its sequence, the level is left, and its result is
// handed to the caller after the save the leave writes. The run stops at a
// lost level (the next one stays locked), after `maxLevels` levels, or at a
// failed entry (logged by the entry). Each battle draws from the engine's
// random reseeded from the seed and the quest id, so a run resumed from a
// saved progress plays what an unbroken run plays. Driven after each frame;
// main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "battle/flow/autoplay/ScriptedPlayer.h"
#include "config/enums/ProgressDifficulty.h"
#include "config/levels/Chapter.h"
#include "platform/engine/Handle.h"

namespace Ravik::UI
{
class PopupBattleResults;
}

namespace Ravik::Battle
{

class ChapterRun
{
  public:
    using Quest = Data::Chapter::Questline::QuestLevel;

    // A battle that has run this long in game seconds without an end is
    // left as unfinished: the run stops there.
    static constexpr double MaxBattleSeconds = 3600;
    // Frames the results popup and the leave are each given.
    static constexpr int32_t MaxLeaveFrames = 600;

    enum class Outcome
    {
        Won,
        Lost,
        Unfinished,
        NotEntered,
    };

    struct LevelResult
    {
        std::string questId;
        Outcome outcome = Outcome::NotEntered;
        double levelTime = 0;
        int32_t killed = 0;
        float experience = 0;
        // The rewards handed over, as "<source> <count>" joined by ", ".
        std::string rewards;
        // The next quest of the questline ("" after its last level) and
        // whether it is unlocked once the level is left.
        std::string next;
        bool nextUnlocked = false;
        int32_t drags = 0;
        int32_t skips = 0;
        // The equipment slots filled and the talent points spent at the entry.
        int32_t slotsEquipped = 0;
        int32_t talentPoints = 0;
        // Saving was unblocked and nothing was left to write once the level was left.
        bool saved = false;
    };

    ChapterRun(ProgressDifficulty difficulty, uint64_t seed, int32_t maxLevels,
               std::function<void(const LevelResult&)> onLevel);

    // After each frame of the runtime.
    void Frame();
    bool Done() const { return state == State::Done; }
    int32_t Played() const { return played; }
    int32_t Won() const { return won; }
    // The questline asked for is still locked after the lower ones were played.
    bool Locked() const { return locked; }

    // The next quest of the run by the progress; none when the run has
    // nothing left (or the difficulty stays locked: Locked()).
    const Quest* NextQuest();
    // What the hub's screens let a player do before a battle: decks filled,
    // an empty equipment slot given an unequipped item of its kind, talent
    // points bought with the gold held while the unlocked talents can take
    // them, and the points left spent one at a time over those talents in order.
    static void PrepareAsPlayer();

  private:
    enum class State
    {
        Idle,
        Entering,
        Playing,
        Results,
        Leaving,
        Done,
    };

    void Enter(const Quest& quest);
    void Finish(Outcome outcome);
    void Left();

    ProgressDifficulty difficulty;
    uint64_t seed;
    int32_t maxLevels;
    std::function<void(const LevelResult&)> onLevel;
    State state = State::Idle;
    const Quest* quest = nullptr;
    LevelResult result;
    ScriptedPlayer player;
    Engine::Handle<UI::PopupBattleResults> results;
    int32_t waited = 0;
    int32_t played = 0;
    int32_t won = 0;
    bool locked = false;
};

// The outcome's word in the chapter lines.
const char* OutcomeText(ChapterRun::Outcome outcome);

} // namespace Ravik::Battle
