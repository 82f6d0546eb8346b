/*
 * Reads the record once and fills whichever labels are given.
 */
#include "battle/flow/panels/MutationTexts.h"

#include "foundation/services/LL.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

void ShowMutationTexts(const Data::Level::Mutation& mutation, Engine::TextLabel* title, Engine::TextLabel* description)
{
    // Held in a local so the record outlives both texts; without one, empty strings clear what an
    // earlier mutation left.
    std::shared_ptr<const Ravik::LevelMutation> record = mutation.mutation.Get();
    using Kelvo::Localization::LL;
    if (title) title->SetText(record ? LL::Get(record->title) : std::string());
    if (description) description->SetText(record ? LL::Get(record->description) : std::string());
}

} // namespace Ravik::Battle
