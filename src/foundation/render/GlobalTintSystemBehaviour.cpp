/*
 * Applies the tint settings on the first frame, if set.
 */
#include "foundation/render/GlobalTintSystemBehaviour.h"

namespace Ravik
{

void GlobalTintSystemBehaviour::OnFirstFrame()
{
    if (settings) settings->Apply();
}

} // namespace Ravik
