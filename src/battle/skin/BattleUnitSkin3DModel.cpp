/*
 * Passes animation events from a model on to the skin above it or to generic events, matching them
 * by function name, and mirrors some skins at random. The skin is looked up through the parents
 * and kept in a handle; without one the event is dropped.
 */
#include "battle/skin/BattleUnitSkin3DModel.h"

#include "battle/skin/BattleUnitSkin3D.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

BattleUnitSkin3D* BattleUnitSkin3DModel::skin() const
{
    // An empty handle repeats the search on the next call.
    if (!skinRef) skinRef = GetObject()->GetComponentInParent<BattleUnitSkin3D>(true);
    return skinRef.Get();
}

void BattleUnitSkin3DModel::Event(int32_t eve) const
{
    if (BattleUnitSkin3D* s = skin()) s->Remote_Event(static_cast<AnimationEventType>(eve));
}

void BattleUnitSkin3DModel::OnDeathEnded() const
{
    if (BattleUnitSkin3D* s = skin()) s->Remote_OnDeathEnded();
}

void BattleUnitSkin3DModel::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == EventFunction)
        Event(event.intParameter);
    else if (event.function == DeathEndedFunction)
        OnDeathEnded();
}

void BattleUnitSkin3DFlipper::OnFrame()
{
    if (frames > 1) return;
    // The first run raises frames to 1 and returns, the second reaches 2 and draws, and later runs
    // stop at the test above.
    if (++frames < 2) return;
    if (Engine::Random::Source().NextUInt32() % 2 == 1)
    {
        flipped = true;
        if (auto* skin = GetObject()->GetComponentInParent<BattleUnitSkin3D>(true))
        {
            Engine::Vector3 s = skin->GetObject()->LocalScale();
            s.x = -s.x;
            skin->GetObject()->SetLocalScale(s);
        }
    }
}

void AnimatorCallbacks::OnAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.function == "OnEvent")
        OnEvent();
    else if (event.function == "OnStringEvent")
        OnStringEvent(event.stringParameter);
    else if (event.function == "OnIntEvent")
        OnIntEvent(event.intParameter);
}

} // namespace BattleCore
