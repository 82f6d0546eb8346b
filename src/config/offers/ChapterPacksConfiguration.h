#pragma once
// Chapter packs: shop offers that unlock one by one as the player opens
// chapters (pack i by the unlock named PackName(i)), each with its button
// icon, popup background, call to action, bonus figure and reward tables, and
// the delays between two switches of the current pack and between two
// automatic shows of the offer popup. Which packs are unlocked, the current
// pack and the automatic show are player progress (progress/offers/ChapterPacks.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/offers/OfferRunState.h"
#include "config/RecordRef.h"
#include "foundation/json/Record.h"
#include "progress/items/Item.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

class ChapterPack
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;
    static constexpr const char* PackNameFormat = "chapter_pack_{0}";

    using LoadState = OfferLoadState;

    // Reported by the offer popup to analytics.
    std::string id;
    // Localisation key.
    std::string txtCallToAction;
    int32_t bonus = 100;
    Kelvo::AssetSystem::SpriteRef spriteButtonIcon;
    Kelvo::AssetSystem::SpriteRef spriteBG;
    std::vector<Data::RecordRef<Data::DropEntity>> rewards;

    // "chapter_pack_{0}" with index + 1: the unlock name of pack `index`.
    static std::string PackName(int32_t index);
    std::string TextCallToAction() const;
    LoadState State() const { return run.state; }
    // Every table of `rewards` rolled once (magic find 0, gold drop 0,
    // amplifier 1) on first use and kept for the run; a table that drops
    // nothing adds no entry.
    const std::vector<ItemPtr>& GeneratedRewards();
    // Initial: Loading, the background loads in the background, then Loaded.
    // Otherwise nothing.
    void Load();
    // Loaded: releases the background (the reference loads it again on its
    // next use); the state stays Loaded.
    void Unload();

    KELVO_RECORD(ChapterPack, KELVO_FIELD(id), KELVO_FIELD(txtCallToAction), KELVO_FIELD(bonus),
                 KELVO_FIELD(spriteButtonIcon), KELVO_FIELD(spriteBG), KELVO_FIELD(rewards))

  private:
    OfferRunState run;
};

class ChapterPacksConfiguration
{
  public:
    // Seconds between two switches of the current pack.
    int32_t chapterPackSwitchDelayDebug = 15;
    int32_t chapterPackSwitchDelayProduction = 3600;
    // Seconds of quiet before the popup opens again by itself.
    int32_t chapterPackShowDelayDebug = 15;
    int32_t chapterPackShowDelayProduction = 3600;
    std::vector<ChapterPack> packs;

    // The debug value in a development build, else the production one.
    int32_t PackSwitchDelay() const;
    int32_t PackShowDelay() const;
    // The packs in order (a new list).
    std::vector<ChapterPack*> GetAllPacks();

    KELVO_RECORD(ChapterPacksConfiguration, KELVO_FIELD(chapterPackSwitchDelayDebug),
                 KELVO_FIELD(chapterPackSwitchDelayProduction), KELVO_FIELD(chapterPackShowDelayDebug),
                 KELVO_FIELD(chapterPackShowDelayProduction), KELVO_FIELD(packs))
};

} // namespace Ravik
