/*
 * Gives chapter packs their unlock names, texts, rewards and background loading, and picks the
 * pack delays by build kind. Load state and rolled rewards live in each pack's run state, which is
 * not part of the record's fields.
 */
#include "config/offers/ChapterPacksConfiguration.h"

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/RootSettings.h"
#include "foundation/services/TextLookup.h"
#include "platform/PlatformInfo.h"
#include "platform/Text.h"

namespace Ravik
{

std::string ChapterPack::PackName(int32_t index)
{
    // Names count from 1: index 0 gives "chapter_pack_1".
    return Engine::Format(PackNameFormat, index + 1);
}

std::string ChapterPack::TextCallToAction() const
{
    return Kelvo::TextLookup::Get(txtCallToAction);
}

const std::vector<ChapterPack::ItemPtr>& ChapterPack::GeneratedRewards()
{
    return run.Rewards(rewards);
}

void ChapterPack::Load()
{
    if (run.state != LoadState::Initial) return;
    run.state = LoadState::Loading;
    // The callback captures this, which may be destroyed before the load ends. The weak token
    // expires with the pack, so the callback can tell before it touches the state.
    std::weak_ptr<bool> alive = run.lifetime;
    spriteBG.LoadAsync(
        [this, alive](std::shared_ptr<Kelvo::AssetSystem::Sprite>)
        {
            if (!alive.expired()) run.state = LoadState::Loaded;
        });
}

void ChapterPack::Unload()
{
    // A load in flight is left to finish. Because the state stays Loaded, a later Load does
    // nothing.
    if (run.state == LoadState::Loaded) spriteBG.Unload();
}

int32_t ChapterPacksConfiguration::PackSwitchDelay() const
{
    return Engine::PlatformInfo::IsDevelopmentBuild() ? chapterPackSwitchDelayDebug : chapterPackSwitchDelayProduction;
}

int32_t ChapterPacksConfiguration::PackShowDelay() const
{
    return Engine::PlatformInfo::IsDevelopmentBuild() ? chapterPackShowDelayDebug : chapterPackShowDelayProduction;
}

std::vector<ChapterPack*> ChapterPacksConfiguration::GetAllPacks()
{
    std::vector<ChapterPack*> list;
    list.reserve(packs.size());
    // Pointers into packs; they become invalid when the vector reallocates.
    for (auto& pack : packs) list.push_back(&pack);
    return list;
}

} // namespace Ravik
