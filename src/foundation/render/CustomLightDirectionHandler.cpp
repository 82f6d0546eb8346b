/*
 * Publishes a light direction as a global shader vector, taken each frame from the object's
 * rotation. OnFrame and Refresh both go through CustomLightDirID, which looks the property id up
 * once and keeps it until ResetCache.
 */
#include "foundation/render/CustomLightDirectionHandler.h"

#include "platform/engine/Object.h"
#include "platform/render/Shader.h"

namespace Ravik
{

namespace
{
// 0 until resolved; an id of 0 counts as not resolved.
int32_t _customLightDirID = 0;
} // namespace

int32_t CustomLightDirectionHandler::CustomLightDirID()
{
    if (_customLightDirID == 0) _customLightDirID = Engine::Shader::PropertyToID(customlightDirName);
    return _customLightDirID;
}

void CustomLightDirectionHandler::Refresh()
{
    Engine::Shader::SetGlobalVector(CustomLightDirID(), {1, 1, 1, 0});
}

void CustomLightDirectionHandler::ResetCache()
{
    _customLightDirID = 0;
}

void CustomLightDirectionHandler::OnFrame()
{
    Engine::Vector3 forward = GetObject()->Rotation() * Engine::Vector3::Forward();
    // The fourth component is 0, as usual for a direction rather than a position.
    Engine::Shader::SetGlobalVector(CustomLightDirID(), {forward, 0.0f});
}

} // namespace Ravik
