/*
 * Passes the call straight on to the audio library's own component registration.
 */
#include "foundation/content/FoundationComponents.h"

#include "foundation/audio/AudioComponents.h"

namespace Kelvo::Content
{

void RegisterFoundationComponents()
{
    Ravik::RegisterAudioComponents();
}

} // namespace Kelvo::Content
