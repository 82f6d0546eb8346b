#pragma once
// An on / off control. A tap flips it (when interactable); in a toggle group
// turning one on turns the others off, and without allowSwitchOff the one that
// is on cannot be tapped off.

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"

namespace Engine
{

class ToggleGroup;

class Toggle : public Selectable, public IClickHandler
{
  public:
    Toggle() = default;
    Toggle(const Toggle& other);

    Event<bool> onValueChanged;
    // The checkmark shown while on (switched on and off with the value).
    Handle<Graphic> graphic;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* Group() const { return group.Get(); }
    void SetGroup(ToggleGroup* value);

    void OnPointerClick(PointerEventData& data) override;
    void RemapReferences(const CloneMap& map) override;
    void OnDestroyed() override;

  private:
    void Set(bool value, bool notify);
    Handle<ToggleGroup> group;
    bool isOn = false;
};

class ToggleGroup : public Component
{
  public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}

    bool allowSwitchOff = false;

    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

  private:
    std::vector<Handle<Toggle>> toggles;
};

} // namespace Engine
