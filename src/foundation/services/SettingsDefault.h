#pragma once
// The default player settings, a content record held by the root settings. The
// configuration layer installs the source that hands out the root settings'
// record; without one (or when it has none) the values below serve.

#include <functional>
#include <memory>

#include "foundation/json/Record.h"

namespace Ravik
{

class SettingsDefault
{
  public:
    bool musicOn = true;
    bool sfxOn = true;
    bool vibrationOn = true;
    // Default vertical offset of the skill-targeting point above the finger.
    float targetingOffset = 0.0f;
    // The largest offset the settings slider allows (the slider works in hundredths).
    float targetingOffsetMax = 1.0f;
    // Side of the battle speed button.
    bool speedButtonLeftOrRight = false;

    using Source = std::function<std::shared_ptr<const SettingsDefault>()>;
    // Replaces the source; an empty one goes back to the built-in values.
    static void SetSource(Source source);
    // The source's record, or the built-in values when there is no source or it
    // gives none. Never null.
    static std::shared_ptr<const SettingsDefault> Current();

    KELVO_RECORD(SettingsDefault, KELVO_FIELD(musicOn), KELVO_FIELD(sfxOn), KELVO_FIELD(vibrationOn),
                 KELVO_FIELD(targetingOffset), KELVO_FIELD(targetingOffsetMax),
                 KELVO_FIELD(speedButtonLeftOrRight))
};

} // namespace Ravik
