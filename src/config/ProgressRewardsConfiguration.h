#pragma once
// The reward tracks that run beside the campaign: for each difficulty its
// reward lists in configured order, one list per set of chapters, each entry
// with a free and a paid item. Within a difficulty the entries are numbered
// from 0 across its lists (the running index); running index k pairs with the
// difficulty's level at running index k. Lookups beyond the configured entries
// log their error and answer none / -1.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "config/RecordRef.h"
#include "config/enums/ProgressDifficulty.h"
#include "foundation/json/Record.h"
#include "platform/math/Color.h"
#include "progress/items/Item.h"

namespace Data
{
class Configuration;
class DropEntity;
} // namespace Data

namespace Ravik
{

class ProgressRewardsConfiguration
{
  public:
    using SpriteRef = Kelvo::AssetSystem::SpriteRef;
    using DropEntityRef = Data::RecordRef<Data::DropEntity>;
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    // Whether the quest level with that level id is completed (the player's
    // progress answers it).
    using LevelCompleted = std::function<bool(std::string_view levelId)>;

    static constexpr const char* ChaptersLabelKey = "progress_rewards_chapters";
    static constexpr const char* FindListByItemIndexText = "ProgressRewardsConfiguration.FindListByItemIndex({0}, {1})";
    static constexpr const char* SetIndexNotFoundText =
        "ProgressRewardsConfiguration.GetSetIndexByRewardIndex({0}) NOT found!";
    static constexpr const char* RewardItemText = "ProgressRewardsConfiguration.GetProgressRewardItem({0}, {1}, {2})";
    static constexpr const char* LastReachedListText = "ProgressRewardsConfiguration.GetLastReachedList({0}) NOT found!";

    class ProgressRewards
    {
      public:
        // Carried by the content; the claims give the items.
        DropEntityRef dropFree;
        DropEntityRef dropPaid;
        ProgressItems::ItemU itemFree;
        ProgressItems::ItemU itemPaid;

        KELVO_RECORD(ProgressRewards, KELVO_FIELD(dropFree), KELVO_FIELD(dropPaid), KELVO_FIELD(itemFree),
                     KELVO_FIELD(itemPaid))
    };

    class ProgressRewardsList
    {
      public:
        std::string id;
        ProgressDifficulty difficulty = ProgressDifficulty::Normal;
        // The set of chapters, from 0.
        int32_t setIndex = 0;
        // Localisation keys.
        std::string title;
        std::string description;
        std::string description2;
        Engine::Color redColor;
        SpriteRef redSprite;
        SpriteRef spriteHeader;
        SpriteRef spriteStar;
        SpriteRef spritePurchased;
        std::string tag;
        DropEntityRef defaultDropFree;
        DropEntityRef defaultDropPaid;
        std::vector<ProgressRewards> items;

        std::string Title() const;
        std::string Description() const;
        std::string Description2() const;

        KELVO_RECORD(ProgressRewardsList, KELVO_FIELD(id), KELVO_FIELD(difficulty), KELVO_FIELD(setIndex),
                     KELVO_FIELD(title), KELVO_FIELD(description), KELVO_FIELD(description2),
                     KELVO_FIELD(redColor), KELVO_FIELD(redSprite), KELVO_FIELD(spriteHeader),
                     KELVO_FIELD(spriteStar), KELVO_FIELD(spritePurchased), KELVO_FIELD(tag),
                     KELVO_FIELD(defaultDropFree), KELVO_FIELD(defaultDropPaid), KELVO_FIELD(items))
    };

    // Chapters per set: where the popup labels set boundaries, and which
    // chapter opens a set.
    int32_t chaptersPerSet = 5;
    std::vector<ProgressRewardsList> rewardsPerDifficulty;

    int32_t ChaptersPerSet() const { return chaptersPerSet; }
    // Lists whose difficulty is Normal.
    int32_t SetsCount() const;
    // Every list of the difficulty in configured order (pointers into this record).
    std::vector<const ProgressRewardsList*> FindAllByDifficulty(ProgressDifficulty difficulty) const;
    // Entries of all lists of the difficulty.
    int32_t EntriesCount(ProgressDifficulty difficulty) const;
    const ProgressRewardsList* GetFirst(ProgressDifficulty difficulty) const;
    // The list of the difficulty holding that running index; none, after an error.
    const ProgressRewardsList* FindListByItemIndex(ProgressDifficulty difficulty, int32_t index) const;
    // The position in rewardsPerDifficulty of the Normal list holding Normal
    // running index `index`; -1 after an error.
    int32_t GetSetIndexByRewardIndex(int32_t index) const;
    // The configured entry at that running index; none (no message).
    const ProgressRewards* FindEntry(ProgressDifficulty difficulty, int32_t index) const;
    // A new item of the entry's free or paid item; none, after an error.
    ItemPtr GetProgressRewardItem(ProgressDifficulty difficulty, int32_t index, bool free) const;
    // The last list of the difficulty in configured order that is reached: a
    // Normal list of set 0 always; any other when the first level of the
    // difficulty's questline in the chapter at position setIndex x
    // chaptersPerSet of the campaign is completed. None, after an error.
    const ProgressRewardsList* GetLastReachedList(ProgressDifficulty difficulty, const Data::Configuration& configuration,
                                                  const LevelCompleted& completed) const;

    KELVO_RECORD(ProgressRewardsConfiguration, KELVO_FIELD(chaptersPerSet), KELVO_FIELD(rewardsPerDifficulty))
};

} // namespace Ravik
