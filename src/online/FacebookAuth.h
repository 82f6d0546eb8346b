#pragma once
// The social-network SDK's start: when the instance is created it logs whether
// the SDK reports itself initialised, reports the app activation to an
// initialised SDK and otherwise initialises it first, activating once that
// worked ("Failed to Initialize the Facebook SDK" logged when it did not).
// The system performs no social-network login; analytics sends its app events
// to the same SDK.
//
// A component on the persistent object "[Facebook]FacebookAuth", created by the
// start-up hook or by a FacebookAuthLoader in a scene. Main thread.

#include "foundation/json/Record.h"
#include "online/PersistentService.h"
#include "platform/engine/Component.h"

namespace Ravik
{

class FacebookAuth final : public PersistentService<FacebookAuth>
{
  public:
    static constexpr const char* ObjectName = "[Facebook]FacebookAuth";
    static constexpr const char* InitializedText = "FacebookAuth: the SDK is initialised: {0}";
    static constexpr const char* InitFailedText = "Failed to Initialize the Facebook SDK";

    // Start-up hook: creates the instance.
    static void Initialize() { Instance(); }

    void OnCreate() override;
};

// A scene's way to make sure the FacebookAuth instance exists.
class FacebookAuthLoader final : public Engine::Component
{
  public:
    void OnCreate() override { FacebookAuth::Initialize(); }

    KELVO_RECORD(FacebookAuthLoader)
};

} // namespace Ravik
