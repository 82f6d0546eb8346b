#include "battle/navigation/LaneHelper.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace BattleCore
{

namespace
{
constexpr std::array<Lane, 4> LaneFlags = {Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};

// The lanes of the mask in ascending order and their number.
int32_t Collect(Lane mask, std::array<Lane, 8>& lanes)
{
    int32_t n = 0;
    for (Lane flag : LaneFlags)
        if ((mask & flag) != Lane::None) lanes[size_t(n++)] = flag;
    return n;
}
} // namespace

const std::array<Lane, 5>& LaneHelper::values()
{
    static const std::array<Lane, 5> all = {Lane::None, Lane::Lane_I, Lane::Lane_II, Lane::Lane_III, Lane::Lane_IV};
    return all;
}

int32_t LaneHelper::Count(Lane lane)
{
    std::array<Lane, 8> lanes{};
    return Collect(lane, lanes);
}

Lane LaneHelper::GetRandom(Lane lane)
{
    std::array<Lane, 8> lanes{};
    const int32_t n = Collect(lane, lanes);
    if (n == 0)
    {
        Engine::Log::Error(Engine::Format(RandomZeroText, ToText(lane)));
        return Lane::None;
    }
    return lanes[size_t(Engine::Random::Range(0, n))];
}

Lane LaneHelper::GetRandomLaneExcluding(Lane excluding)
{
    // A pick among the free lanes: the same distribution as retrying uniform
    // picks of all four, without the retries running out while a lane is free.
    std::array<Lane, 8> lanes{};
    const int32_t n = Collect(Lane(~int32_t(excluding) & 15), lanes);
    if (n == 0)
    {
        Engine::Log::Error(Engine::Format(ExcludingNotFoundText, ToText(excluding)));
        return Lane::None;
    }
    return lanes[size_t(Engine::Random::Range(0, n))];
}

} // namespace BattleCore
