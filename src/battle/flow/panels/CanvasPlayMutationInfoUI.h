#pragma once
// An in-canvas variant of the mutation info panel that holds the battle while
// it is open: ShowInfo pauses a running battle and shows the mutation's
// texts, Hide closes the panel and resumes the battle only when this panel
// paused it, so a battle the pause menu holds stays held and a Hide without
// a ShowInfo resumes nothing. Its parts: the Canvas on its own object
// (disabled at creation) and the texts at titlePath and descriptionPath.
// Whatever opens it passes the mutation itself. Main thread only.

#include <string>

#include "config/levels/Level.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Engine
{
class Canvas;
class TextLabel;
} // namespace Engine

namespace Ravik::Battle
{

class CanvasPlayMutationInfoUI : public Engine::Component
{
  public:
    CanvasPlayMutationInfoUI() = default;
    CanvasPlayMutationInfoUI(const CanvasPlayMutationInfoUI& other)
        : Component(other), titlePath(other.titlePath), descriptionPath(other.descriptionPath)
    {
    }

    std::string titlePath = "Title";
    std::string descriptionPath = "Description";

    Engine::Handle<Engine::Canvas> canvas;
    Engine::Handle<Engine::TextLabel> labelTitle, labelDescription;

    bool PausedByInfo() const { return pausedByInfo; }

    void ShowInfo(const Data::Level::Mutation& mutation);
    void Hide();

    void OnCreate() override;

    KELVO_RECORD(CanvasPlayMutationInfoUI, KELVO_FIELD(titlePath), KELVO_FIELD(descriptionPath))

  private:
    bool pausedByInfo = false;
};

} // namespace Ravik::Battle
