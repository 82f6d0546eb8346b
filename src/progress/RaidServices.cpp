/*
 * Gives the raid code one place to reach the battle library. Instance returns the installed
 * implementation or, while the pointer is null, a static object that logs the operation's name and
 * gives an empty answer. Callers therefore need no null check on the services, but must still
 * check the results.
 */
#include "progress/RaidServices.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{
constexpr const char* NotInstalledText = "RaidServices.{0}() called with no raid services installed!";

template <typename T> T NotInstalled(const char* operation, T answer)
{
    Engine::Log::Error(Engine::Format(NotInstalledText, operation));
    return answer;
}

class MissingRaidServices final : public RaidServices
{
  public:
    std::shared_ptr<BattleMonster> BuildRaidPlayer() override
    {
        return NotInstalled<std::shared_ptr<BattleMonster>>("BuildRaidPlayer", nullptr);
    }
    float MagicFind(const BattleMonster&) override { return NotInstalled("MagicFind", 0.0f); }
    float GoldDrop(const BattleMonster&) override { return NotInstalled("GoldDrop", 0.0f); }
    // The 0 merely gives the template a type; the answer is discarded.
    void DisposeRaidPlayer(BattleMonster&) override { NotInstalled("DisposeRaidPlayer", 0); }
    bool GenerateWaveInfo(const Data::Level&, std::vector<WaveInfo>& waves, float& length) override
    {
        // The outputs are reset as well, so a caller reusing its vector does not see old waves.
        waves.clear();
        length = 0;
        return NotInstalled("GenerateWaveInfo", false);
    }
};

std::shared_ptr<RaidServices>& Installed()
{
    static std::shared_ptr<RaidServices> installed;
    return installed;
}
} // namespace

RaidServices& RaidServices::StandIn()
{
    static MissingRaidServices missing;
    return missing;
}

RaidServices& RaidServices::Instance()
{
    auto& installed = Installed();
    return installed ? *installed : StandIn();
}

void RaidServices::SetInstance(std::shared_ptr<RaidServices> services)
{
    // The previous implementation is destroyed here if this was its last owner, so a reference
    // from Instance must not be held across this call.
    Installed() = std::move(services);
}

} // namespace Ravik
