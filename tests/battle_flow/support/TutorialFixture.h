#pragma once
// The battle tutorial's world: the flow's world of a new player whose battle
// tutorial is unfinished, with the script's state watched frame by frame (the
// real time at which each state was first seen) and its lessons played as a
// player plays them: the lesson's card dragged onto the point the hand shows.

#include <gtest/gtest.h>

#include <map>

#include "battle/clock/TimeManager.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/hud/UiRelays.h"
#include "battle/flow/tutorial/BattleTutorialController.h"
#include "battle_flow/support/CardDrag.h"
#include "battle_flow/support/FlowFixture.h"
#include "platform/engine/Time.h"

namespace FlowTest
{

struct TutorialFixture : FlowFixture
{
    using Tutorial = Ravik::Battle::BattleTutorialController;
    using Lesson = Tutorial::Lesson;

    // The real time each script state was first seen at.
    std::map<int32_t, double> seen;

    void SetUp() override
    {
        FlowFixture::SetUp();
        Ravik::Progress::Tutorial::Clear(Ravik::TutorialStep::BattleTutorial);
        Frame();
        log.Clear();
    }

    static Tutorial* Script()
    {
        return Engine::Runtime::Current()->FindComponentOfType<Tutorial>(true);
    }
    // One frame, noting the state the script is in after it.
    void Watch(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            if (const Tutorial* script = Script()) seen.emplace(script->State(), Engine::Time::RealtimeSinceStartup());
        }
    }
    bool UntilState(int32_t state, int limit = 6000)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (const Tutorial* script = Script(); script && script->State() >= state) return script->State() == state;
            Watch();
        }
        return false;
    }
    // Enters the first level as the hub does and steps until the script has started it.
    LevelPlayController* EnterFirstLevel()
    {
        seen.clear();
        const auto* quest = Quest("C01D01L01");
        if (!quest) return nullptr;
        play->QuestStart(*quest);
        for (int i = 0; i < 1200 && !Started(); ++i)
            Watch();
        EXPECT_TRUE(Started()) << "the tutorial did not start the level";
        return Battle();
    }

    // Where the hand points.
    static Engine::Vector2 HandPoint()
    {
        Engine::Vector2 screen;
        EXPECT_TRUE(Script()->HandEndScreenPoint(screen)) << "the hand does not move";
        return screen;
    }
    static float Alpha(const Engine::Handle<Engine::CanvasGroup>& group) { return group ? group->Alpha() : -1.0f; }

    // Waits until the lesson has frozen time, then drags its card onto the
    // hand's point; whether the lesson ended with the cast.
    bool PlayLesson(Lesson lesson, int32_t frozenState)
    {
        if (!UntilState(frozenState)) return false;
        Ravik::Battle::SkillCardItem* card = Script()->targetCard.Get();
        if (!card) return false;
        CardDrag::DragCard(*card, HandPoint());
        Watch(2);
        return Script()->Casted(lesson);
    }
};

} // namespace FlowTest
