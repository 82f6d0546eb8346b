/*
 * Drags the tutorial's target card to the spot its hand points at whenever the script waits for a
 * lesson. One gesture runs over several frames through step: press, moves, release, then a wait
 * for the cast. The script stays the source of truth for which lessons are done.
 */
#include "battle/flow/autoplay/TutorialLessonPlayer.h"

#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/tutorial/BattleTutorialController.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/PointerInput.h"

namespace Ravik::Battle
{

namespace
{
using Tutorial = BattleTutorialController;

// The lesson a script state holds time for; false in any other state.
bool LessonWaiting(int32_t state, Tutorial::Lesson& lesson)
{
    // The numbers must match the states of BattleTutorialController. In other states lesson is
    // left untouched.
    switch (state)
    {
    case 5: lesson = Tutorial::Lesson::Boulder; return true;
    case 8: lesson = Tutorial::Lesson::Meteor; return true;
    case 11: lesson = Tutorial::Lesson::Frenzy; return true;
    case 16: lesson = Tutorial::Lesson::Lightning; return true;
    default: return false;
    }
}
} // namespace

void TutorialLessonPlayer::Frame()
{
    const Engine::Runtime* runtime = Engine::Runtime::Current();
    if (const Tutorial* script = runtime ? runtime->FindComponentOfType<Tutorial>(true) : nullptr) Frame(*script);
}

void TutorialLessonPlayer::Frame(const BattleTutorialController& tutorial)
{
    const Tutorial* script = &tutorial;
    if (!script->Enabled()) return;
    ran = true;
    // Recounted from the script each frame, so it cannot drift from the casts.
    played = 0;
    for (size_t i = 0; i < Tutorial::LessonCount; ++i)
        played += script->Casted(Tutorial::Lesson(i));
    Tutorial::Lesson lesson{};
    // LessonWaiting has to run first, because it fills the lesson that Casted is asked about.
    const bool waiting = LessonWaiting(script->State(), lesson) && !script->Casted(lesson);
    if (step < 0)
    {
        const SkillCardItem* card = script->targetCard.Get();
        // HandEndScreenPoint comes last because it writes the drag's end point.
        if (!waiting || !card || !card->AcceptsTouches() || !card->Root() || !script->HandEndScreenPoint(to)) return;
        from = Tutorial::ScreenCentre(*card->Root());
        Engine::PointerInput::Press(from);
        step = 1;
        return;
    }
    if (step <= Moves)
    {
        Engine::PointerInput::Move(from + (to - from) * (static_cast<float>(step) / static_cast<float>(Moves)));
        ++step;
        return;
    }
    if (step == Moves + 1)
    {
        Engine::PointerInput::Release(to);
        // Moves on to the waiting step, where a release that did not cast is retried after
        // CastFrames.
        ++step;
        waited = 0;
        return;
    }
    // Released: the next lesson, or this one again when the release did not cast.
    if (!waiting || ++waited >= CastFrames) step = -1;
}

} // namespace Ravik::Battle
