/*
 * Builds the mutation strip from the level once its battle starts, then schedules the hint.
 * OnCreate prepares the row pool and subscribes to the play controller, with OnFirstFrame as a
 * second try; the start event runs Setup, which fills the rows and wires their buttons. The hint
 * is created in Setup but shown by a routine later, and a tap on a row reaches it through
 * MutationSelected. Everything here is held by handle and checked at use.
 */
#include "battle/flow/panels/CanvasPlayMutationHandler.h"

#include <vector>

#include "battle/flow/hud/BattleTutorialTooltip.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/panels/CanvasPlayMutationItemUI.h"
#include "battle/flow/panels/RectPlacement.h"
#include "battle/flow/panels/TemplatePool.h"
#include "foundation/ui/UIPool.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

// If no child is found at rowsPath, the rows go directly under this object.
void CanvasPlayMutationHandler::OnCreate()
{
    Engine::Object* own = GetObject();
    Engine::Object* rows = own->Find(rowsPath);
    pool = UI::MakeTemplatePool(*own, rowTemplate, Engine::RectTransform::Of(rows ? rows : own), ParkName);
    ListenToStart();
}

void CanvasPlayMutationHandler::OnFirstFrame()
{
    // A HUD built before its scene's play controller listens now.
    if (!startListener) ListenToStart();
}

void CanvasPlayMutationHandler::ListenToStart()
{
    // The scene's wiring: the strip is filled when its battle starts.
    battle = LevelPlayController::Current();
    if (LevelPlayController* controller = battle.Get())
        startListener = controller->onLevelStart.Add([this] { Setup(); });
}

// If the controller went first, its handle is empty and there is nothing left to unsubscribe from.
void CanvasPlayMutationHandler::OnDestroyed()
{
    if (LevelPlayController* controller = battle.Get()) controller->onLevelStart.Remove(startListener);
    startListener = 0;
}

void CanvasPlayMutationHandler::Setup()
{
    // Guards against a second fill, which would add another click listener to each button. It is
    // set only once there is something to show, so a start without a level, used entries or pool
    // leaves a later one free to try.
    if (filled) return;
    const LevelPlayController* controller = battle.Get();
    const LevelWaveController* waves = controller ? controller->Waves() : nullptr;
    const Data::Level* level = waves ? waves->Level().get() : nullptr;
    if (!level) return;
    std::vector<const Data::Level::Mutation*> used;
    // Unused entries are skipped and the order is kept: with three entries and the second unused,
    // rows 0 and 1 show the first and third. The loop below matches rows to this list by index, so
    // there must not be more rows than entries.
    for (const Data::Level::Mutation& entry : level->mutations)
        if (entry.used) used.push_back(&entry);
    Kelvo::UI::UIPool* rows = pool.Get();
    if (used.empty() || !rows) return;
    filled = true;
    rows->Activate(int32_t(used.size()));
    UI::LayOutRows(*rows, rowSpacing);
    for (int32_t i = 0; i < rows->Count(); ++i)
    {
        auto* item = rows->GetItemAs<CanvasPlayMutationItemUI>(i);
        if (!item) continue;
        item->Set(*used[size_t(i)]);
        if (auto* button = item->GetObject()->GetComponent<Engine::Button>())
            button->onClick.Add([this, row = Engine::Handle<CanvasPlayMutationItemUI>(item)] {
                if (CanvasPlayMutationItemUI* tapped = row.Get()) tapped->ShowInfo();
                MutationSelected();
            });
    }
    if (Progress::Tutorial::IsFinished(TutorialStep::LevelMutationInfo)) return;
    // Stored before it shows, so the hint shows once per player.
    Progress::Tutorial::SetFinished(TutorialStep::LevelMutationInfo);
    if (InstantiateHint()) StartRoutine(coShowHint());
}

// Gives null when no template is set or its asset is not available, and Setup then starts no
// routine.
BattleTutorialTooltip* CanvasPlayMutationHandler::InstantiateHint()
{
    if (tooltipLevelMutationInfoPrefab.IsNull()) return nullptr;
    auto asset = tooltipLevelMutationInfoPrefab.Asset();
    tooltipInstance = asset ? BattleTutorialTooltip::InstantiateIn(*asset, *GetObject()) : nullptr;
    return tooltipInstance.Get();
}

// The rows and the hint are looked up after the wait, not before, since either may be gone by
// then. The hint points at the centre of the first row.
Engine::Routine CanvasPlayMutationHandler::coShowHint()
{
    co_await Engine::WaitSeconds(HintDelay);
    Kelvo::UI::UIPool* rows = pool.Get();
    const Engine::RectTransform* first = rows && rows->Count() > 0 ? (*rows)[0] : nullptr;
    if (BattleTutorialTooltip* hint = tooltipInstance.Get(); hint && first)
        hint->Show(tooltipDuration, UI::WorldCentreOf(*first));
}

void CanvasPlayMutationHandler::MutationSelected()
{
    if (BattleTutorialTooltip* hint = tooltipInstance.Get()) hint->Hide(false);
}

} // namespace Ravik::Battle
