#pragma once
// A music change at the start of a wave slot: the clip to swap to and the
// volume curves of the old music fading out and the new one fading in.

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "foundation/json/EngineRecords.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"
#include "platform/math/Curve.h"

namespace Data
{

class LevelWaveMusicOverride : public Asset, public Kelvo::JSON::IFeedback
{
  public:
    static constexpr const char* NoKeysText = "LevelWaveMusicOverride[{0}] has no {1} keys!";

    Kelvo::AssetSystem::AudioClipRef audioClip;
    // Volume of the old music over time.
    Engine::Curve musicOut;
    // Volume of the new music over time.
    Engine::Curve musicIn;

    // Seconds after the slot's start at which the music changes: the earlier
    // of the two curves' first key times; a curve without keys plays no part
    // (0 when neither has any).
    float ChangeDelay() const;

    // Reports curves without keys (logged; ChangeDelay does without them).
    void Deserialized() override;

    KELVO_RECORD_DERIVED(LevelWaveMusicOverride, Asset, KELVO_FIELD(audioClip), KELVO_FIELD(musicOut),
                         KELVO_FIELD(musicIn))
};

} // namespace Data
