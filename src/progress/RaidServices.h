#pragma once
// What the raid needs of the battle, which sits above player progress: the
// raid player (a headless battle unit carrying the player's drop bonuses) and
// the waves a level would send (the battle flow's wave generator). The battle
// library installs its implementation at start-up; until then every call logs
// an error and answers nothing / false / 0, so a raid cannot start.

#include <cstdint>
#include <memory>
#include <vector>

namespace BattleCore
{
class BattleMonster;
}
namespace Data
{
class Level;
}

namespace Ravik
{

class RaidServices
{
  public:
    using BattleMonster = BattleCore::BattleMonster;

    // One generated wave slot: the level's wave template it uses and one
    // monster count per monster set of that template.
    struct WaveInfo
    {
        int32_t templateIndex = 0;
        std::vector<int32_t> monstersCountPerSet;
    };

    virtual ~RaidServices() = default;

    // The installed implementation (a logging stand-in when none is installed).
    static RaidServices& Instance();
    // Installs an implementation; none restores the stand-in.
    static void SetInstance(std::shared_ptr<RaidServices> services);
    // The logging stand-in itself, for implementations that answer some
    // members as it does.
    static RaidServices& StandIn();

    // A new raid player with the player's bonuses; null when none can be built.
    virtual std::shared_ptr<BattleMonster> BuildRaidPlayer() = 0;
    // Its magic-find and gold-drop bonuses.
    virtual float MagicFind(const BattleMonster& player) = 0;
    virtual float GoldDrop(const BattleMonster& player) = 0;
    // Ends the unit's life (it is dropped afterwards).
    virtual void DisposeRaidPlayer(BattleMonster& player) = 0;
    // Rolls the level's waves; false when they cannot be generated.
    virtual bool GenerateWaveInfo(const Data::Level& level, std::vector<WaveInfo>& waves, float& length) = 0;
};

} // namespace Ravik
