#pragma once
// The info popup of the battle HUD's mutation strip: a scene popup that shows
// a mutation's localised title and description in a panel moved next to the
// tapped icon. It does not pause the battle. Reached through self(), set
// while the battle scene's popup exists.
//
// Its parts: the UIPopup on its own object (made over the object's Canvas and
// CanvasGroup when the scene gives none), the panel at panelPath with the
// texts at titlePath and descriptionPath below the panel, and a Button at
// closePath below the panel that hides it. Main thread only.

#include <string>

#include "config/levels/Level.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"

namespace Engine
{
class RectTransform;
class TextLabel;
} // namespace Engine

namespace Kelvo::UI
{
class UIPopup;
}

namespace Ravik::Battle
{

class PopupBattleMutationInfo : public Engine::Component
{
  public:
    static constexpr const char* PointNotFoundText = "Point NOT found!";

    PopupBattleMutationInfo() = default;
    // A copy takes the scene's values; its parts are found anew.
    PopupBattleMutationInfo(const PopupBattleMutationInfo& other)
        : Component(other), panelPath(other.panelPath), titlePath(other.titlePath),
          descriptionPath(other.descriptionPath), closePath(other.closePath), duration(other.duration)
    {
    }

    static PopupBattleMutationInfo* self() { return current.Get(); }

    std::string panelPath = "Panel";
    std::string titlePath = "Title";
    std::string descriptionPath = "Description";
    std::string closePath = "Close";
    // The made popup's transition length (unscaled seconds).
    float duration = 0.2f;

    Engine::Handle<Kelvo::UI::UIPopup> popup;
    Engine::Handle<Engine::RectTransform> panel;
    Engine::Handle<Engine::TextLabel> labelTitle, labelDescription;

    // Shows the popup (kept open when it shows already) with the mutation's
    // texts, its panel at the world point mapped through the HUD's camera;
    // a point that does not map is reported (PointNotFoundText) and the panel
    // keeps its place.
    void Show(const Data::Level::Mutation& mutation, Engine::Vector3 worldPosition);
    // Nothing while hidden.
    void Hide();

    void OnCreate() override;
    void OnDestroyed() override;

    KELVO_RECORD(PopupBattleMutationInfo, KELVO_FIELD(panelPath), KELVO_FIELD(titlePath),
                 KELVO_FIELD(descriptionPath), KELVO_FIELD(closePath), KELVO_FIELD(duration))

  private:
    bool PlacePanel(Engine::Vector3 worldPosition);
    static inline Engine::Handle<PopupBattleMutationInfo> current;
};

} // namespace Ravik::Battle
