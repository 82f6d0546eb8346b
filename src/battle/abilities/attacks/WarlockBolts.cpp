/*
 * Flies a bolt from the caster to a point of the HUD and acts on the player there, by effects on
 * the player's unit or by burning a card of the hand. A subclass's LaunchStart picks the end point
 * and calls Fly, whose tween drives Step on each update and Arrived at the end; Arrived then
 * schedules LaunchEnd after endDelay. LaunchEnd may also come earlier, so ReleaseLaunch has to
 * cope with a flight that is unfinished or was never started.
 */
#include "battle/abilities/AbilityParts.h"
#include "battle/abilities/attacks/WarlockBolts.h"

#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/cards/SkillCardsProvider.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/level/LevelPlayController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle::Abilities
{

using Engine::Vector3;

namespace
{
SkillCardsController* Hand()
{
    const SkillCardsProvider* provider = SkillCardsProvider::Current();
    return provider ? provider->Controller() : nullptr;
}

// The mana globe's point of the HUD; none without a HUD.
const Engine::Object* ManaGlobe()
{
    const LevelPlayController* battle = LevelPlayController::Current();
    const UI::CanvasPlay* hud = battle ? battle->canvasPlay.Get() : nullptr;
    const Engine::RectTransform* globe = hud ? hud->RTransManaGlobe() : nullptr;
    return globe ? globe->GetObject() : nullptr;
}
} // namespace

// --- WarlockBolt ---

bool WarlockBolt::Fly(const char* className, Vector3 end)
{
    const float speed = FlightSpeed(className);
    if (!(speed > 0))
    {
        // The launch is over once this returns, so a caller must not start sounds or particles
        // after a false result.
        LaunchEnd();
        return false;
    }
    const Vector3 start = SpawnPoint();
    Engine::Object* bolt = FindPart(GetObject(), movable);
    if (bolt) bolt->SetPosition(start);
    // Start and end are fixed here, so the bolt doesn't follow a caster or HUD that moves later. A
    // distance of 12 at speed 6 gives a flight of 2 seconds.
    flight = Engine::Tween::To(0, 1, Vector3::Distance(start, end) / speed,
                               [this, bolt, start, end](double t)
                               {
                                   const float progress = Engine::Math::Clamp01(static_cast<float>(t));
                                   if (bolt) bolt->SetPosition(Vector3::Lerp(start, end, progress));
                                   Step(static_cast<float>(t));
                               })
                 .OnComplete([this] { Arrived(); })
                 .SetLink(GetObject());
    return true;
}

void WarlockBolt::EndLater() { Invoke("LaunchEnd", endDelay, [this] { LaunchEnd(); }); }

void WarlockBolt::PlaySound()
{
    if (auto* sound = FindPartComponent<Engine::AudioSource>(GetObject(), sfxImpact)) sound->Play();
}

void WarlockBolt::ReleaseLaunch()
{
    // Returning to the pool stops routines and delayed calls, not tweens.
    flight.Kill();
}

// --- Orlun_MonsterWarlockManaBurn ---

void Orlun_MonsterWarlockManaBurn::Particles(void (*act)(Engine::Object*, const std::string&)) const
{
    for (const std::string& path : particles)
        act(GetObject(), path);
}

void Orlun_MonsterWarlockManaBurn::LaunchStart()
{
    WarlockBolt::LaunchStart();
    const Engine::Object* globe = ManaGlobe();
    // Without a globe the end is the spawn point itself, which makes a flight of no length.
    if (!Fly(ComponentName, globe ? HudToBattlefield(globe, globe->Position()) : SpawnPoint())) return;
    Particles(&AbilityParts::Play<Engine::ParticleSystem>);
    PlaySound();
}

void Orlun_MonsterWarlockManaBurn::Arrived()
{
    HitPlayer();
    Particles(&AbilityParts::Stop<Engine::ParticleSystem>);
    EndLater();
}

void Orlun_MonsterWarlockManaBurn::ReleaseLaunch()
{
    WarlockBolt::ReleaseLaunch();
    // Arrived only stops the systems; clearing them here keeps leftover particles from showing
    // when the pooled object is used again.
    Particles([](Engine::Object* root, const std::string& path) {
        if (auto* part = FindPartComponent<Engine::ParticleSystem>(root, path)) part->Clear();
    });
}

// --- Orlun_MonsterWarlockCardBurn ---

void Orlun_MonsterWarlockCardBurn::LaunchStart()
{
    WarlockBolt::LaunchStart();
    // The object is reused, so the state of the previous launch is reset before the hand is asked
    // for a card.
    burning = false;
    burnStarted = false;
    cardId = -1;
    screenPoint = Vector3();
    SkillCardsController* hand = Hand();
    if (!hand || !hand->BurnRandomCardStart(cardId, screenPoint))
    {
        LaunchEnd();
        return;
    }
    // Set before Fly, because a Fly that fails on its speed ends the launch inside the call, and
    // ReleaseLaunch must then burn the card already marked.
    burnStarted = true;
    Fly(ComponentName, ScreenToBattlefield(screenPoint));
}

void Orlun_MonsterWarlockCardBurn::Step(float progress)
{
    // The flag lets the burn happen once: with a threshold of 0.8, a step at 0.79 does nothing,
    // one at 0.81 burns, and later steps pass by.
    if (!burning && progress >= burnCardOnFlightProgressNormalized)
    {
        PlaySound();
        Burn();
    }
}

void Orlun_MonsterWarlockCardBurn::Burn()
{
    // Raised before the hand is called, so a LaunchEnd reached from that call doesn't burn the
    // card a second time.
    burning = true;
    if (SkillCardsController* hand = Hand()) hand->BurnRandomCardComplete(cardId);
}

// Handing Step the threshold itself makes its comparison hold: with 1.5 the tween stops at 1, and
// Step(1.5) then plays the sound and burns.
void Orlun_MonsterWarlockCardBurn::Arrived()
{
    // A threshold beyond the whole flight burns at the arrival.
    if (!burning) Step(burnCardOnFlightProgressNormalized);
    EndLater();
}

void Orlun_MonsterWarlockCardBurn::ReleaseLaunch()
{
    WarlockBolt::ReleaseLaunch();
    // A card marked by this launch never stays marked: it burns now.
    if (burnStarted && !burning) Burn();
    burnStarted = false;
}

} // namespace Ravik::Battle::Abilities
