/*
 * Finds avatar icons by id with a linear scan in which the first match wins, and falls back to the
 * configured default for an unknown id.
 */
#include "config/levels/PlayerIcons.h"

namespace Ravik
{

const PlayerIcon* PlayerIcons::defaultIcon() const
{
    if (!_defaultIcon)
        for (const auto& icon : icons)
            if (icon.id == defaultIconId)
            {
                // Points into icons, so it holds only while that vector keeps its elements in
                // place.
                _defaultIcon = &icon;
                break;
            }
    return _defaultIcon;
}

std::string PlayerIcons::ValidateId(std::string_view id) const
{
    for (const auto& icon : icons)
        if (icon.id == id) return std::string(id);
    // Returned without a check that an icon has this id.
    return defaultIconId;
}

Kelvo::AssetSystem::SpriteRef PlayerIcons::GetIcon(std::string_view id) const
{
    for (const auto& icon : icons)
        if (icon.id == id) return icon.icon;
    const PlayerIcon* fallback = defaultIcon();
    return fallback ? fallback->icon : Kelvo::AssetSystem::SpriteRef();
}

} // namespace Ravik
