#pragma once
// Keeps the save document's timed features current: refreshes the document on
// its first frame (loading or creating it) and whenever the application
// regains focus, then redraws the focus stack. Lives on the persistent object
// "ProgressBehaviour" for the whole run. Changes made by a refresh are written
// by the next save.

#include "platform/engine/Component.h"

namespace Ravik
{

class ProgressBehaviour final : public Engine::Component
{
  public:
    static constexpr const char* ObjectName = "ProgressBehaviour";

    // Creates the component once; later calls do nothing.
    static void Load();
    static ProgressBehaviour* Instance();

    void OnCreate() override;
    void OnDestroyed() override;
    void OnFirstFrame() override;
    void OnAppFocus(bool focused) override;
};

// A scene component whose only task is to make sure the refresh component exists.
class ProgressBehaviourLoader final : public Engine::Component
{
  public:
    void OnCreate() override { ProgressBehaviour::Load(); }
};

} // namespace Ravik
