#pragma once
// The card provider of the running battle as player progress sees it: the
// battle flow installs one while a battle runs and removes it when the battle
// ends, so "a battle is running" is "a provider is installed". Progress asks it
// only for the number of cards left in the provider's pool (hand slots and the
// waiting stack), which a first level completion reports to analytics. Main
// thread only.

#include <cstdint>
#include <memory>

namespace Ravik
{

class BattleCardProvider
{
  public:
    virtual ~BattleCardProvider() = default;

    // Cards left in the pool of the running battle.
    virtual int32_t CardsAvailable() const = 0;

    // The installed provider; null while no battle runs.
    static BattleCardProvider* Current();
    // Installs the running battle's provider; null removes it.
    static void SetInstance(std::shared_ptr<BattleCardProvider> provider);
};

} // namespace Ravik
