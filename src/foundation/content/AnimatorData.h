#pragma once
// The animation controller of a template written as data, and the behaviour
// types its states may name. An "Animator" component's fields:
//
//   {"speed":1,
//    "controller":{"integers":["state","state_index"],"triggers":["reset"],"bools":["show"],
//      "defaultState":"Idle",
//      "states":[{"name":"Attack_0","length":0.8,"loop":false,
//                 "events":[{"time":0.4,"function":"Event","intParameter":2}],
//                 "behaviours":[{"type":"StateChangeStatusOnExit","fields":{"targetStatus":1}}]}],
//      "transitions":[{"from":"","to":"Attack_0","exitTime":false,
//                      "conditions":[{"parameter":"state","equals":3},{"trigger":""}]}]}}
//
// A condition on a bool parameter reads it as an integer: {"parameter":"show","equals":1}.
//
// A behaviour type that is not registered, or a field it cannot take, is
// reported like any other bad field and left out.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/content/ComponentRegistry.h"
#include "foundation/content/RecordFields.h"
#include "platform/animation/Animator.h"

namespace Kelvo::Content
{

class StateBehaviourRegistry
{
  public:
    static constexpr std::string_view UnknownBehaviourText = "unknown behaviour type, left out";
    using Factory = std::function<std::shared_ptr<const Engine::StateMachineBehaviour>(
        const JSON::JSONNodePtr& fields, const ComponentRegistry::FieldReport& report)>;

    static void Register(std::string typeName, Factory factory);
    static const Factory* Find(std::string_view typeName);

    // A behaviour type T (a mapped record) whose fields come from the data.
    template <class T> static void RegisterRecord(std::string typeName)
    {
        Register(std::move(typeName),
                 [](const JSON::JSONNodePtr& fields, const ComponentRegistry::FieldReport& report)
                     -> std::shared_ptr<const Engine::StateMachineBehaviour>
                 {
                     auto behaviour = std::make_shared<T>();
                     RecordFields::Apply(*behaviour, fields, report);
                     return behaviour;
                 });
    }

  private:
    static std::map<std::string, Factory, std::less<>>& Entries();
};

// Registers the "Animator" component type.
void RegisterAnimator();

} // namespace Kelvo::Content
