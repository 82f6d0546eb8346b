/*
 * Creates the manager early, sparing the first sound the template loading.
 */
#include "foundation/audio/AudioManagerLoader.h"

#include "foundation/audio/AudioManager.h"

namespace Ravik
{

void AudioManagerLoader::OnCreate()
{
    AudioManager::instance();
}

} // namespace Ravik
