#pragma once
// The battle HUD's mutation strip: one icon per active mutation entry of the
// level the wave director plays, in the level's order, filled once per battle
// (Setup, at the level's start), and the one-time hint that points at the
// strip the first time a player meets a level with mutations (the tutorial
// step LevelMutationInfo, marked finished, and so saved once saving is
// unblocked, before the hint shows). A tap on an icon opens the info popup
// next to it and hides the hint.
//
// Scene data: `rowTemplate` (a Misc template carrying a
// CanvasPlayMutationItemUI and a Button), `rowsPath` (the child holding the
// icons, placed left to right `rowSpacing` apart), `tooltipLevelMutationInfoPrefab` (the hint's template, carrying a
// BattleTutorialTooltip), `tooltipDuration`. Main thread only.

#include <string>

#include "assets/AssetRef.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace Kelvo::UI
{
class UIPool;
}

namespace Ravik::Battle
{

class BattleTutorialTooltip;
class LevelPlayController;

class CanvasPlayMutationHandler : public Engine::Component
{
  public:
    static constexpr const char* ParkName = "RowsPool";
    // Battle seconds between Setup and the hint.
    static constexpr double HintDelay = 0.5;

    CanvasPlayMutationHandler() = default;
    // A copy takes the scene's values; its parts are made and found anew.
    CanvasPlayMutationHandler(const CanvasPlayMutationHandler& other)
        : Component(other), rowTemplate(other.rowTemplate), rowsPath(other.rowsPath),
          tooltipLevelMutationInfoPrefab(other.tooltipLevelMutationInfoPrefab),
          tooltipDuration(other.tooltipDuration), rowSpacing(other.rowSpacing)
    {
    }

    std::string rowTemplate;
    std::string rowsPath = "Rows";
    Kelvo::AssetSystem::TemplateObjectRef tooltipLevelMutationInfoPrefab;
    float tooltipDuration = 4;
    float rowSpacing = 8;

    Engine::Handle<Kelvo::UI::UIPool> pool;
    Engine::Handle<BattleTutorialTooltip> tooltipInstance;

    // Fills the strip from the director's level; the hint for a player who
    // has not met mutations yet.
    void Setup();
    // Hides the hint (faded); bound to the icons' buttons.
    void MutationSelected();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlayMutationHandler, KELVO_FIELD(rowTemplate), KELVO_FIELD(rowsPath),
                 KELVO_FIELD(tooltipLevelMutationInfoPrefab), KELVO_FIELD(tooltipDuration), KELVO_FIELD(rowSpacing))

  private:
    void ListenToStart();
    Engine::Routine coShowHint();
    BattleTutorialTooltip* InstantiateHint();

    Engine::Handle<LevelPlayController> battle;
    Engine::ListenerId startListener = 0;
    bool filled = false;
};

} // namespace Ravik::Battle
