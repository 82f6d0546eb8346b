#pragma once
// The avatar icons of the profile, with the default for unknown ids.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "foundation/json/Record.h"

namespace Ravik
{

class PlayerIcon
{
  public:
    std::string id;
    Kelvo::AssetSystem::SpriteRef icon;

    KELVO_RECORD(PlayerIcon, KELVO_FIELD(id), KELVO_FIELD(icon))
};

class PlayerIcons
{
  public:
    std::string defaultIconId;
    std::vector<PlayerIcon> icons;

    int32_t Count() const { return int32_t(icons.size()); }
    const PlayerIcon& operator[](int32_t index) const { return icons.at(size_t(index)); }
    // The first icon whose id is defaultIconId, kept once found; none without one.
    const PlayerIcon* defaultIcon() const;
    // id when some icon has it, else defaultIconId.
    std::string ValidateId(std::string_view id) const;
    // The sprite of the icon with that id, else that of the default icon
    // (a null reference without one).
    Kelvo::AssetSystem::SpriteRef GetIcon(std::string_view id) const;

    KELVO_RECORD(PlayerIcons, KELVO_FIELD(defaultIconId), KELVO_FIELD(icons))

  private:
    mutable const PlayerIcon* _defaultIcon = nullptr;
};

} // namespace Ravik
