/*
 * Selects seasons by scanning the configured list, comparing ids or UTC ticks. The season lookups
 * return pointers into battlePasses, so a result is valid only while that vector is not resized or
 * destroyed.
 */
#include "config/BattlePassMaster.h"

#include "foundation/services/NetworkDateTime.h"
#include "foundation/services/TextLookup.h"

namespace Ravik
{

std::string BattlePass::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

Engine::TimeSpan BattlePass::TimeLeftToEnd() const
{
    // One clock reading serves both the test and the subtraction, so the span cannot turn negative
    // between them.
    const int64_t now = Kelvo::NetworkDateTime::UtcNow().Ticks();
    return Engine::TimeSpan(now < dateEnd.ticks ? dateEnd.ticks - now : 0);
}

const BattlePass* BattlePassMaster::ActiveAt(int64_t utcTicks) const
{
    for (const auto& season : battlePasses)
        if (season.IsActiveAt(utcTicks)) return &season;
    return nullptr;
}

const BattlePass* BattlePassMaster::FindByID(std::string_view id) const
{
    for (const auto& season : battlePasses)
        if (season.id == id) return &season;
    return nullptr;
}

const BattlePass* BattlePassMaster::MostRecentlyEndedAt(int64_t utcTicks) const
{
    const BattlePass* best = nullptr;
    // An end tick still belongs to its season: with ends at 100 and 200, instant 200 gives the
    // first season and 201 the second.
    for (const auto& season : battlePasses)
        if (season.HasEndedAt(utcTicks) && (!best || season.dateEnd.ticks > best->dateEnd.ticks)) best = &season;
    return best;
}

bool BattlePassMaster::CheckDateTimeIntersections(std::optional<Intersections>& dict) const
{
    dict.reset();
    auto inside = [](int64_t value, const BattlePass& around)
    { return around.dateStart.ticks < value && value < around.dateEnd.ticks; };
    // With season i from 10 to 20, a later j from 15 to 30 is recorded under i, but one from 20 to
    // 30 is not, though both are active at 20.
    for (size_t i = 0; i < battlePasses.size(); ++i)
        for (size_t j = i + 1; j < battlePasses.size(); ++j)
            if (inside(battlePasses[j].dateStart.ticks, battlePasses[i]) ||
                inside(battlePasses[j].dateEnd.ticks, battlePasses[i]))
            {
                if (!dict) dict.emplace();
                (*dict)[static_cast<int32_t>(i)].push_back(static_cast<int32_t>(j));
            }
    return dict.has_value();
}

} // namespace Ravik
