#pragma once
// The battle's side of the raid: the raid player is a headless BattleMonster
// of the configuration's player definition (team Player, level 0, no parent),
// its HP balance value the playerLevelHP curve at the player's level; its
// bonuses are the unit's MagicFind and GoldDrop. Putting the equipment and
// talent effects on it and generating a level's waves belong to the battle
// flow, whose services derive from these; here GenerateWaveInfo answers as
// the stand-in does.

#include "progress/RaidServices.h"

namespace BattleCore
{

class RaidUnitServices : public Ravik::RaidServices
{
  public:
    static constexpr const char* NoPlayerDefinitionText =
        "RaidUnitServices.BuildRaidPlayer() the configuration has NO player definition!";

    std::shared_ptr<BattleMonster> BuildRaidPlayer() override;
    float MagicFind(const BattleMonster& player) override;
    float GoldDrop(const BattleMonster& player) override;
    void DisposeRaidPlayer(BattleMonster& player) override;
    bool GenerateWaveInfo(const Data::Level& level, std::vector<WaveInfo>& waves, float& length) override;
};

} // namespace BattleCore
