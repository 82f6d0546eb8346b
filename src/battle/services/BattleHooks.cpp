#include "battle/services/BattleHooks.h"

#include <memory>

#include "battle/clock/TimeManager.h"
#include "battle/services/ModelServices.h"
#include "platform/engine/Runtime.h"

namespace BattleCore
{

namespace
{
int& Token()
{
    static int token = 0;
    return token;
}
} // namespace

void BattleHooks::Install()
{
    if (Installed()) return;
    Data::BattleServices::SetInstance(std::make_shared<ModelServices>());
    Token() = Engine::StartupHooks::Register(Engine::StartupTiming::BeforeSceneLoad, TimeManager::ObjectName,
                                             &TimeManager::Initialize);
}

void BattleHooks::Uninstall()
{
    if (!Installed()) return;
    Engine::StartupHooks::Unregister(Token());
    Token() = 0;
    Data::BattleServices::SetInstance(nullptr);
}

bool BattleHooks::Installed()
{
    return Token() != 0;
}

} // namespace BattleCore
