#pragma once
// What the drop tables and economy settings call of player progress: gold-token
// conversion, the idle chest's numbers, unlock and skill queries, and the
// stacking of reward lists. Player progress implements this interface and
// installs it at start-up; the configuration depends only on the owned-item
// record, never on the rest of progress. Until an implementation is installed,
// every call logs an error and answers nothing / false / 0.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/enums/UnlockTargetType.h"
#include "progress/items/Item.h"

namespace Data
{

class ProgressServices
{
public:
    using Item = Ravik::ProgressItems::Item;
    using ItemPtr = std::shared_ptr<Item>;

    virtual ~ProgressServices() = default;

    // The installed implementation (a logging stand-in when none is installed).
    static ProgressServices& Instance();
    // Installs an implementation; none restores the stand-in.
    static void SetInstance(std::shared_ptr<ProgressServices> services);

    // Progress.Items: a gold item for a gold-token item (none, after progress's
    // error, for no item or another type); a new gold item of that count.
    virtual ItemPtr ConvertGoldTokenToGoldItem(const Item* item, float countAmplifier) = 0;
    virtual ItemPtr GenerateGoldItem(int32_t count) = 0;
    // Progress.AFKRewards.
    virtual int32_t CalculateGoldForTime(int32_t seconds) = 0;
    virtual int32_t AFKRewardsLevel() = 0;
    virtual int32_t CurrentGoldPerMinute() = 0;
    // Progress.HasLocalProgress: a local save document exists.
    virtual bool HasLocalProgress() = 0;
    // Progress.Unlocks.IsUnlocked; Progress.Skills.IsSkillUnlocked and IsMaxLevel.
    virtual bool IsUnlocked(UnlockTargetType type, std::string_view value) = 0;
    virtual bool IsSkillUnlocked(std::string_view skillId) = 0;
    virtual bool IsSkillMaxLevel(std::string_view skillId) = 0;
    // ProgressUtils.Stack: merges like stackable items of the list in place.
    virtual void Stack(std::vector<ItemPtr>& items) = 0;
};

} // namespace Data
