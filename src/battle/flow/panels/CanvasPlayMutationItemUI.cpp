/*
 * Binds one HUD row to a mutation entry: Set stores the entry and puts its record's sprite on the
 * icon found by OnCreate, and ShowInfo later hands the stored entry to the popup.
 */
#include "battle/flow/panels/CanvasPlayMutationItemUI.h"

#include "battle/flow/panels/PanelParts.h"
#include "battle/flow/panels/PopupBattleMutationInfo.h"
#include "battle/flow/panels/RectPlacement.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle
{

void CanvasPlayMutationItemUI::OnCreate()
{
    imageIcon = UI::PartAt<Engine::Image>(GetObject(), IconPath);
}

void CanvasPlayMutationItemUI::Set(const Data::Level::Mutation& entry)
{
    mutation = entry;
    std::shared_ptr<const Ravik::LevelMutation> record = mutation.mutation.Get();
    // An entry without a record still goes on to SetSprite, with an empty reference, so the row is
    // not skipped and left with an earlier entry's icon.
    Kelvo::AssetSystem::SpriteRef icon = record ? record->icon : Kelvo::AssetSystem::SpriteRef();
    if (Engine::Image* image = imageIcon.Get()) image->SetSprite(UI::SpriteOf(icon));
}

void CanvasPlayMutationItemUI::ShowInfo()
{
    PopupBattleMutationInfo* popup = PopupBattleMutationInfo::self();
    const Engine::RectTransform* row = Engine::RectTransform::Of(GetObject());
    if (popup && row) popup->Show(mutation, UI::WorldCentreOf(*row));
}

} // namespace Ravik::Battle
