/*
 * Turns shop records into what is displayed: titles and descriptions are text keys looked up on
 * each call, and a gold pack's yield comes from the player's current progress.
 */
#include "config/ShopConfiguration.h"

#include "config/services/ProgressServices.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

std::string ShopConfiguration::TreasureChestInfo::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

std::string ShopConfiguration::TreasureChestInfo::Description() const
{
    return Kelvo::TextLookup::Get(description);
}

std::string ShopConfiguration::GemsPack::GainText() const
{
    // A gainPercent of 20 gives "+20%".
    return gainPercent > 0 ? Engine::Format(GainPercentFormat, gainPercent) : std::string();
}

int32_t ShopConfiguration::GoldPack::EarnGold() const
{
    Data::ProgressServices& progress = Data::ProgressServices::Instance();
    if (!progress.HasLocalProgress())
    {
        Engine::Log::Error(NoProgressText);
        return 0;
    }
    // 120 minutes at 50 gold per minute give 6000; the rate is read anew on each call.
    return afkMinutes * progress.CurrentGoldPerMinute();
}

std::string ShopConfiguration::MonthlyCard::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

} // namespace Ravik
