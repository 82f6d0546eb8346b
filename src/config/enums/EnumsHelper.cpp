/*
 * Maps one enumeration value to its partner in another by relying on the fixed numbers of both.
 * Most conversions first check that the value is a known one, then cast it or add it to the first
 * number of a consecutive block; token to difficulty lists its pairs instead. An unknown value is
 * logged and answered with a fallback, so the caller gets no separate sign of failure. No state is
 * kept, so calls may come in any order.
 */
#include "config/enums/EnumsHelper.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{
// An enum class over int32_t can hold any number, not just the named ones. Without this test a
// difficulty of 7 would be cast to a value the target enumeration does not name.
bool IsDifficulty(ProgressDifficulty d)
{
    return d == ProgressDifficulty::Normal || d == ProgressDifficulty::Nightmare || d == ProgressDifficulty::Hell;
}

int32_t Number(auto value) { return static_cast<int32_t>(value); }
} // namespace

const std::vector<ProgressDifficulty>& EnumsHelper::Array()
{
    return EnumValues<ProgressDifficulty>();
}

NonConsumableType EnumsHelper::ToToken(ProgressDifficulty difficulty)
{
    // The bare cast holds only while both enumerations number the three difficulties alike: Hell =
    // 2 becomes ProgressHellToken = 2.
    if (IsDifficulty(difficulty))
        return static_cast<NonConsumableType>(Number(difficulty));
    Engine::Log::Error(Engine::Format(UnimplementedText, difficulty));
    return NonConsumableType::ProgressNormalToken;
}

ProgressDifficulty EnumsHelper::ToDifficulty(NonConsumableType token)
{
    switch (token)
    {
    case NonConsumableType::ProgressNormalToken: return ProgressDifficulty::Normal;
    case NonConsumableType::ProgressNightmareToken: return ProgressDifficulty::Nightmare;
    case NonConsumableType::ProgressHellToken: return ProgressDifficulty::Hell;
    // BattlePassToken (10) belongs to no difficulty, so it ends in the error too.
    default: break;
    }
    Engine::Log::Error(Engine::Format(UnimplementedText, token));
    return ProgressDifficulty::Normal;
}

Data::ItemType EnumsHelper::Key(TreasureChestType type)
{
    switch (type)
    {
    case TreasureChestType::TypeA:
    case TreasureChestType::TypeB:
    case TreasureChestType::TypeC:
        // TypeC = 2 gives 60 + 2 = 62, TreasureKeyC. The three keys must stay consecutive and in
        // chest order.
        return static_cast<Data::ItemType>(Number(Data::ItemType::TreasureKeyA) + Number(type));
    default: break;
    }
    Engine::Log::Error(Engine::Format(UnimplementedKeyText, type));
    return Data::ItemType::TreasureKeyA;
}

Data::ItemType EnumsHelper::ToItemType(LootBoxType type)
{
    switch (type)
    {
    case LootBoxType::TypeA:
    case LootBoxType::TypeB:
    case LootBoxType::TypeC:
        // TypeB = 1 gives 40 + 1 = 41, LootBoxB, under the same rule of consecutive numbers.
        return static_cast<Data::ItemType>(Number(Data::ItemType::LootBoxA) + Number(type));
    default: break;
    }
    Engine::Log::Message(Engine::Format(UnimplementedTimedChestText, type));
    return Data::ItemType::LootBoxA;
}

PlayerTaskType EnumsHelper::ToDailyTask(ProgressDifficulty difficulty)
{
    // Hell = 2 gives 1 + 2 = 3, PlayHellQuest.
    if (IsDifficulty(difficulty))
        return static_cast<PlayerTaskType>(Number(PlayerTaskType::PlayNormalQuest) + Number(difficulty));
    Engine::Log::Error(Engine::Format(UnimplementedText, difficulty));
    return PlayerTaskType::None;
}

Data::UnlockFeature EnumsHelper::ToFeature(ProgressDifficulty difficulty)
{
    // The names differ between the two enumerations but the order agrees: Nightmare = 1 gives 4 +
    // 1 = 5, ProgressRewardsHard.
    if (IsDifficulty(difficulty))
        return static_cast<Data::UnlockFeature>(Number(Data::UnlockFeature::ProgressRewardsNormal) + Number(difficulty));
    // The fallback is a real feature, so only this log line tells it from a genuine answer.
    Engine::Log::Error(Engine::Format(FeatureNotFoundText, difficulty));
    return Data::UnlockFeature::DailyRewards;
}

} // namespace Ravik
