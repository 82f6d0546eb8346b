#include "battle/services/RaidUnitServices.h"

#include "battle/model/BattleMonster.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "platform/Log.h"
#include "progress/Progress.h"

namespace BattleCore
{

std::shared_ptr<BattleMonster> RaidUnitServices::BuildRaidPlayer()
{
    const auto configuration = Ravik::RootSettings::Configuration();
    // A missing configuration also gives a null definition, so one check covers both cases and
    // configuration can be used freely after it.
    const auto definition = configuration ? configuration->general.player.Get() : nullptr;
    if (!definition)
    {
        Engine::Log::Error(NoPlayerDefinitionText);
        return nullptr;
    }
    auto player = std::make_shared<BattleMonster>();
    BMInit init;
    init.monster = definition;
    init.team = Data::TeamMember::Player;
    init.level = 0;
    player->Initialize(init);
    // The unit stays at level 0, so the player's real level enters only through this curve;
    // without a balance the HP set by Initialize is left as it is.
    if (const auto& balance = configuration->Balance())
        player->SetBalanceProperty(Data::PropertyType::HP,
                                   balance->playerLevelHP.Evaluate(Ravik::Progress::General::Level()));
    return player;
}

float RaidUnitServices::MagicFind(const BattleMonster& player)
{
    return player.MagicFind();
}

float RaidUnitServices::GoldDrop(const BattleMonster& player)
{
    return player.GoldDrop();
}

void RaidUnitServices::DisposeRaidPlayer(BattleMonster& player)
{
    // A unit that is not initialized is left alone.
    if (player.Initialized()) player.Dispose();
}

bool RaidUnitServices::GenerateWaveInfo(const Data::Level& level, std::vector<WaveInfo>& waves, float& length)
{
    return StandIn().GenerateWaveInfo(level, waves, length);
}

} // namespace BattleCore
