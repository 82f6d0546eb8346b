#pragma once
// The tables rolled for the first-purchase reward.

#include <vector>

#include "config/RecordRef.h"
#include "foundation/json/Record.h"

namespace Data
{
class DropEntity;
}

namespace Ravik
{

class FirstPurchaseRewardConfiguration
{
  public:
    std::vector<Data::RecordRef<Data::DropEntity>> rewards;

    KELVO_RECORD(FirstPurchaseRewardConfiguration, KELVO_FIELD(rewards))
};

} // namespace Ravik
