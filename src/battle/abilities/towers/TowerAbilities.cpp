/*
 * Makes the tower shots, cards and visuals creatable by name, then publishes the tunable
 * parameters of four shot classes. The two steps fill separate tables: the component registry maps
 * a name to a type, while the parameter table maps the same name to keys and value types.
 */
#include "battle/abilities/towers/TowerAbilities.h"

#include "battle/abilities/towers/TowerArcShot.h"
#include "battle/abilities/towers/TowerArrow.h"
#include "battle/abilities/towers/TowerCards.h"
#include "battle/abilities/visuals/Orlis_Default.h"
#include "battle/abilities/visuals/StatusVisuals.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle::Abilities
{

void RegisterTowerAbilities()
{
    using Kelvo::Content::RecordFields;
    RecordFields::RegisterComponent<Orlun_TowerMasterArrow>(Orlun_TowerMasterArrow::ComponentName);
    RecordFields::RegisterComponent<Orlun_TowerSlaveArrow>(Orlun_TowerSlaveArrow::ComponentName);
    RecordFields::RegisterComponent<Orlun_MortarBall>(Orlun_MortarBall::ComponentName);
    RecordFields::RegisterComponent<Orlun_SkullMain>(Orlun_SkullMain::ComponentName);
    RecordFields::RegisterComponent<Orlun_TowerQuadDamage>(Orlun_TowerQuadDamage::ComponentName);
    RecordFields::RegisterComponent<Orlun_TowerPower>(Orlun_TowerPower::ComponentName);
    RecordFields::RegisterComponent<Orlun_TowerFrenzy>(Orlun_TowerFrenzy::ComponentName);
    RecordFields::RegisterComponent<Orlun_TowerTurn>(Orlun_TowerTurn::ComponentName);
    RegisterStatusVisuals();
    RecordFields::RegisterComponent<Orlis_Default>(Orlis_Default::ComponentName);
    // The mortar and the skull publish one shared parameter table, each under its own
    // ComponentName, so a parameter added there appears for both.
    Orlun_TowerMasterArrow::RegisterParameters();
    Orlun_TowerQuadDamage::RegisterParameters();
    Orlun_MortarBall::RegisterParameters();
    Orlun_SkullMain::RegisterParameters();
}

} // namespace Ravik::Battle::Abilities
