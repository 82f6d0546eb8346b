#pragma once
// What a shop offer pack keeps for the run only: where its media loads stand,
// its reward tables rolled once, and a lifetime token that media loads still
// in flight check before they touch the pack. A copied pack starts afresh: it
// shares neither loads in flight nor rolled rewards.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "config/RecordRef.h"
#include "progress/items/Item.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

enum class OfferLoadState : int32_t
{
    Initial = 0,
    Loading = 1,
    Loaded = 2,
};

struct OfferRunState
{
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    OfferRunState() = default;
    OfferRunState(const OfferRunState&) {}
    OfferRunState& operator=(const OfferRunState&) { return *this; }

    // Every table rolled once, in order (magic find 0, gold drop 0, amplifier
    // 1), on first use; later reads give the same list. Tables that drop
    // nothing add no entry.
    const std::vector<ItemPtr>& Rewards(const std::vector<Data::RecordRef<Data::DropEntity>>& tables);

    OfferLoadState state = OfferLoadState::Initial;
    std::optional<std::vector<ItemPtr>> generatedRewards;
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};

} // namespace Ravik
