/*
 * Builds an Animator component from data. RegisterAnimator's factory reads the fields into plain
 * records, and Build turns these into the controller that the animator runs. State behaviours are
 * open-ended: each one names a type, and StateBehaviourRegistry supplies the factory that reads
 * its fields. Those factories must therefore be registered before an animator that uses them is
 * loaded; an unknown type is reported and left out while the rest of the controller is still
 * built.
 */
#include "foundation/content/AnimatorData.h"

#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Object.h"

// Describes engine types from outside, so they can be read as parts of the records below without
// the engine knowing about JSON.
KELVO_EXTERNAL_RECORD(Engine::AnimationEvent, KELVO_FIELD(time), KELVO_FIELD(function), KELVO_FIELD(intParameter),
                      KELVO_FIELD(stringParameter))
KELVO_EXTERNAL_RECORD(Engine::AnimatorCondition, KELVO_FIELD(trigger), KELVO_FIELD(parameter), KELVO_FIELD(equals))
KELVO_EXTERNAL_RECORD(Engine::AnimatorTransition, KELVO_FIELD(from), KELVO_FIELD(to), KELVO_FIELD(conditions),
                      KELVO_FIELD(exitTime))

namespace Kelvo::Content
{

namespace
{

// `behaviours` stays a raw node because the shape of its entries depends on their type, which only
// the registered factory knows.
struct StateFields
{
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<Engine::AnimationEvent> events;
    JSON::JSONNodePtr behaviours;
    KELVO_RECORD(StateFields, KELVO_FIELD(name), KELVO_FIELD(length), KELVO_FIELD(loop), KELVO_FIELD(events),
                 KELVO_FIELD(behaviours))
};

struct ControllerFields
{
    std::vector<std::string> integers;
    std::vector<std::string> triggers;
    std::vector<std::string> bools;
    std::string defaultState;
    std::vector<StateFields> states;
    std::vector<Engine::AnimatorTransition> transitions;
    KELVO_RECORD(ControllerFields, KELVO_FIELD(integers), KELVO_FIELD(triggers), KELVO_FIELD(bools), KELVO_FIELD(defaultState),
                 KELVO_FIELD(states), KELVO_FIELD(transitions))
};

struct AnimatorFields
{
    float speed = 1;
    bool unscaledTime = false;
    ControllerFields controller;
    KELVO_RECORD(AnimatorFields, KELVO_FIELD(speed), KELVO_FIELD(unscaledTime), KELVO_FIELD(controller))
};

// Copies parameters and transitions as written and keeps the states in data order. Problems with
// behaviours go to the report, so the result is never null.
std::shared_ptr<const Engine::AnimatorController> Build(const ControllerFields& data,
                                                        const ComponentRegistry::FieldReport& report)
{
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->integers = data.integers;
    controller->triggers = data.triggers;
    controller->bools = data.bools;
    controller->defaultState = data.defaultState;
    controller->transitions = data.transitions;
    for (const StateFields& s : data.states)
    {
        Engine::AnimatorStateData state;
        state.name = s.name;
        state.length = s.length;
        state.loop = s.loop;
        state.events = s.events;
        if (s.behaviours)
            for (int i = 0; i < s.behaviours->Count(); ++i)
            {
                JSON::JSONNodePtr node = s.behaviours->At(i);
                // A null entry gets an empty type, finds no factory and is skipped before its
                // fields are read. Nothing may therefore be registered under an empty name.
                const std::string type = node ? node->Get("type")->AsString() : std::string();
                // Leads a reader of the report to the spot: a bad field "speed" of type "Blink" in
                // state "Idle" is reported as controller.states[Idle].behaviours[Blink].speed.
                const std::string where = "controller.states[" + s.name + "].behaviours[" + type + "]";
                const StateBehaviourRegistry::Factory* factory = StateBehaviourRegistry::Find(type);
                if (!factory)
                {
                    report(where, StateBehaviourRegistry::UnknownBehaviourText);
                    continue;
                }
                // Holds references to this iteration's locals, so a factory must use it only
                // during its call.
                auto fieldReport = [&](std::string_view field, std::string_view problem)
                { report(where + "." + std::string(field), problem); };
                // A factory may return null to leave its behaviour out.
                if (auto behaviour = (*factory)(node->Get("fields"), fieldReport))
                    state.behaviours.push_back(std::move(behaviour));
            }
        controller->states.push_back(std::move(state));
    }
    return controller;
}

} // namespace

// Created on first use, so registering works even during static initialisation. std::less<> lets
// Find search by string_view without making a string.
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& StateBehaviourRegistry::Entries()
{
    static std::map<std::string, Factory, std::less<>> entries;
    return entries;
}

void StateBehaviourRegistry::Register(std::string typeName, Factory factory)
{
    // Registering a name again replaces its factory.
    Entries()[std::move(typeName)] = std::move(factory);
}

const StateBehaviourRegistry::Factory* StateBehaviourRegistry::Find(std::string_view typeName)
{
    auto it = Entries().find(typeName);
    // The pointer stays valid when more types are registered, since map entries don't move.
    return it == Entries().end() ? nullptr : &it->second;
}

void RegisterAnimator()
{
    ComponentRegistry::Register("Animator",
                                [](Engine::Object& object, const JSON::JSONNodePtr& fields,
                                   const ComponentRegistry::FieldReport& report) -> Engine::Component*
                                {
                                    // Holds the defaults, speed 1 and scaled time, until Apply
                                    // writes the given fields over them.
                                    AnimatorFields data;
                                    RecordFields::Apply(data, fields, report);
                                    auto* animator = object.AddComponent<Engine::Animator>();
                                    animator->SetController(Build(data.controller, report));
                                    animator->SetSpeed(data.speed);
                                    animator->SetUnscaledTime(data.unscaledTime);
                                    return animator;
                                });
}

} // namespace Kelvo::Content
