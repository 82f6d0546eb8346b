/*
 * Runs the spawn visual as a single routine, started by OnStart, that ends by handing the object
 * back.
 */
#include "battle/abilities/visuals/Orlis_Default.h"

#include "battle/abilities/towers/TowerShotSupport.h"
#include "battle/pools/ObjectPoolMonsterSpawnEffect.h"
#include "platform/engine/Object.h"

namespace Ravik::Battle
{

void Orlis_Default::OnCreate()
{
    particles = Abilities::TowerShot::At<Engine::ParticleSystem>(*GetObject(), ps);
}

void Orlis_Default::OnStart() { StartRoutine(Play()); }

Engine::Routine Orlis_Default::Play()
{
    Engine::ParticleSystem* system = particles.Get();
    // A 2 s system spawns after 0.5 s and finishes 1.5 s later; without a system both waits are 0
    // and the monster still spawns.
    const double duration = system ? system->Duration() : 0;
    if (system) system->Play();
    co_await Engine::WaitSeconds(duration * SpawnAt);
    Spawn();
    co_await Engine::WaitSeconds(duration * (1 - SpawnAt));
    Finish();
}

void Orlis_Default::Finish()
{
    Return();
    BattleCore::ObjectPoolMonsterSpawnEffect::Instance()->Push(this);
}

} // namespace Ravik::Battle
