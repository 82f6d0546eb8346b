/*
 * Registers CameraLayer::Init to run after scene load. The token is the only state: 0 means not
 * installed, so repeated Install or Uninstall calls do nothing.
 */
#include "foundation/render/RenderHooks.h"

#include "foundation/render/CameraLayer.h"
#include "platform/engine/Runtime.h"

namespace Ravik
{

namespace
{
int token = 0;
constexpr const char* HookName = "CameraLayer";
} // namespace

void RenderHooks::Install()
{
    if (token != 0) return;
    token = Engine::StartupHooks::Register(Engine::StartupTiming::AfterSceneLoad, HookName,
                                           [] { CameraLayer::Init(); });
}

void RenderHooks::Uninstall()
{
    if (token == 0) return;
    Engine::StartupHooks::Unregister(token);
    // Lets a later Install register again.
    token = 0;
}

bool RenderHooks::Installed()
{
    return token != 0;
}

} // namespace Ravik
