#pragma once
// The engine's input switches that game code sets: multi-touch (several touches
// reported at once) is on until switched off. The headless host reports no
// touches; the setting is kept so code and tests can read it. Main thread.

namespace Engine
{

class InputSettings
{
  public:
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

} // namespace Engine
