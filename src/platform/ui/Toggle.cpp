/*
 * Implements on / off controls and the groups that make them exclusive. Each change runs through
 * Toggle::Set, which may refuse to switch off, then updates the checkmark, has the group switch
 * the others off and finally raises the event. The group does this by calling back into the other
 * toggles' Set with false, which does not notify the group again, so the calls end there.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/engine/Object.h"

namespace Engine
{

Toggle::Toggle(const Toggle& other)
    : Selectable(other), IClickHandler(other), graphic(other.graphic), group(other.group), isOn(other.isOn)
{
}

void Toggle::RemapReferences(const CloneMap& map)
{
    Selectable::RemapReferences(map);
    graphic = map.Remap(graphic);
    group = map.Remap(group);
}

void Toggle::OnDestroyed()
{
    if (ToggleGroup* g = group.Get()) g->UnregisterToggle(this);
}

void Toggle::SetGroup(ToggleGroup* value)
{
    if (ToggleGroup* old = group.Get()) old->UnregisterToggle(this);
    group = Handle<ToggleGroup>(value);
    if (value)
    {
        value->RegisterToggle(this);
        // A toggle that joins while on wins over the one already on in the group.
        if (isOn) value->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool value)
{
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value)
{
    Set(value, false);
}

void Toggle::Set(bool value, bool notify)
{
    if (value == isOn) return;
    ToggleGroup* g = group.Get();
    if (!value && g && !g->allowSwitchOff && IsActiveAndEnabled())
    {
        bool otherOn = false;
        // This toggle is still on here and so may be in the list itself; only another one permits
        // switching off.
        for (Toggle* t : g->ActiveToggles())
            if (t != this) otherOn = true;
        if (!otherOn) return; // the group keeps one toggle on
    }
    // Set before the group and listeners are told, so they see the new state. The others' off
    // events come before this toggle's on event.
    isOn = value;
    if (Graphic* mark = graphic.Get()) mark->SetEnabled(isOn);
    if (isOn && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Raise(isOn);
}

void Toggle::OnPointerClick(PointerEventData&)
{
    if (IsInteractable()) SetIsOn(!isOn);
}

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    for (const auto& h : toggles)
        if (h.Get() == toggle) return;
    toggles.push_back(Handle<Toggle>(toggle));
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    // Also sweeps out handles that have gone empty.
    toggles.erase(std::remove_if(toggles.begin(), toggles.end(),
                                 [toggle](const Handle<Toggle>& h) { return !h || h.Get() == toggle; }),
                  toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify)
{
    // Listeners run inside the loop and may add or remove toggles, so it walks a copy.
    std::vector<Handle<Toggle>> snapshot = toggles;
    bool allow = allowSwitchOff;
    allowSwitchOff = true; // switching the others off is always allowed here
    for (const auto& h : snapshot)
        if (Toggle* t = h.Get(); t && t != toggle && t->IsOn())
        {
            if (notify)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = allow;
}

bool ToggleGroup::AnyTogglesOn() const
{
    return !ActiveToggles().empty();
}

// Active means switched on here; whether the component is enabled is not considered.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (const auto& h : toggles)
        if (Toggle* t = h.Get(); t && t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    std::vector<Handle<Toggle>> snapshot = toggles;
    bool allow = allowSwitchOff;
    // Without this the last toggle would refuse: with two on, the first goes off and the second
    // then finds no other one on.
    allowSwitchOff = true;
    for (const auto& h : snapshot)
        if (Toggle* t = h.Get())
        {
            if (notify)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = allow;
}

} // namespace Engine
