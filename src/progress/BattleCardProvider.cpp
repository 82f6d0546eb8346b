/*
 * Holds one shared provider in a function-local static. SetInstance replaces it, and Current lends
 * a raw pointer that does not keep it alive.
 */
#include "progress/BattleCardProvider.h"

namespace Ravik
{

namespace
{
std::shared_ptr<BattleCardProvider>& Installed()
{
    static std::shared_ptr<BattleCardProvider> provider;
    return provider;
}
} // namespace

BattleCardProvider* BattleCardProvider::Current()
{
    return Installed().get();
}

void BattleCardProvider::SetInstance(std::shared_ptr<BattleCardProvider> provider)
{
    Installed() = std::move(provider);
}

} // namespace Ravik
