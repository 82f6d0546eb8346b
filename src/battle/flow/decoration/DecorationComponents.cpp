/*
 * Ties the scene's decoration component types to the names the content loader registers them
 * under, then hands over to RegisterShowcaseComponents, so one call covers both sets.
 */
#include "battle/flow/decoration/DecorationComponents.h"

#include "battle/flow/decoration/HeightMeshGenerator.h"
#include "battle/flow/decoration/LightFlasher.h"
#include "battle/flow/decoration/MaterialAnimators.h"
#include "battle/flow/decoration/Rotators.h"
#include "battle/flow/decoration/ShowcaseDrivers.h"
#include "battle/flow/prewarm/ResourceToGPULoader.h"
#include "foundation/content/RecordFields.h"

namespace Ravik::Battle
{

void RegisterDecorationComponents()
{
    using Kelvo::Content::RecordFields;
    // The name is a plain string separate from the C++ type, so renaming a class does not change
    // what it is registered as.
    RecordFields::RegisterComponent<LightFlasherServer>("LightFlasherServer");
    RecordFields::RegisterComponent<LightFlasherClient>("LightFlasherClient");
    // The leading :: is for classes declared in the global namespace, unlike the two flashers.
    RecordFields::RegisterComponent<::ResourceToGPULoader>("ResourceToGPULoader");
    RecordFields::RegisterComponent<::HeightMeshGenerator>("HeightMeshGenerator");
    RecordFields::RegisterComponent<::MaterialFrameAnimator>("MaterialFrameAnimator");
    RecordFields::RegisterComponent<::UVOffsetAnimate>("UVOffsetAnimate");
    RecordFields::RegisterComponent<::Rotate>("Rotate");
    RecordFields::RegisterComponent<::GearRotator>("GearRotator");
    ::RegisterShowcaseComponents();
}

} // namespace Ravik::Battle
