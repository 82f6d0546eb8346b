#pragma once
// Passives on a timer of their own: every "castInterval" seconds of battle
// time (checked on the effect tick; intervals missed between ticks give one
// cast) the mines cast the "configurationSkillId" catalogue entry's skill at a
// random depth of a random lane, the boulders once at the centre of every
// lane. Each cast aims as if the player had aimed at that lane (the card aim's
// current lane is set for the cast and restored after). Both show a
// player-effect entry whose progress runs over the interval and which pops at
// each cast. A missing skill logs and ends the passive; an interval of 0 or
// less (a missing key) is refused at launch, as the timer could not advance.

#include <memory>
#include <string>

#include "assets/AssetRef.h"
#include "battle/abilities/passives/PassiveNames.h"
#include "battle/abilities/passives/PassiveSupport.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "foundation/json/Record.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{
class BattleSkill;
}

namespace Ravik::Battle::Abilities
{

class PeriodicSkillCaster : public BattleCore::SkillCastProjectile
{
  public:
    static constexpr const char* SkillKey = PassiveNames::ConfigurationSkillKey;
    static constexpr const char* IntervalKey = PassiveNames::CastIntervalKey;

    PeriodicSkillCaster() = default;
    PeriodicSkillCaster(const PeriodicSkillCaster& other)
        : SkillCastProjectile(other), effectSprite(other.effectSprite), effectDescription(other.effectDescription)
    {
    }

    // Projectile parameters.
    std::string skillId;
    float castInterval = 5;
    // Editor: the player-effect entry.
    Kelvo::AssetSystem::SpriteRef effectSprite;
    std::string effectDescription;
    // Run time.
    float timeStart = 0;
    int32_t casts = 0;
    Engine::Handle<BattleCore::BattleSkill> skillToCast;
    std::shared_ptr<UI::UIPlayerEffect> effectUI;

    void OnFrame() override;

    KELVO_RECORD_DERIVED(PeriodicSkillCaster, SkillCastProjectile, KELVO_FIELD(effectSprite),
                         KELVO_FIELD(effectDescription))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void EffectsUpdate(float deltaTime) override;
    void LaunchEnd() override;
    virtual const char* ClassName() const = 0;
    virtual const char* NotFoundText() const = 0;
    // The entry's progress before the first frame sets it.
    virtual float EntryStartProgress() const { return 0; }
    // One due interval's casts.
    virtual void CastRound(BattleCore::BattleSkill& skill) = 0;
    void DeclareCommon(ParameterFields& fields);
};

class Orlun_EffectMines : public PeriodicSkillCaster
{
  public:
    static constexpr const char* ComponentName = PassiveNames::Mines;
    static constexpr const char* SkillNotFoundText = "Orlun_EffectMines skill[{0}] was NOT found!";
    static constexpr const char* OffsetMinKey = "offsetMin";
    static constexpr const char* OffsetMaxKey = "offsetMax";

    Orlun_EffectMines() = default;
    Orlun_EffectMines(const Orlun_EffectMines& other) : PeriodicSkillCaster(other) {}

    // Projectile parameters: margins from the lane's near and far ends.
    float offsetMin = 1;
    float offsetMax = 1;

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_EffectMines, PeriodicSkillCaster)

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    const char* ClassName() const override { return ComponentName; }
    const char* NotFoundText() const override { return SkillNotFoundText; }
    void CastRound(BattleCore::BattleSkill& skill) override;
};

class Orlun_EffectSpawnBoulders : public PeriodicSkillCaster
{
  public:
    static constexpr const char* ComponentName = PassiveNames::SpawnBoulders;
    static constexpr const char* SkillNotFoundText = "Orlun_EffectSpawnBoulders skill[{0}] was NOT found!";

    Orlun_EffectSpawnBoulders() = default;
    Orlun_EffectSpawnBoulders(const Orlun_EffectSpawnBoulders& other) : PeriodicSkillCaster(other) {}

    static void RegisterParameters();

    KELVO_RECORD_DERIVED(Orlun_EffectSpawnBoulders, PeriodicSkillCaster)

  protected:
    void DeclareParameters(ParameterFields& fields) override;
    const char* ClassName() const override { return ComponentName; }
    const char* NotFoundText() const override { return SkillNotFoundText; }
    float EntryStartProgress() const override { return 1; }
    void CastRound(BattleCore::BattleSkill& skill) override;
};

} // namespace Ravik::Battle::Abilities
