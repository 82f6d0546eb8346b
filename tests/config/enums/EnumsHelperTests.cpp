/*
 * Checks the mappings from difficulties, chests, loot boxes and tokens to their related enum
 * values, and the answers for input outside them. A LogCapture covers each test from its start, so
 * the first can show that valid input logs nothing and the second can compare all errors in call
 * order.
 */
#include "config/enums/EnumsHelper.h"

#include <gtest/gtest.h>

#include "platform/Log.h"

using namespace Ravik;
using Data::ItemType;
using Data::UnlockFeature;

TEST(EnumsHelper, MapsEachDifficultyAndKind)
{
    Engine::LogCapture log;
    EXPECT_EQ(EnumsHelper::Array(),
              (std::vector{ProgressDifficulty::Normal, ProgressDifficulty::Nightmare, ProgressDifficulty::Hell}));

    EXPECT_EQ(EnumsHelper::ToToken(ProgressDifficulty::Nightmare), NonConsumableType::ProgressNightmareToken);
    EXPECT_EQ(EnumsHelper::ToDifficulty(NonConsumableType::ProgressHellToken), ProgressDifficulty::Hell);
    EXPECT_EQ(EnumsHelper::Key(TreasureChestType::TypeC), ItemType::TreasureKeyC);
    // The number is pinned beside the name, since a renumbered ItemType would still pass the
    // comparison above.
    EXPECT_EQ(int(EnumsHelper::Key(TreasureChestType::TypeC)), 62);
    EXPECT_EQ(EnumsHelper::ToItemType(LootBoxType::TypeB), ItemType::LootBoxB);
    EXPECT_EQ(int(EnumsHelper::ToItemType(LootBoxType::TypeB)), 41);
    EXPECT_EQ(EnumsHelper::ToDailyTask(ProgressDifficulty::Hell), PlayerTaskType::PlayHellQuest);
    // The two enums use different words, Hell and Extreme, so this mapping cannot be derived from
    // the names.
    EXPECT_EQ(EnumsHelper::ToFeature(ProgressDifficulty::Hell), UnlockFeature::ProgressRewardsExtreme);
    EXPECT_EQ(int(EnumsHelper::ToFeature(ProgressDifficulty::Hell)), 6);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(EnumsHelper, ValuesOutsideTheMappingLogAndAnswerTheFallback)
{
    Engine::LogCapture log;
    // BattlePassToken is a named token that belongs to no difficulty, so the message shows its
    // name.
    EXPECT_EQ(EnumsHelper::ToDifficulty(NonConsumableType::BattlePassToken), ProgressDifficulty::Normal);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Unimplemented[BattlePassToken]!"));

    // 7 names no difficulty, so the messages show the number.
    const auto badDifficulty = static_cast<ProgressDifficulty>(7);
    EXPECT_EQ(EnumsHelper::ToToken(badDifficulty), NonConsumableType::ProgressNormalToken);
    // The fallbacks differ by function: None for a task here, but a real feature, token or item in
    // the others.
    EXPECT_EQ(EnumsHelper::ToDailyTask(badDifficulty), PlayerTaskType::None);
    EXPECT_EQ(EnumsHelper::ToFeature(badDifficulty), UnlockFeature::DailyRewards);
    EXPECT_EQ(EnumsHelper::Key(static_cast<TreasureChestType>(3)), ItemType::TreasureKeyA);
    EXPECT_EQ(EnumsHelper::ToItemType(static_cast<LootBoxType>(-1)), ItemType::LootBoxA);

    // The order follows the calls: ToDifficulty, ToToken, ToDailyTask, ToFeature, Key. The last
    // two word their messages in their own way.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"Unimplemented[BattlePassToken]!", "Unimplemented[7]!", "Unimplemented[7]!",
                                        "ProgressDifficulty.ToFeature(7) NOT found!", "Unimplemented Key(3)"}));
    // The loot-box fallback is only a notice.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Message), (std::vector<std::string>{"Unimplemented TimedChestType[-1]"}));
}
