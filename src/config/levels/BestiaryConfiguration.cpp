/*
 * Answers questions about the monster book by walking its configured lists and comparing monster
 * ids. The searches are linear and read the references stored in the configuration, while the
 * reward lookup uses a loader passed in by the caller.
 */
#include "config/levels/BestiaryConfiguration.h"

#include "config/Monster.h"
#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

namespace
{
bool Is(const BestiaryConfiguration::MonsterRef& ref, std::string_view id)
{
    // A reference that yields no monster counts as no match, so the id is read only after the null
    // check.
    const auto& monster = ref.Get();
    return monster && monster->id == id;
}
} // namespace

std::string BestiaryConfiguration::Chapter::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

bool BestiaryConfiguration::IsMonsterInfoIgnored(std::string_view monsterId) const
{
    for (const auto& monster : ignoreMonstersInfo)
        if (Is(monster, monsterId)) return true;
    return false;
}

bool BestiaryConfiguration::HasMonster(std::string_view monsterId) const
{
    for (const auto& chapter : chapters)
    {
        if (Is(chapter.boss, monsterId)) return true;
        for (const auto& monster : chapter.monsters)
            if (Is(monster, monsterId)) return true;
    }
    return false;
}

int32_t BestiaryConfiguration::GetBestiaryMonsterRewardGemsCount(std::string_view monsterId,
                                                                 const MonsterLoader& load) const
{
    // An empty loader is treated like a monster that was not found; calling an empty std::function
    // would throw.
    const std::shared_ptr<Data::Monster> monster = load ? load(monsterId) : nullptr;
    if (!monster)
    {
        Engine::Log::Error(Engine::Format(RewardNotFoundText, monsterId));
        return -1;
    }
    return monster->isBoss ? rewardForBoss : rewardForMonster;
}

} // namespace Ravik
