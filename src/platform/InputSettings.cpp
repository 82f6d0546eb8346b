/*
 * Holds one process-wide multi-touch flag that starts on; nothing here locks it.
 */
#include "platform/InputSettings.h"

namespace Engine
{

namespace
{
bool multiTouch = true;
}

bool InputSettings::MultiTouchEnabled()
{
    return multiTouch;
}

void InputSettings::SetMultiTouchEnabled(bool enabled)
{
    multiTouch = enabled;
}

} // namespace Engine
