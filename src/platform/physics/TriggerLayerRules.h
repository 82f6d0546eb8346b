#pragma once
// The trigger layer table as content sets it: each rule "Layer:Other,Another"
// lets the colliders of Layer meet only those of the listed layers (see
// TriggerContacts.h). The rules hold while the component is active; when it
// deactivates, the layers it named meet every layer again. An unknown layer
// name is logged and its rule (or that entry of it) left out.

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine
{

class TriggerLayerRules : public Component
{
  public:
    static constexpr const char* UnknownLayerText = "TriggerLayerRules: rule [{0}] names no layer [{1}]";

    TriggerLayerRules() = default;
    TriggerLayerRules(const TriggerLayerRules& other) : Component(other), rules(other.rules) {}

    std::vector<std::string> Rules() const { return rules; }
    void SetRules(std::vector<std::string> value) { rules = std::move(value); }

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    std::vector<std::string> rules;
    std::vector<int> applied;
};

} // namespace Engine
