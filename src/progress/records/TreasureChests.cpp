/*
 * Opens treasure chests for a key, an ad, gems or a free turn, and tracks the cooldown of the free
 * turn per chest type. An opening looks up the type's shop settings, checks the payment, rolls the
 * drop tables and adds the items to the current document; success counts a task and saves. In the
 * key and gem modes the payment is taken after a roll that gave something, and returned when the
 * items cannot be added. The free mode restarts its cooldown before the roll.
 */
#include "progress/records/TreasureChests.h"

#include <algorithm>
#include <cctype>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"
#include "config/ShopConfiguration.h"
#include "config/enums/EnumsHelper.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"
#include "progress/ProgressUtils.h"

namespace Ravik::ProgressRecords
{

namespace
{
const ShopConfiguration::TreasureChestInfo* Settings(TreasureChestType type)
{
    auto configuration = RootSettings::Configuration();
    if (!configuration || !configuration->general.shopConfiguration) return nullptr;
    for (const auto& info : configuration->general.shopConfiguration->treasureChests)
        if (info.type == type) return &info;
    return nullptr;
}

std::string LowerName(TreasureChestType type)
{
    std::string name = ToText(type);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// Evaluates each drop table once. A table that does not resolve or drops nothing is skipped, so
// the list may be shorter than dropEntities or empty, and Open treats empty as a failure.
std::vector<TreasureChests::ItemPtr> Roll(const ShopConfiguration::TreasureChestInfo& info)
{
    std::vector<TreasureChests::ItemPtr> rolled;
    auto configuration = RootSettings::Configuration();
    if (!configuration) return rolled;
    for (const auto& table : info.dropEntities)
        if (const auto& entity = table.Get())
            if (auto item = entity->Evaluate(*configuration, 0, 0, 1)) rolled.push_back(item);
    return rolled;
}
} // namespace

TreasureChests& TreasureChests::Current()
{
    return Progress::instance().treasureChests();
}

int32_t TreasureChests::TimeLeft(TreasureChestType type, int32_t cooldown) const
{
    // A cooldown of -1 passes through as the mark that no countdown applies, even when an opening
    // time is stored.
    if (cooldown == -1) return -1;
    auto found = lastFreeOpened.find(type);
    if (found == lastFreeOpened.end()) return 0;
    const int64_t elapsed =
        (Kelvo::NetworkDateTime::UtcNow() - found->second).Ticks() / Engine::TimeSpan::TicksPerSecond;
    // A cooldown of 3600 with 600 seconds elapsed leaves 3000; with 4000 elapsed, -400 becomes 0.
    // The difference is taken in 64 bits and clamped before the narrowing cast.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(cooldown) - elapsed, 0, INT32_MAX));
}

int32_t TreasureChests::GetTimeLeftForFreeChest(TreasureChestType type)
{
    const auto* info = Settings(type);
    if (!info)
    {
        Engine::Log::Error(Engine::Format(NoSettingsText, type));
        return -1;
    }
    return Current().TimeLeft(type, info->freeChestCooldown);
}

bool TreasureChests::HasFreeChest()
{
    // Asks Settings directly, so a type without settings is passed over with no error; a result of
    // -1 does not count as free.
    for (TreasureChestType type : {TreasureChestType::TypeA, TreasureChestType::TypeB, TreasureChestType::TypeC})
        if (const auto* info = Settings(type); info && Current().TimeLeft(type, info->freeChestCooldown) == 0)
            return true;
    return false;
}

bool TreasureChests::Open(TreasureChestType type, TreasureChestAvailabilityMode mode, std::vector<ItemPtr>& rewards)
{
    // Starts empty but is filled before the grant, so it can still hold rolled items after a false
    // result; a true result alone means they were added.
    rewards.clear();
    const auto* info = Settings(type);
    if (!info)
    {
        Engine::Log::Error(Engine::Format(NoSettingsText, type));
        return false;
    }
    Progress& progress = Progress::instance();
    auto fail = [&](const char* text) {
        Engine::Log::Error(Engine::Format(text, type, mode));
        return false;
    };
    auto finish = [&] {
        Progress::AddTaskProgress(PlayerTaskType::OpenLootChest, 1, false);
        progress.Save();
        return true;
    };

    switch (mode)
    {
    case TreasureChestAvailabilityMode::Key:
    {
        auto key = Progress::Items::FindItemByItemType(EnumsHelper::Key(type));
        if (!key || key->Count() < 1) return fail(NoKeyText);
        // Rolled before the key is taken, so an empty roll costs no key.
        auto rolled = Roll(*info);
        if (rolled.empty()) return fail(NothingDroppedText);
        ProgressUtils::Stack(rolled);
        rewards = rolled;
        // Copied before the removal, because giving the key back needs the item id when the item
        // may be gone.
        const std::string keyItemID = key->ItemID();
        if (!progress.items().removeItem(key->Id(), 1)) return false;
        if (!progress.AddItems(nullptr, rewards))
        {
            progress.items().addItem(keyItemID, 1, 0, Data::ItemRarity::Any, 0);
            return fail(NotAddedText);
        }
        return finish();
    }
    case TreasureChestAvailabilityMode::Ad:
    {
        auto rolled = Roll(*info);
        if (rolled.empty()) return fail(NothingDroppedText);
        ProgressUtils::Stack(rolled);
        rewards = rolled;
        // This mode charges nothing, so a failed grant has nothing to give back.
        if (!progress.AddItems(nullptr, rewards)) return fail(NotAddedText);
        finish();
        Analytics::AdsOpenTreasureChest(LowerName(type));
        return true;
    }
    case TreasureChestAvailabilityMode::Gems:
    {
        if (progress.general()._Gems() < info->costGems) return fail(NotEnoughGemsText);
        auto rolled = Roll(*info);
        if (rolled.empty()) return fail(NothingDroppedText);
        rewards = rolled;
        if (info->costGems != 0 && !progress.general()._AddGems(-info->costGems)) return false;
        if (!progress.AddItems(nullptr, rewards))
        {
            if (info->costGems != 0) progress.general()._AddGems(info->costGems);
            return fail(NotAddedText);
        }
        finish();
        Analytics::OpenTreasureChestForGems(LowerName(type));
        return true;
    }
    case TreasureChestAvailabilityMode::Free:
    {
        TreasureChests& self = progress.treasureChests();
        // Time still left and the -1 of a type without a countdown both refuse.
        if (self.TimeLeft(type, info->freeChestCooldown) != 0)
        {
            Engine::Log::Error(Engine::Format(NotReadyText, type));
            return fail(CantOpenFreeText);
        }
        auto found = self.lastFreeOpened.find(type);
        const bool hadEntry = found != self.lastFreeOpened.end();
        // Copied now, because the entry is overwritten before it is known whether the items can be
        // added.
        const Engine::DateTime previous = hadEntry ? found->second : Engine::DateTime();
        // The cooldown restarts before the roll: a roll that drops nothing still
        // costs the free opening.
        self.lastFreeOpened.insert_or_assign(type, Kelvo::NetworkDateTime::UtcNow());
        auto rolled = Roll(*info);
        if (rolled.empty())
        {
            // Saved although the opening fails, so the restarted cooldown is kept.
            progress.Save();
            return fail(NothingDroppedText);
        }
        ProgressUtils::Stack(rolled);
        rewards = rolled;
        if (!progress.AddItems(nullptr, rewards))
        {
            // Puts the record back as it was: a type that had no entry must lose the new one, so
            // that TimeLeft gives 0 again.
            if (hadEntry)
                self.lastFreeOpened.insert_or_assign(type, previous);
            else
                self.lastFreeOpened.erase(type);
            return fail(NotAddedText);
        }
        return finish();
    }
    }
    Engine::Log::Error(Engine::Format(UnimplementedText, mode));
    return false;
}

bool TreasureChests::refresh()
{
    const auto now = Kelvo::NetworkDateTime::UtcNow();
    // Without an entry these two types start at now, so their first free chest waits one full
    // cooldown; an existing time is kept. TypeC gets no entry here and is ready at once unless its
    // cooldown is -1.
    for (TreasureChestType type : {TreasureChestType::TypeA, TreasureChestType::TypeB})
        if (!lastFreeOpened.contains(type)) lastFreeOpened.emplace(type, now);
    return false;
}

} // namespace Ravik::ProgressRecords
