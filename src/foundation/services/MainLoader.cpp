/*
 * Turns multi-touch off through the engine's pointer input on creation.
 */
#include "foundation/services/MainLoader.h"

#include "platform/ui/PointerInput.h"

namespace Ravik
{

void MainLoader::OnCreate()
{
    Engine::PointerInput::SetMultiTouchEnabled(false);
}

} // namespace Ravik
