#pragma once
// The incoming-wave banner of the battle HUD: announces the wave director's
// next special or boss wave from `timeShow` seconds before its start until
// `timeHide` seconds after it, with the text, colour and sound of its kind
// (one `encounterInfo` entry per kind). A kind without an entry cannot show:
// it is reported once (MissingKindText) and that wave shows nothing. Without
// a wave director the banner reports NoDirectorText and disables itself.
//
// The sound clip is handed to the sound source, which the banner's show
// animation (bool "show") plays. Its parts by path below it: the Animator and
// AudioSource on its own object, the TextLabel at labelPath. Main thread only.

#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "battle/flow/panels/EncounterType.h"
#include "config/levels/Level.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Color.h"

namespace Engine
{
class Animator;
class AudioSource;
class TextLabel;
} // namespace Engine

namespace Ravik::Battle
{
class LevelWaveController;
}

namespace Ravik::UI
{

class CanvasPlayWaveIncomingUI : public Engine::Component
{
  public:
    static constexpr const char* NoDirectorText = "WaveController not found!";
    static constexpr const char* MissingKindText = "CanvasPlayWaveIncomingUI has no encounterInfo for [{0}]!";
    static constexpr const char* ShowBool = "show";
    static int32_t animShow();

    class EncounterInfo
    {
      public:
        EncounterType type = EncounterType::Special;
        Engine::Color textColor = Engine::Color::White();
        // A localisation key.
        std::string text;
        Kelvo::AssetSystem::AudioClipRef sfx;

        KELVO_RECORD(EncounterInfo, KELVO_FIELD(type), KELVO_FIELD(textColor), KELVO_FIELD(text), KELVO_FIELD(sfx))
    };

    CanvasPlayWaveIncomingUI() = default;
    // A copy takes the scene's values; its parts are found anew.
    CanvasPlayWaveIncomingUI(const CanvasPlayWaveIncomingUI& other)
        : Component(other), labelPath(other.labelPath), timeShow(other.timeShow), timeHide(other.timeHide),
          encounterInfo(other.encounterInfo)
    {
    }

    std::string labelPath = "Label";
    float timeShow = -5;
    float timeHide = 1;
    std::vector<EncounterInfo> encounterInfo;

    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::AudioSource> audioSource;
    Engine::Handle<Engine::TextLabel> label;

    bool Shown() const { return shown; }
    // The announced slot; none while no wave is tracked.
    const Data::Level::WaveSlot* Wave() const { return wave; }
    // Level time minus the tracked wave's time; -1 while none is tracked.
    float TimeToNextWave() const { return timeToNextWave; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(CanvasPlayWaveIncomingUI, KELVO_FIELD(labelPath), KELVO_FIELD(timeShow), KELVO_FIELD(timeHide),
                 KELVO_FIELD(encounterInfo))

  private:
    const EncounterInfo* InfoOf(EncounterType type);

    Engine::Handle<Battle::LevelWaveController> waveController;
    const Data::Level::WaveSlot* wave = nullptr;
    // Held with the slot: the director's level.
    std::shared_ptr<const Data::Level> waveLevel;
    bool shown = false;
    float timeToNextWave = -1;
    const EncounterInfo* info = nullptr;
    bool reportedMissing[2] = {false, false};
};

} // namespace Ravik::UI
