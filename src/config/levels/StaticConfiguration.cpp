/*
 * Answers the screens' questions about display data by scanning the configured tables from the
 * front, so the first matching entry wins and table order matters. A miss is told to the caller as
 * an empty optional or a null pointer; only the material lookup also logs it. The background
 * lookup alone has a wildcard fallback. Nothing is cached, so each call reads the tables as they
 * are at that moment.
 */
#include "config/levels/StaticConfiguration.h"

#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"

namespace Ravik
{

std::string StaticConfiguration::ItemRarityConfig::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

int32_t StaticConfiguration::RankRefreshDelaySeconds() const
{
    // The build kind is asked on each call; with the defaults this gives 30 in a development build
    // and 600 otherwise.
    return Engine::PlatformInfo::IsDevelopmentBuild() ? rankRefreshDelaySecondsDebug
                                                      : rankRefreshDelaySecondsProduction;
}

std::optional<StaticConfiguration::SpriteRef>
StaticConfiguration::GetBackgroundSpriteForItem(Data::ItemType itemType, Data::ItemRarity rarity) const
{
    const ItemConfig* any = nullptr;
    for (const auto& entry : itemsConfig)
    {
        // An exact match returns at once, even when a wildcard entry was passed earlier.
        if (entry.itemType == itemType && entry.itemRarity == rarity) return entry.itemBGSprite;
        // Both values must be Any to count as the fallback; an entry with a fixed type and rarity
        // Any matches only a request for exactly that pair. A later wildcard replaces an earlier
        // one.
        if (entry.itemType == Data::ItemType::Any && entry.itemRarity == Data::ItemRarity::Any) any = &entry;
    }
    if (any) return any->itemBGSprite;
    return std::nullopt;
}

std::optional<StaticConfiguration::SpriteRef>
StaticConfiguration::GetMaterialSpriteForItem(Data::ItemType itemType,
                                              Data::EquipmentType equipmentType) const
{
    for (const auto& entry : materialsConfig)
        if (entry.itemType == itemType && entry.equipType == equipmentType) return entry.icon;
    Engine::Log::Error(Engine::Format(MaterialNotFoundText, itemType, equipmentType));
    return std::nullopt;
}

const StaticConfiguration::ItemRarityConfig*
StaticConfiguration::GetItemRarityConfig(Data::ItemRarity rarity) const
{
    for (const auto& entry : itemsRarityConfig)
        if (entry.rarity == rarity) return &entry;
    // Callers must handle null; a found pointer refers into itemsRarityConfig and is valid only
    // while that vector is unchanged.
    return nullptr;
}

std::optional<StaticConfiguration::SpriteRef>
StaticConfiguration::GetEquipmentSlotIconSmall(Data::EquipmentType equipmentType) const
{
    for (const auto& entry : equipmentSlotConfig)
        if (entry.etype == equipmentType) return entry.iconSmall;
    return std::nullopt;
}

std::optional<StaticConfiguration::SpriteRef>
StaticConfiguration::GetEquipmentSlotIconBig(Data::EquipmentType equipmentType) const
{
    for (const auto& entry : equipmentSlotConfig)
        if (entry.etype == equipmentType) return entry.iconBig;
    return std::nullopt;
}

std::optional<StaticConfiguration::SpriteRef> StaticConfiguration::GetGenderIcon(PlayerGender gender) const
{
    for (const auto& entry : genders)
        if (entry.gender == gender) return entry.icon;
    return std::nullopt;
}

} // namespace Ravik
