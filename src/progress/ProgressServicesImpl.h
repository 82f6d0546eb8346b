#pragma once
// What the configuration asks of player progress, answered by the save
// document: whether a local save exists, gold items and gold tokens, the idle
// chest's rate, the stacking rule of reward lists, and the unlock and skill
// questions the drop tables ask before offering skill cards.

#include "config/services/ProgressServices.h"

namespace Ravik
{

class ProgressServicesImpl final : public Data::ProgressServices
{
  public:
    // Installs one as the configuration's progress services.
    static void Install();

    ItemPtr ConvertGoldTokenToGoldItem(const Item* item, float countAmplifier) override;
    ItemPtr GenerateGoldItem(int32_t count) override;
    int32_t CalculateGoldForTime(int32_t seconds) override;
    int32_t AFKRewardsLevel() override;
    int32_t CurrentGoldPerMinute() override;
    bool HasLocalProgress() override;
    bool IsUnlocked(Data::UnlockTargetType type, std::string_view value) override;
    bool IsSkillUnlocked(std::string_view skillId) override;
    bool IsSkillMaxLevel(std::string_view skillId) override;
    void Stack(std::vector<ItemPtr>& items) override;
};

} // namespace Ravik
