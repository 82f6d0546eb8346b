/*
 * Enters ten targeting shapes in the component registry, pairing a type with the ComponentName
 * string it declares; the calls do not depend on one another's order.
 */
#include "battle/abilities/targeting/TargetingShapes.h"

#include "battle/abilities/targeting/AreaShapes.h"
#include "battle/abilities/targeting/LaneShapes.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle::Abilities
{

void RegisterTargetingShapes()
{
    using Kelvo::Content::RecordFields;
    // Type argument and name must come from the same class. Orlut_LaneTrap derives from
    // Orlut_Lane, so without a ComponentName of its own it would silently pass the base's name
    // here.
    RecordFields::RegisterComponent<Orlut_Lane>(Orlut_Lane::ComponentName);
    RecordFields::RegisterComponent<Orlut_LaneTrap>(Orlut_LaneTrap::ComponentName);
    RecordFields::RegisterComponent<Orlut_LaneMissile>(Orlut_LaneMissile::ComponentName);
    RecordFields::RegisterComponent<Orlut_AlongTheLine>(Orlut_AlongTheLine::ComponentName);
    RecordFields::RegisterComponent<Orlut_Area>(Orlut_Area::ComponentName);
    RecordFields::RegisterComponent<Orlut_AreaPreSelectTargets>(Orlut_AreaPreSelectTargets::ComponentName);
    RecordFields::RegisterComponent<Orlut_Battlefield>(Orlut_Battlefield::ComponentName);
    RecordFields::RegisterComponent<Orlut_Self>(Orlut_Self::ComponentName);
    RecordFields::RegisterComponent<Orlut_Tower>(Orlut_Tower::ComponentName);
    RecordFields::RegisterComponent<Orlut_Monster>(Orlut_Monster::ComponentName);
}

} // namespace Ravik::Battle::Abilities
