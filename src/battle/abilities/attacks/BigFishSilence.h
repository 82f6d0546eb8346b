#pragma once
// The Big Fish's circle: a sphere of the skill's radius that rides on its
// caster (launched on it) and whose only effect on play is its collider, on
// the layer over which no card can be cast. It lasts until its caster dies
// or the level stops. While the caster is silenced the circle's visual root
// (with a collider below it, as the sample's, the block lifts too) and the
// caster skin's spawn-bone object are hidden; an unsilence shows them again,
// and the end shows again what this launch hid.
//
// Template references are paths below the projectile's object: `rootGO` the
// visual root, `sphereCollider` the circle, `scaler` scaled to
// scaleAmplifier x the circle's diameter.

#include <string>

#include "battle/abilities/attacks/MonsterAttacks.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace Ravik::Battle::Abilities
{

class Orlun_MonsterBigFishSilence : public MonsterAttackProjectile
{
  public:
    static constexpr const char* ComponentName = MonsterAttackNames::BigFishSilence;

    Orlun_MonsterBigFishSilence() = default;
    Orlun_MonsterBigFishSilence(const Orlun_MonsterBigFishSilence& other) = default;

    std::string rootGO;
    std::string sphereCollider;
    std::string scaler;
    float scaleAmplifier = 1.21f;

    // The caster's silence hides the circle and its spawn-bone object; the
    // unsilence shows them.
    void OnCasterSilenced();
    void OnCasterUnSilenced();
    bool Shown() const;

    KELVO_RECORD_DERIVED(Orlun_MonsterBigFishSilence, MonsterAttackProjectile, KELVO_FIELD(rootGO),
                         KELVO_FIELD(sphereCollider), KELVO_FIELD(scaler), KELVO_FIELD(scaleAmplifier))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void ReleaseLaunch() override;

  private:
    void Show(bool shown);

    Engine::Handle<BattleCore::BattleMonster> holder;
    Engine::Handle<Engine::Object> spawnBone;
    Engine::ListenerId silencedListener = 0;
    Engine::ListenerId unSilencedListener = 0;
};

} // namespace Ravik::Battle::Abilities
