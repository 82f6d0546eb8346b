#pragma once
// Reports the player's settings to analytics as user properties: all four
// (language, music, sound effects, targeting offset) at its first frame, and
// the language again at every change. Its language subscription goes with it.
// A scene component ("AnalyticsBehaviour" in scene data). Main thread.

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Ravik
{

class AnalyticsBehaviour final : public Engine::Component
{
  public:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(AnalyticsBehaviour)

  private:
    Engine::ListenerId languageChanged = 0;
};

} // namespace Ravik
