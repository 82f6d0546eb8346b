/*
 * Sets the battle's two service instances and registers the clock's start-up hook, and undoes all
 * three again. The hook's registration token doubles as the installed flag, so a repeated Install
 * or Uninstall returns before touching anything.
 */
#include "battle/services/BattleHooks.h"

#include <memory>

#include "battle/clock/TimeManager.h"
#include "battle/services/ModelServices.h"
#include "battle/services/RaidUnitServices.h"
#include "platform/engine/Runtime.h"

namespace BattleCore
{

namespace
{
int& Token()
{
    // 0 means not installed, so the scheme relies on Register handing out nonzero tokens.
    static int token = 0;
    return token;
}
} // namespace

void BattleHooks::Install()
{
    if (Installed()) return;
    Data::BattleServices::SetInstance(std::make_shared<ModelServices>());
    Ravik::RaidServices::SetInstance(std::make_shared<RaidUnitServices>());
    Token() = Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, TimeManager::ObjectName,
                                             &TimeManager::Initialize);
}

void BattleHooks::Uninstall()
{
    if (!Installed()) return;
    // Unregister needs the token, so it is cleared only afterwards.
    Engine::StartupHooks::Unregister(Token());
    Token() = 0;
    Data::BattleServices::SetInstance(nullptr);
    Ravik::RaidServices::SetInstance(nullptr);
}

bool BattleHooks::Installed()
{
    return Token() != 0;
}

} // namespace BattleCore
