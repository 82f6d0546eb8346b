#pragma once
// Behaviours authored into the skins' animation controllers (their fields
// come from the controller data): they return a requested state to its
// follow-up, randomise clip indices and reset triggers. Every draw comes from
// the engine's seeded random.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{

class BattleUnitSkin3D;

// When a behaviour with a mode acts: on entry or on exit.
enum class BehaviourMoment : int32_t
{
    OnEnter = 0,
    OnExit = 1,
};

template <class T> class StateBehaviourBase : public Engine::StateMachineBehaviour
{
  public:
    std::unique_ptr<Engine::StateMachineBehaviour> Clone() const override
    {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

// On entry, unless it belongs to a skin, "state" = targetStatus and
// "state_index" = 0. Its skin reference is never set by the program.
class StateChangeStatusOnEnter : public StateBehaviourBase<StateChangeStatusOnEnter>
{
  public:
    int32_t targetStatus = 0;
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;

    KELVO_RECORD(StateChangeStatusOnEnter, KELVO_FIELD(targetStatus))
};

// Falls a requested state back to targetStatus when it is left, unless someone
// requested another animation meanwhile (or the unit died): the skin's
// OnStateEnd is raised first.
class StateChangeStatusOnExit : public StateBehaviourBase<StateChangeStatusOnExit>
{
  public:
    int32_t targetStatus = 1;
    int32_t currentStatus = 0;
    int32_t currentStateIndex = 0;
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;

  private:
    Engine::Handle<BattleUnitSkin3D> skin;
    bool skinLooked = false;

    KELVO_RECORD(StateChangeStatusOnExit, KELVO_FIELD(targetStatus))
};

// Picks "state_index" by a uniform draw in [0, 1] against item ranges.
class StateRand : public StateBehaviourBase<StateRand>
{
  public:
    struct Item
    {
        int32_t state_index = 0;
        float min = 0;
        float max = 1;
        KELVO_RECORD(Item, KELVO_FIELD(state_index), KELVO_FIELD(min), KELVO_FIELD(max))
    };
    BehaviourMoment state = BehaviourMoment::OnExit;
    std::vector<Item> dirs;
    int32_t currentStatus = 0;
    int32_t currentStateIndex = 0;
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& info) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& info) override;

  private:
    void Randomize(Engine::Animator& animator) const;

    KELVO_RECORD(StateRand, KELVO_FIELD(state), KELVO_FIELD(dirs))
};

// The integer fieldName = a uniform integer in [minValue, maxValue).
class StateIntRandomizer : public StateBehaviourBase<StateIntRandomizer>
{
  public:
    BehaviourMoment state = BehaviourMoment::OnExit;
    std::string fieldName;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& info) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& info) override;

  private:
    void Draw(Engine::Animator& animator);
    int32_t _var_state = 0;
    bool hashed = false;

    KELVO_RECORD(StateIntRandomizer, KELVO_FIELD(state), KELVO_FIELD(fieldName), KELVO_FIELD(minValue),
                 KELVO_FIELD(maxValue))
};

// On exit: resets triggerName, then each of triggerNames in order.
class StateResetTriggerOnExit : public StateBehaviourBase<StateResetTriggerOnExit>
{
  public:
    std::string triggerName;
    std::vector<std::string> triggerNames;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& info) override;

    KELVO_RECORD(StateResetTriggerOnExit, KELVO_FIELD(triggerName), KELVO_FIELD(triggerNames))
};

} // namespace BattleCore
