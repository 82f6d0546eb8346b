/*
 * Runs the banner as a small per-frame state machine: pick up the director's next special or boss
 * slot, show once level time passes timeShow relative to it, hide past timeHide, then let the slot
 * go and look again. OnFirstFrame must find the director first, as OnFrame returns at once without
 * one. InfoOf chooses the entry that supplies text, colour and sound.
 */
#include "battle/flow/panels/CanvasPlayWaveIncomingUI.h"

#include <algorithm>

#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/panels/PanelParts.h"
#include "battle/lanes/BattleScene.h"
#include "foundation/services/LL.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace Ravik::UI
{

namespace
{
const char* KindName(EncounterType type)
{
    return type == EncounterType::Boss ? "Boss" : "Special";
}
} // namespace

int32_t CanvasPlayWaveIncomingUI::animShow()
{
    static const int32_t hash = Engine::Animator::StringToHash(ShowBool);
    return hash;
}

void CanvasPlayWaveIncomingUI::OnCreate()
{
    Engine::Object* own = GetObject();
    animator = own->GetComponent<Engine::Animator>();
    audioSource = own->GetComponent<Engine::AudioSource>();
    label = PartAt<Engine::TextLabel>(own, labelPath);
}

void CanvasPlayWaveIncomingUI::OnFirstFrame()
{
    BattleCore::LevelController* map = BattleCore::LevelController::Current();
    // A controller of another class fails the cast and counts as no director.
    waveController = map ? dynamic_cast<Battle::LevelWaveController*>(map->WaveController()) : nullptr;
    wave = nullptr;
    if (!waveController)
    {
        Engine::Log::Error(NoDirectorText);
        SetEnabled(false);
    }
}

const CanvasPlayWaveIncomingUI::EncounterInfo* CanvasPlayWaveIncomingUI::InfoOf(EncounterType type)
{
    auto found = std::find_if(encounterInfo.begin(), encounterInfo.end(),
                              [type](const EncounterInfo& entry) { return entry.type == type; });
    // The result points into encounterInfo, and OnFrame keeps it while a wave is tracked, so the
    // vector must not change during that time.
    if (found != encounterInfo.end()) return &*found;
    // Indexed by the enum's value, Special 0 and Boss 1. OnFrame asks again while such a wave is
    // next, so without this flag the error would repeat every frame.
    if (!reportedMissing[int(type)])
    {
        reportedMissing[int(type)] = true;
        Engine::Log::Error(Engine::Format(MissingKindText, KindName(type)));
    }
    return nullptr;
}

void CanvasPlayWaveIncomingUI::OnFrame()
{
    Battle::LevelWaveController* director = waveController.Get();
    if (!director) return;
    // The slot is held until the banner hides, not asked for each frame, so the banner can outlast
    // the wave's start even if WaveNext moves on.
    if (!wave)
    {
        timeToNextWave = -1;
        const Data::Level::WaveSlot* next = director->WaveNext();
        if (!next) return;
        // Special is tested first, so a slot with both flags is announced as special.
        if (next->HasFlag(Data::Level::WaveFlag::SpecialEncounter))
            info = InfoOf(EncounterType::Special);
        else if (next->HasFlag(Data::Level::WaveFlag::BossEncounter))
            info = InfoOf(EncounterType::Boss);
        else
            return;
        // A kind without its entry shows nothing.
        if (!info) return;
        wave = next;
        // wave owns nothing; this shared pointer keeps the director's level alive while the slot
        // is tracked.
        waveLevel = director->Level();
    }
    // Negative before the start. With the default limits and a wave at 60, level time 54 gives -6
    // (hidden), 56 gives -4 (shown) and 61.5 gives 1.5 (hidden again).
    const float d = director->LevelTime() - float(wave->time);
    timeToNextWave = d;
    if (shown && d > timeHide)
    {
        shown = false;
        if (Engine::Animator* a = animator.Get()) a->SetBool(animShow(), false);
        wave = nullptr;
        waveLevel.reset();
    }
    else if (!shown && d > timeShow)
    {
        shown = true;
        if (Engine::TextLabel* text = label.Get())
        {
            text->SetText(Kelvo::Localization::LL::Get(info->text));
            text->SetColor(info->textColor);
        }
        if (Engine::AudioSource* source = audioSource.Get())
        {
            Kelvo::AssetSystem::AudioClipRef clip = info->sfx;
            auto asset = clip.Asset();
            // A kind without a clip clears the source, so the previous kind's sound is not left on
            // it.
            source->SetClip(asset ? Engine::AudioClip::Create(asset->Name(), 0) : nullptr);
        }
        if (Engine::Animator* a = animator.Get()) a->SetBool(animShow(), true);
    }
}

} // namespace Ravik::UI
