#include "battle/abilities/towers/TowerAbilities.h"

#include "battle/abilities/towers/TowerArcShot.h"
#include "battle/abilities/towers/TowerArrow.h"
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
    Orlun_TowerMasterArrow::RegisterParameters();
    Orlun_MortarBall::RegisterParameters();
    Orlun_SkullMain::RegisterParameters();
}

} // namespace Ravik::Battle::Abilities
