#include "battle/flow/results/ResultsComponents.h"

#include "battle/flow/results/PopupBattleResults.h"
#include "battle/flow/results/SkipChestController.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterResultsComponents()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<SkipChestController>("SkipChestController");
    RecordFields::RegisterComponent<UI::PopupBattleResults>("PopupBattleResults");
    RecordFields::RegisterComponent<UI::WinRewardItemUI>("WinRewardItemUI");
    RecordFields::RegisterComponent<UI::PopupBattleResultsBannerEvents>("PopupBattleResultsBannerEvents");
}

} // namespace Ravik::Battle
