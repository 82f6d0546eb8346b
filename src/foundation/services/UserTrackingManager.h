#pragma once
// The user-tracking permission: nothing to ask on this platform.

namespace Ravik
{

class UserTrackingManager
{
  public:
    // Always true on this platform.
    static bool IsUserTrackingAllowed() { return true; }
    // Nothing to request on this platform.
    static void RequestUserTracking() {}
};

} // namespace Ravik
