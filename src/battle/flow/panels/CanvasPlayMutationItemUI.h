#pragma once
// One icon of the battle HUD's mutation strip, bound to one of the level's
// active mutation entries: its icon shows the mutation's sprite, and its
// button opens the info popup next to it (ShowInfo). Its part: the Image at
// IconPath below the row. Main thread only.

#include "config/levels/Level.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Engine
{
class Image;
}

namespace Ravik::Battle
{

class CanvasPlayMutationItemUI : public Engine::Component
{
  public:
    static constexpr const char* IconPath = "Icon";

    CanvasPlayMutationItemUI() = default;
    // A copy is a new row of the template: parts found anew, nothing bound.
    CanvasPlayMutationItemUI(const CanvasPlayMutationItemUI& other) : Component(other) {}

    Engine::Handle<Engine::Image> imageIcon;
    const Data::Level::Mutation& Mutation() const { return mutation; }

    void Set(const Data::Level::Mutation& entry);
    // The info popup with this row's mutation at this row; nothing without a popup.
    void ShowInfo();

    void OnCreate() override;

    KELVO_RECORD(CanvasPlayMutationItemUI)

  private:
    Data::Level::Mutation mutation;
};

} // namespace Ravik::Battle
