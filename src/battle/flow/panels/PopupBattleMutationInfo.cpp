/*
 * Shows a mutation's texts in a panel placed at a world point. OnCreate finds the parts, makes
 * this popup the one self() returns and ensures that a UIPopup exists. Show then opens, places and
 * fills the panel, and the close button leads to Hide.
 */
#include "battle/flow/panels/PopupBattleMutationInfo.h"

#include "battle/flow/panels/MutationTexts.h"
#include "battle/flow/panels/PanelParts.h"
#include "foundation/ui/UIPopup.h"
#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Ravik::Battle
{

using UI::PartAt;

void PopupBattleMutationInfo::OnCreate()
{
    // The latest popup created becomes the one self() returns.
    current = this;
    Engine::Object* own = GetObject();
    panel = PartAt<Engine::RectTransform>(own, panelPath);
    // The texts and the button are searched below the panel, so without a panel all three lookups
    // come back empty.
    Engine::Object* panelObject = panel ? panel->GetObject() : nullptr;
    labelTitle = PartAt<Engine::TextLabel>(panelObject, titlePath);
    labelDescription = PartAt<Engine::TextLabel>(panelObject, descriptionPath);
    if (auto close = PartAt<Engine::Button>(panelObject, closePath)) close->onClick.Add([this] { Hide(); });
    auto* made = own->GetComponent<Kelvo::UI::UIPopup>();
    // A UIPopup from the scene keeps its own settings; `duration` applies only to one made here.
    if (!made)
    {
        made = own->AddComponent<Kelvo::UI::UIPopup>();
        made->root = own->GetComponent<Engine::Canvas>();
        made->group = own->GetComponent<Engine::CanvasGroup>();
        made->content = panel;
        made->modeIn = made->modeOut = Kelvo::UI::UIPopup::TransitionMode::Fade;
        made->duration = duration;
    }
    popup = made;
}

void PopupBattleMutationInfo::OnDestroyed()
{
    // A newer popup may have taken over current already, and destroying the older one must not
    // clear it.
    if (current.Get() == this) current.Reset();
}

void PopupBattleMutationInfo::Show(const Data::Level::Mutation& mutation, Engine::Vector3 worldPosition)
{
    using Mode = Kelvo::UI::UIPopup::TransitionMode;
    // When already visible, the popup is not shown again; only the panel's place and texts change.
    if (Kelvo::UI::UIPopup* shown = popup.Get(); shown && !shown->Visible()) shown->Show(false, Mode::None);
    // A failed placement does not stop the texts from being updated.
    if (!PlacePanel(worldPosition)) Engine::Log::Error(PointNotFoundText);
    ShowMutationTexts(mutation, labelTitle.Get(), labelDescription.Get());
}

bool PopupBattleMutationInfo::PlacePanel(Engine::Vector3 worldPosition)
{
    Engine::RectTransform* moved = panel.Get();
    Engine::RectTransform* holder = moved ? moved->ParentRect() : nullptr;
    if (!holder) return false;
    // The HUD's camera, when the canvas renders through one (else the world
    // point is a screen point already).
    const Engine::Canvas* canvas = holder->GetObject()->GetComponentInParent<Engine::Canvas>(true);
    const Engine::Camera* camera = canvas ? canvas->EventCamera() : nullptr;
    const Engine::Vector3 screen = camera ? camera->WorldToScreenPoint(worldPosition) : worldPosition;
    Engine::Vector2 local;
    // The same camera, or null, must serve both conversions, or the point would come back in the
    // wrong place.
    if (!holder->ScreenPointToLocalPoint(Engine::Vector2(screen.x, screen.y), camera, local)) return false;
    // Anchored at the holder's pivot, the anchored position is a point of the holder's space.
    moved->SetAnchors(holder->Pivot(), holder->Pivot());
    // For example, a local point of (120, -40) puts the panel's pivot 120 along x and -40 along y
    // from the holder's pivot.
    moved->SetAnchoredPosition(local);
    return true;
}

void PopupBattleMutationInfo::Hide()
{
    using Mode = Kelvo::UI::UIPopup::TransitionMode;
    if (Kelvo::UI::UIPopup* shown = popup.Get(); shown && shown->Visible()) shown->Hide(false, Mode::None, false);
}

} // namespace Ravik::Battle
