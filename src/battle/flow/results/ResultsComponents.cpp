/*
 * Ties each component class to a fixed text name in a single call, which has to run before data
 * using those names is read.
 */
#include "battle/flow/results/ResultsComponents.h"

#include "battle/flow/results/CanvasPlaySkipTimeToNextWave.h"
#include "battle/flow/results/PopupBattleResults.h"
#include "battle/flow/results/PopupPlayMenu.h"
#include "battle/flow/results/SkipChestController.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterResultsComponents()
{
    using Kelvo::Content::RecordFields;
    // The names are literals, so renaming a class leaves its registered name, and the data that
    // uses it, unchanged.
    RecordFields::RegisterComponent<SkipChestController>("SkipChestController");
    RecordFields::RegisterComponent<UI::PopupBattleResults>("PopupBattleResults");
    RecordFields::RegisterComponent<UI::WinRewardItemUI>("WinRewardItemUI");
    RecordFields::RegisterComponent<UI::PopupBattleResultsBannerEvents>("PopupBattleResultsBannerEvents");
    RecordFields::RegisterComponent<UI::PopupPlayMenu>("PopupPlayMenu");
    RecordFields::RegisterComponent<CanvasPlaySkipTimeToNextWave>("CanvasPlaySkipTimeToNextWave");
    // Registered apart from PopupPlayMenu because it sits on the slider's object.
    RecordFields::RegisterComponent<UI::PopupPlayMenuSliderEvents>("PopupPlayMenuSliderEvents");
}

} // namespace Ravik::Battle
