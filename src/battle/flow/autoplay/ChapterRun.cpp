/*
 * Plays quests one after another as a state machine that Frame advances. Idle picks a quest from
 * the progress, Entering waits for the battle, Playing hands each frame to the scripted player,
 * Results waits for the popup, and Leaving waits until the quest is gone. The result is filled in
 * three stages: Enter notes the preparation, Finish copies the battle's figures while the battle
 * still exists, and Left adds what can be read after the leave and reports it. No position is
 * stored between levels, because the progress itself tells which quest comes next.
 */
#include "battle/flow/autoplay/ChapterRun.h"


#include <vector>

#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "config/Configuration.h"
#include "config/EquipmentHelpers.h"
#include "config/Item.h"
#include "config/RootSettings.h"
#include "platform/Random.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

namespace
{

// Looked up again at each use instead of being stored, because the battle comes and goes under the
// run. Null without a play controller or without a battle.
LevelPlayController* Battle()
{
    const PlayController* play = PlayController::self();
    return play ? play->levelPlayController() : nullptr;
}

// A battle's draws depend on the seed and the level only, never on what ran before in the process.
uint64_t LevelSeed(uint64_t seed, const std::string& questId)
{
    // This is the 64-bit FNV-1a hash. The arithmetic is unsigned, so overflow wraps by definition,
    // and reading the id as unsigned char keeps bytes above 127 from being sign-extended.
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : questId)
        hash = (hash ^ c) * 1099511628211ull;
    return seed ^ hash;
}

std::string RewardsText(const std::vector<LevelPlayController::ItemPtr>& rewards)
{
    // The separator depends on the text so far, not on the index, so a null first item leaves no
    // leading comma. Items A and B with counts 3 and 1 give "A 3, B 1".
    std::string text;
    for (const auto& item : rewards)
    {
        if (!item) continue;
        const auto source = Progress::Items::Source(*item);
        text += (text.empty() ? "" : ", ") + (source ? ToText(source->type) : item->ItemID()) + " " +
                std::to_string(item->Count());
    }
    return text;
}

// The quest id the progress and the host name a quest level by ("C01D01L01").
std::string QuestId(const ChapterRun::Quest& level)
{
    // Falls back to the level's own id when there is no configuration or it maps no quest id to
    // the level.
    const auto configuration = RootSettings::Configuration();
    const auto id = configuration ? configuration->quests.GetIDByLevelID(level.id) : std::nullopt;
    return id ? *id : level.id;
}

} // namespace

const char* OutcomeText(ChapterRun::Outcome outcome)
{
    switch (outcome)
    {
    case ChapterRun::Outcome::Won: return "won";
    case ChapterRun::Outcome::Lost: return "lost";
    case ChapterRun::Outcome::Unfinished: return "unfinished";
    default: return "not entered";
    }
}

// A negative maxLevels means no limit. The cap is tested when a level has been left, not before
// one is entered.
ChapterRun::ChapterRun(ProgressDifficulty difficulty, uint64_t seed, int32_t maxLevels,
                       std::function<void(const LevelResult&)> onLevel)
    : difficulty(difficulty), seed(seed), maxLevels(maxLevels), onLevel(std::move(onLevel))
{
}

const ChapterRun::Quest* ChapterRun::NextQuest()
{
    // Cleared first, so that the early returns below do not report a lock left from an earlier
    // call.
    locked = false;
    const auto configuration = RootSettings::Configuration();
    if (!configuration || configuration->quests.questline.empty()) return nullptr;
    const auto& chapter = configuration->quests.questline.front().Get();
    if (!chapter) return nullptr;
    for (const auto& line : chapter->questlines)
    {
        if (line.difficulty > difficulty) continue;
        // Lower questlines drop out as soon as the difficulty asked for is unlocked, even with
        // levels in them still to be completed.
        if (line.difficulty < difficulty && Progress::Quests::IsDifficultyUnlocked(difficulty)) continue;
        // The pointer returned refers to the element inside the configuration. Left later finds
        // the quest by comparing this address, so the content must stay loaded and in place until
        // then.
        for (const Quest& level : line.quests)
            if (!Progress::Quests::IsLevelCompleted(level.id)) return &level;
    }
    locked = !Progress::Quests::IsDifficultyUnlocked(difficulty);
    return nullptr;
}

void ChapterRun::PrepareAsPlayer()
{
    Progress::Skills::AutoFillDecks();
    for (const Data::EquipmentSlot slot : Data::EquipmentSlotHelper::Values())
    {
        if (Progress::Items::GetItemInSlot(slot)) continue;
        std::vector<Progress::Items::ItemPtr> free;
        // Fetched again for each slot, because an item equipped in the previous slot must not be
        // offered to the next one of the same kind.
        Progress::Items::GetInventoryNonEquipedItems(free);
        for (const auto& item : free)
        {
            const auto source = item ? Progress::Items::Source(*item) : nullptr;
            // Tokens still to be identified are no equipment yet.
            if (!source || source->type != Data::ItemType::Equipment ||
                source->equipmentType != Data::EquipmentSlotHelper::EquipType(slot))
                continue;
            bool equipped = false;
            // The first item that fits is taken, with no comparison between candidates. The flag
            // is not read here; Enter counts the filled slots afterwards.
            Progress::Items::SetItemInSlot(slot, item->Id(), equipped);
            break;
        }
    }
    using Talents = Progress::Talents;
    // A talent takes points while it is unlocked and below its top level.
    const auto open = [](const Talents::Talent* talent)
    { return talent && talent->level < talent->MaxLevel() && Progress::Unlocks::IsTalentUnlocked(talent->id); };
    // Points are bought with the gold held, as many as the open talents can
    // take (a free point would otherwise be bought forever).
    int32_t room = 0;
    // Adds up the levels still missing. Open talents at 2 of 5 and 4 of 5 give 3 + 1 = 4, so with
    // one point in hand at most three are bought.
    for (int32_t i = 0; i < Talents::TalentsCount(); ++i)
        if (const Talents::Talent* talent = Talents::GetTalentAtIndex(i); open(talent))
            room += talent->MaxLevel() - talent->level;
    while (Talents::TalentPointsLeft() < room && Talents::HasMoneyForNextTalentPoint())
    {
        const int32_t before = Talents::TalentPointsLeft();
        Talents::TalentBuyPoint();
        // A purchase that leaves the point count unchanged would repeat without end.
        if (Talents::TalentPointsLeft() == before) break;
    }
    // Each pass offers one point to every open talent in turn while points last, so three points
    // over two open talents go first, second, first. A pass that raises no level ends the loop,
    // even with points left.
    for (bool spent = true; spent && Talents::TalentPointsLeft() > 0;)
    {
        spent = false;
        for (int32_t i = 0; i < Talents::TalentsCount() && Talents::TalentPointsLeft() > 0; ++i)
        {
            const Talents::Talent* talent = Talents::GetTalentAtIndex(i);
            if (!open(talent)) continue;
            // The level is compared through the same pointer before and after the call, so the
            // loop relies on the talent being updated in place.
            const int32_t before = talent->level;
            Talents::TalentAddPoints(talent->id, 1);
            spent = spent || talent->level > before;
        }
    }
}

void ChapterRun::Enter(const Quest& level)
{
    quest = &level;
    result = LevelResult{};
    result.questId = QuestId(level);
    // A new player per battle: the old one looks up its scene components once and would keep the
    // handles and counts of the previous battle.
    player = ScriptedPlayer{};
    PrepareAsPlayer();
    // Counted after the preparation, so the figure includes what was just equipped. Each
    // comparison adds 0 or 1.
    for (const Data::EquipmentSlot slot : Data::EquipmentSlotHelper::Values())
        result.slotsEquipped += Progress::Items::GetItemInSlot(slot) != nullptr;
    result.talentPoints = Progress::Talents::TalentPointsUsed();
    // The first-HP-loss panel would hold the battle until a player dismissed it.
    Progress::Tutorial::SetFinished(TutorialStep::HPDamageTutorial);
    // Seeded after the preparation and right before the start, so draws made while equipping or
    // buying cannot shift those of the battle.
    Engine::Random::InitState(LevelSeed(seed, result.questId));
    state = State::Entering;
    waited = 0;
    // The controller is not tested here; Frame checks it before calling Enter.
    PlayController::self()->QuestStart(level);
}

void ChapterRun::Finish(Outcome outcome)
{
    result.outcome = outcome;
    result.drags = player.Drags();
    result.skips = player.Skips();
    // Must run before the battle is quit, since the figures come from the live objects. For a
    // failed entry they keep their defaults, so a battle still around is not mistaken for this
    // one.
    if (const LevelPlayController* battle = Battle(); battle && outcome != Outcome::NotEntered)
    {
        const LevelWaveController* waves = battle->Waves();
        result.levelTime = waves ? waves->LevelTime() : 0;
        result.killed = waves ? waves->Killed() : 0;
        result.experience = battle->exprience;
        // An unfinished battle lists no rewards.
        if (battle->completed) result.rewards = RewardsText(battle->rewards);
    }
    state = State::Leaving;
    waited = 0;
}

void ChapterRun::Left()
{
    // The questline is found by reading the quest id back into its indices. If that fails the
    // pointer is null and the result names no next quest.
    const auto& line = [&]() -> const Data::Chapter::Questline* {
        int32_t c = -1, d = -1, l = -1;
        const auto configuration = RootSettings::Configuration();
        if (!configuration || !PlayController::ReadQuestId(result.questId, c, d, l)) return nullptr;
        const auto& chapter = configuration->quests.questline.at(size_t(c)).Get();
        return chapter ? chapter->GetQuestlineByDifficutly(ProgressDifficulty(d)) : nullptr;
    }();
    // The bound is i + 1 < size because size - 1 would wrap around on an empty list. The last
    // level matches nothing, which leaves next empty.
    if (line)
        for (size_t i = 0; i + 1 < line->quests.size(); ++i)
            if (&line->quests[i] == quest)
            {
                result.next = QuestId(line->quests[i + 1]);
                result.nextUnlocked = Progress::Quests::IsLevelUnlocked(line->quests[i + 1].id);
            }
    result.saved = !Progress::BlockSaving();
    // Counted before the callback, so Played() and Won() called from it include this level, while
    // Done() is still false there.
    ++played;
    won += result.outcome == Outcome::Won;
    if (onLevel) onLevel(result);
    // With maxLevels 3 the third win ends the run; with -1 it goes on until a level is not won or
    // NextQuest finds none.
    state = result.outcome != Outcome::Won || (maxLevels >= 0 && played >= maxLevels) ? State::Done : State::Idle;
}

void ChapterRun::Frame()
{
    switch (state)
    {
    case State::Idle:
    {
        const Quest* next = NextQuest();
        if (next && PlayController::self())
            Enter(*next);
        else
            state = State::Done;
        return;
    }
    case State::Entering:
    {
        const PlayController* play = PlayController::self();
        if (play && play->LastEntryFailure() != PlayController::EntryFailure::None)
        {
            Finish(Outcome::NotEntered);
            return;
        }
        const LevelPlayController* battle = Battle();
        // Waves() is required here because the Playing state uses it without a test.
        if (battle && battle->started && battle->Waves()) state = State::Playing;
        return;
    }
    case State::Playing:
    {
        LevelPlayController* battle = Battle();
        if (!battle)
        {
            Finish(Outcome::Unfinished);
            return;
        }
        if (battle->completed)
        {
            results = UI::PopupBattleResults::self();
            state = State::Results;
            waited = 0;
            return;
        }
        // Finish comes before the pause and the quit, so that it reads the battle's figures while
        // they still exist.
        if (battle->Waves()->Time() >= MaxBattleSeconds)
        {
            Finish(Outcome::Unfinished);
            // Left as the pause menu leaves it, so saving is unblocked again.
            if (!battle->paused) battle->LevelPause();
            PlayController::self()->QuestQuit({});
            return;
        }
        player.Frame();
        return;
    }
    case State::Results:
    {
        // The popup's sequence hands the rewards over (the skip gold among them) before it gives input back.
        UI::PopupBattleResults* popup = results.Get();
        // The counter advances while the popup holds input: 599 frames wait, the 600th goes on
        // regardless. A popup that is gone is not waited for.
        if (popup && popup->HoldingInput() && ++waited < MaxLeaveFrames) return;
        const LevelPlayController* battle = Battle();
        // The victory flag is read before the quit button is pressed, because that press starts
        // the leave. A battle already gone counts as lost.
        Finish(battle && battle->victory ? Outcome::Won : Outcome::Lost);
        if (popup) popup->ButtonClick_Quit();
        return;
    }
    case State::Leaving:
        // Normally ends when no quest level is set any more; the frame limit keeps a leave that
        // does not complete from holding up the run.
        if (!PlayController::QuestLevel() || ++waited >= MaxLeaveFrames) Left();
        return;
    case State::Done: return;
    }
}

} // namespace Ravik::Battle
