/*
 * Checks what the static service access points do with and without an implementation behind them.
 * With none installed, a call logs one error naming the service and method, then returns null, 0
 * or false. While the scoped fakes live, the same Instance() calls reach them, and leaving their
 * block brings the logging fallback back.
 */
#include <gtest/gtest.h>

#include "config/fakes/FakeServices.h"
#include "platform/Log.h"

using namespace Ravik::Testing;

TEST(Services, WithoutAnImplementationCallsLogAndAnswerNothing)
{
    Engine::LogCapture log;
    BattleCore::BattleMonster unit;
    EXPECT_EQ(Data::BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, nullptr, &unit), nullptr);
    EXPECT_EQ(Data::BattleServices::Instance().HPMax(unit), 0);
    EXPECT_EQ(Data::ProgressServices::Instance().GenerateGoldItem(5), nullptr);
    EXPECT_FALSE(Data::ProgressServices::Instance().HasLocalProgress());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{
                  "BattleServices.BattleEffectGenerationForSkill() called with no battle services installed!",
                  "BattleServices.HPMax() called with no battle services installed!",
                  "ProgressServices.GenerateGoldItem() called with no progress services installed!",
                  "ProgressServices.HasLocalProgress() called with no progress services installed!"}));
}

TEST(Services, AnInstalledImplementationAnswersUntilRemoved)
{
    BattleCore::BattleMonster unit{"player", 120, 30, 0, 0};
    {
        ScopedBattleServices battle;
        ScopedProgressServices progress;
        progress->hasLocalProgress = true;
        EXPECT_EQ(Data::BattleServices::Instance().HPMax(unit), 120);
        EXPECT_TRUE(Data::ProgressServices::Instance().HasLocalProgress());
        auto effect = Data::BattleServices::Instance().BattleEffectGenerationForSkill(nullptr, nullptr, &unit);
        ASSERT_NE(effect, nullptr);
        Data::BattleServices::Instance().PutOn(*effect, unit, 0);
        // HPMax ran on the fake as well, yet it is absent here: the exact comparison also pins
        // that this query is not recorded.
        EXPECT_EQ(battle->calls, (std::vector<std::string>{"BattleEffectGenerationForSkill(player)", "PutOn(player, 0)"}));
    }
    // Capturing starts after the fakes are gone, so the single entry comes from the HPMax call
    // below.
    Engine::LogCapture log;
    EXPECT_EQ(Data::BattleServices::Instance().HPMax(unit), 0);
    EXPECT_EQ(log.Entries().size(), 1u);
}
