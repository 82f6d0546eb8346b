/*
 * Ties each component class to the type name that scene and template data use for it, so that the
 * content loader can make the class when it meets the name. It has to run before content naming
 * these components is loaded.
 */
#include "battle/flow/hud/HudComponents.h"

#include "battle/flow/hud/BattleTutorialHPDamage.h"
#include "battle/flow/hud/BattleTutorialLayout.h"
#include "battle/flow/hud/BattleTutorialSFXIntro.h"
#include "battle/flow/hud/BattleTutorialTooltip.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/hud/CanvasPlayAreasHandler.h"
#include "battle/flow/hud/CanvasPlayBossHPBar.h"
#include "battle/flow/hud/CanvasPlayHPBar.h"
#include "battle/flow/hud/CanvasPlayManaBar.h"
#include "battle/flow/hud/UiRelays.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

// The strings are keys into saved content, separate from the C++ names. A class can be renamed or
// moved freely, but a changed string no longer matches content that carries the old one. A new
// component needs its own line here.
void RegisterHudComponents()
{
    using Kelvo::Content::RecordFields;
    // The key leaves out the namespace, here the nested UI, so keys must differ even between
    // classes of different namespaces.
    RecordFields::RegisterComponent<UI::CanvasPlay>("CanvasPlay");
    RecordFields::RegisterComponent<CanvasPlayAreasHandler>("CanvasPlayAreasHandler");
    RecordFields::RegisterComponent<BattleTutorialTooltip>("BattleTutorialTooltip");
    RecordFields::RegisterComponent<CanvasPlayHPBar>("CanvasPlayHPBar");
    RecordFields::RegisterComponent<CanvasPlayManaBar>("CanvasPlayManaBar");
    RecordFields::RegisterComponent<CanvasPlayBossHPBar>("CanvasPlayBossHPBar");
    RecordFields::RegisterComponent<BattleTutorialRectFitter>("BattleTutorialRectFitter");
    RecordFields::RegisterComponent<BattleTutorialLaneXAligner>("BattleTutorialLaneXAligner");
    RecordFields::RegisterComponent<BattleTutorialHPDamage>("BattleTutorialHPDamage");
    RecordFields::RegisterComponent<BattleTutorialSFXIntro>("BattleTutorialSFXIntro");
    RecordFields::RegisterComponent<AnimatorEventProxy>("AnimatorEventProxy");
    RecordFields::RegisterComponent<RectTransformDimensionsChange>("RectTransformDimensionsChange");
    RecordFields::RegisterComponent<SyncRectTransform>("SyncRectTransform");
    RecordFields::RegisterComponent<AnimatorRectTransformAnchorPosition>("AnimatorRectTransformAnchorPosition");
    // The leading colons pick classes declared outside Ravik::Battle, whatever a nearer namespace
    // may declare under the same name.
    RecordFields::RegisterComponent<::PhysicsTriggerCallbacks>("PhysicsTriggerCallbacks");
    RecordFields::RegisterComponent<::EventSystemController>("EventSystemController");
    RecordFields::RegisterComponent<::Pool>("Pool");
    RecordFields::RegisterComponent<::FPSView>("FPSView");
    RecordFields::RegisterComponent<::AssetPreviewer>("AssetPreviewer");
}

} // namespace Ravik::Battle
