/*
 * Makes the chained, conditional, periodic and talent abilities available by name. A first run of
 * calls ties each class to its component name, and a second registers projectile parameters for
 * the classes that take them from skills. Both runs use static members only, so no ability object
 * has to exist yet.
 */
#include "battle/abilities/passives/PassiveAbilities.h"

#include "battle/abilities/passives/ChainedPassives.h"
#include "battle/abilities/passives/ConditionalPassives.h"
#include "battle/abilities/passives/PeriodicPassives.h"
#include "battle/abilities/passives/TalentAbilities.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle::Abilities
{

// A new passive needs a line in the first run, and another in the second if it has projectile
// parameters of its own.
void RegisterPassiveAbilities()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_EffectLightningAddition>(Orlun_EffectLightningAddition::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectQuadShotWithFrenzy>(Orlun_EffectQuadShotWithFrenzy::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectSlowWithMeteor>(Orlun_EffectSlowWithMeteor::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectStunOnSilence>(Orlun_EffectStunOnSilence::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectMines>(Orlun_EffectMines::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectSpawnBoulders>(Orlun_EffectSpawnBoulders::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectTowerAdditionalShot>(Orlun_EffectTowerAdditionalShot::ComponentName);
    // For this class, as for the mines, boulders, death shield and increase over time,
    // ComponentName is the PassiveNames constant, so the name registered here and the one the
    // content tool checks cannot drift apart.
    RecordFields::RegisterComponent<Orlun_EffectAbsorbFirstHits>(Orlun_EffectAbsorbFirstHits::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectDeathShield>(Orlun_EffectDeathShield::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectCritChanceOnHPAbove>(Orlun_EffectCritChanceOnHPAbove::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectSlowTargets>(Orlun_EffectSlowTargets::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectHealOnCardUse>(Orlun_EffectHealOnCardUse::ComponentName);
    RecordFields::RegisterComponent<Orlun_EffectIncreaseOverTime>(Orlun_EffectIncreaseOverTime::ComponentName);
    RecordFields::RegisterComponent<Orlun_TalentRegeneration>(Orlun_TalentRegeneration::ComponentName);
    RecordFields::RegisterComponent<Orlun_TalentInstantKill>(Orlun_TalentInstantKill::ComponentName);
    RecordFields::RegisterComponent<Orlun_TalentInstantKillV2>(Orlun_TalentInstantKillV2::ComponentName);
    // The death shield, slow targets and heal on card use have no call in this run because they
    // declare no parameters; the death shield's sprite and description are record fields instead.
    Orlun_EffectLightningAddition::RegisterParameters();
    Orlun_EffectQuadShotWithFrenzy::RegisterParameters();
    Orlun_EffectSlowWithMeteor::RegisterParameters();
    Orlun_EffectStunOnSilence::RegisterParameters();
    Orlun_EffectMines::RegisterParameters();
    Orlun_EffectSpawnBoulders::RegisterParameters();
    Orlun_EffectTowerAdditionalShot::RegisterParameters();
    Orlun_EffectAbsorbFirstHits::RegisterParameters();
    Orlun_EffectCritChanceOnHPAbove::RegisterParameters();
    Orlun_EffectIncreaseOverTime::RegisterParameters();
    Orlun_TalentRegeneration::RegisterParameters();
}

} // namespace Ravik::Battle::Abilities
