/*
 * Animator state callbacks that steer the controller through its integer parameters and triggers.
 * BattleUnitSkin3D writes "state" and "state_index" to request an animation, and the callbacks
 * here write the same two integers to fall back to another state or vary the clip. Those that act
 * on exit first compare the integers with a copy taken on entry, so a request made while the state
 * was running is not overwritten.
 */
#include "battle/skin/AnimationStateBehaviours.h"

#include "battle/skin/BattleUnitSkin3D.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

namespace
{
const int32_t StateHash = Engine::Animator::StringToHash(BattleUnitSkin3D::StateName);
const int32_t StateIndexHash = Engine::Animator::StringToHash(BattleUnitSkin3D::StateIndexName);
} // namespace

void StateChangeStatusOnEnter::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&)
{
    animator.SetInteger(StateHash, targetStatus);
    animator.SetInteger(StateIndexHash, 0);
}

void StateChangeStatusOnExit::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&)
{
    // The flag, not the handle, marks the search as done, so a search that finds no skin is not
    // repeated on later entries.
    if (!skinLooked)
    {
        skinLooked = true;
        skin = animator.GetObject()->GetComponentInParent<BattleUnitSkin3D>(true);
    }
    currentStatus = animator.GetInteger(StateHash);
    currentStateIndex = animator.GetInteger(StateIndexHash);
}

void StateChangeStatusOnExit::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo&)
{
    const int32_t status = animator.GetInteger(StateHash);
    // Death stays in "state" rather than falling back to targetStatus.
    if (status == static_cast<int32_t>(AnimationType::Death)) return;
    // Entered with index 1 and now at index 2 means another clip was requested meanwhile, even if
    // the status is the same.
    if (status != currentStatus || animator.GetInteger(StateIndexHash) != currentStateIndex) return;
    // Must come before the writes below: Remote_OnStateEnd reports State(), which reads the
    // "state" integer, so listeners would otherwise get targetStatus instead of the state that
    // ended.
    if (BattleUnitSkin3D* s = skin.Get()) s->Remote_OnStateEnd();
    animator.SetInteger(StateIndexHash, 0);
    animator.SetInteger(StateHash, targetStatus);
}

void StateRand::Randomize(Engine::Animator& animator) const
{
    const float r = Engine::Random::Value();
    // Both bounds are inclusive and the first match wins: with ranges 0 to 0.5 and 0.5 to 1, a
    // draw of exactly 0.5 takes the first item. A draw that falls in no range leaves "state_index"
    // as it was.
    for (const Item& item : dirs)
        if (item.min <= r && r <= item.max)
        {
            animator.SetInteger(StateIndexHash, item.state_index);
            return;
        }
}

void StateRand::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&)
{
    // Copied before Randomize can change the index; only the exit mode reads the copy.
    currentStatus = animator.GetInteger(StateHash);
    currentStateIndex = animator.GetInteger(StateIndexHash);
    if (state == BehaviourMoment::OnEnter) Randomize(animator);
}

void StateRand::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo&)
{
    if (state != BehaviourMoment::OnExit) return;
    if (animator.GetInteger(StateHash) == currentStatus && animator.GetInteger(StateIndexHash) == currentStateIndex)
        Randomize(animator);
}

void StateIntRandomizer::Draw(Engine::Animator& animator)
{
    // Hashed on the first draw, because fieldName is filled from data after construction.
    if (!hashed)
    {
        hashed = true;
        _var_state = Engine::Animator::StringToHash(fieldName);
    }
    animator.SetInteger(_var_state, Engine::Random::Range(minValue, maxValue));
}

void StateIntRandomizer::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&)
{
    if (state == BehaviourMoment::OnEnter) Draw(animator);
}

void StateIntRandomizer::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo&)
{
    if (state == BehaviourMoment::OnExit) Draw(animator);
}

void StateResetTriggerOnExit::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo&)
{
    if (!triggerName.empty()) animator.ResetTrigger(triggerName);
    for (const auto& name : triggerNames)
        animator.ResetTrigger(name);
}

} // namespace BattleCore
