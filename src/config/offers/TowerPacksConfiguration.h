#pragma once
// Tower packs: one offer per purchasable tower, bought with gems, granting the
// tower's token and rolled rewards. The list also decides, on the device's own
// clock, whether the world screen may offer a pack again; that time is kept in
// the stored setting "tower_packs_last_shown", shared by the whole program and
// cached after its first read.
//
// The stored time is the device's local time as its decimal tick count, which
// reads back whatever the device's language or region. A text in the older
// culture-dependent date form still reads ("M/d/yyyy h:mm:ss tt",
// "dd.MM.yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss" and the like); any other text
// counts as never shown. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "config/offers/OfferRunState.h"
#include "config/RecordRef.h"
#include "config/enums/InappId.h"
#include "config/enums/ItemType.h"
#include "foundation/json/Record.h"
#include "platform/time/DateTime.h"
#include "progress/items/Item.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

class TowerPack
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    using LoadState = OfferLoadState;

    // The pack's id (analytics).
    std::string id;
    // The product id the gem purchase finds the pack by.
    InappId iid = InappId::None;
    // The tower token this pack grants.
    Data::ItemType itemToken = Data::ItemType::Any;
    int32_t costGems = 2000;
    std::vector<Data::RecordRef<Data::DropEntity>> rewards;
    // Shown in the popup's bonus text.
    int32_t bonusValue = 250;
    // Localisation key.
    std::string txtDescription;
    Kelvo::AssetSystem::SpriteRef spriteBG;
    Kelvo::AssetSystem::VideoClipRef video;

    std::string Description() const;
    LoadState State() const { return run.state; }
    // Every table of `rewards` rolled once, in order (magic find 0, gold drop
    // 0, amplifier 1), on first use; later reads give the same list, so the
    // popup shows what the purchase grants. Tables that drop nothing add no
    // entry.
    const std::vector<ItemPtr>& GeneratedRewards();
    // Initial: loads the background, then the video, each in the background,
    // then Loaded and the callback once. Loading or Loaded: nothing, no callback.
    void LoadAssets(std::function<void()> callback);
    // Loaded: releases both media and returns to Initial; otherwise nothing.
    void UnloadAssets();

    KELVO_RECORD(TowerPack, KELVO_FIELD(id), KELVO_FIELD(iid), KELVO_FIELD(itemToken), KELVO_FIELD(costGems),
                 KELVO_FIELD(rewards), KELVO_FIELD(bonusValue), KELVO_FIELD(txtDescription), KELVO_FIELD(spriteBG),
                 KELVO_FIELD(video))

  private:
    OfferRunState run;
};

class TowerPacksConfiguration
{
  public:
    static constexpr const char* LastShownKey = "tower_packs_last_shown";

    int32_t showDelayInSeconds = 60;
    std::vector<TowerPack> packs;

    // A new list of the packs, in order.
    std::vector<TowerPack*> GetPacks();
    // Null for an index outside the list.
    TowerPack* GetPackByIndex(int32_t index);
    // The first pack with that product id / granting that token; null when none does.
    TowerPack* GetPackByIId(InappId iid);
    TowerPack* GetPackByToken(Data::ItemType itemToken);
    // True, taking the device's local time as the last show (stored and
    // flushed when `save`), when more than showDelayInSeconds passed since the
    // last one; false otherwise.
    bool ShouldShowPopup(bool save);

    // The last show on the device's local clock; the earliest time when never shown.
    static Engine::DateTime LastShown();
    // Caches and, when `save`, stores the time and flushes the settings.
    static void SetLastShown(Engine::DateTime value, bool save = true);
    // Forgets the cached time, so the next read goes to the stored setting (a new run).
    static void ForgetLastShown();
    // The stored text read back: tick text, the older date form, else none.
    static std::optional<Engine::DateTime> ParseLastShown(std::string_view text);

    KELVO_RECORD(TowerPacksConfiguration, KELVO_FIELD(showDelayInSeconds), KELVO_FIELD(packs))
};

} // namespace Ravik
