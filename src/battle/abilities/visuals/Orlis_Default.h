#pragma once
// The default monster spawn visual: once started it plays its particle
// system, brings the monster in at a quarter of the system's duration and
// goes back to the spawn-visual pool at its end. The battle's spawning does
// not go through spawn visuals: a caller that wants one takes it from the
// pool, fills the base's fields and calls OnStart.

#include <string>

#include "battle/projectiles/MonsterSpawnEffect.h"
#include "foundation/json/Record.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/render/ParticleSystem.h"

namespace Ravik::Battle
{

class Orlis_Default : public BattleCore::MonsterSpawnEffect
{
  public:
    static constexpr const char* ComponentName = "Orlis_Default";
    // The share of the particle duration before the monster appears.
    static constexpr double SpawnAt = 0.25;

    Orlis_Default() = default;
    Orlis_Default(const Orlis_Default& other) : MonsterSpawnEffect(other), ps(other.ps) {}

    // Editor: the path of the particle system below the template (empty: its own).
    std::string ps;

    void OnCreate() override;
    void OnStart() override;

    KELVO_RECORD_DERIVED(Orlis_Default, MonsterSpawnEffect, KELVO_FIELD(ps))

  private:
    Engine::Routine Play();
    // Back to the spawn-visual pool.
    void Finish();

    Engine::Handle<Engine::ParticleSystem> particles;
};

} // namespace Ravik::Battle
