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

    // The screen point a rectangle's centre shows, through its canvas's camera.
    static Engine::Vector2 ScreenPoint(const Engine::RectTransform& rect)
    {
        Engine::Vector3 corners[4];
        rect.GetWorldCorners(corners);
        const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        const Engine::Canvas* canvas = rect.GetObject()->GetComponentInParent<Engine::Canvas>(true);
        const Engine::Camera* camera = canvas ? canvas->EventCamera() : nullptr;
        const Engine::Vector3 screen = camera ? camera->WorldToScreenPoint(centre) : centre;
        return Engine::Vector2(screen.x, screen.y);
    }
    // Where the hand points: its mover's end, once the mover has placed it.
    static Engine::Vector2 HandPoint()
    {
        const auto* mover = Script()->handDynamicRect.Get();
        return ScreenPoint(*Engine::RectTransform::Of(mover->GetObject()));
    }
    static float Alpha(const Engine::Handle<Engine::CanvasGroup>& group) { return group ? group->Alpha() : -1.0f; }

    // Waits until the lesson has frozen time, then drags its card onto the
    // hand's point; whether the lesson ended with the cast.
    bool PlayLesson(Lesson lesson, int32_t frozenState)
    {
        if (!UntilState(frozenState)) return false;
        Watch(); // the mover places the hand
        Ravik::Battle::SkillCardItem* card = Script()->targetCard.Get();
        if (!card) return false;
        CardDrag::DragCard(*card, HandPoint());
        Watch(2);
        return Script()->Casted(lesson);
    }
};

} // namespace FlowTest
