#pragma once
// A stat and its value, and a list of them: a monster definition's base stats,
// or a unit's balance overrides in battle.
//
// Reading a stat never changes the list: a missing stat reads as a zero entry
// without being added, so read-only content stays as authored. Writers that
// want the entry in the list ask for it with GetOrAdd.

#include <cstdint>
#include <vector>

#include "config/battle/PropertyEnums.h"
#include "foundation/json/Record.h"

namespace Data
{

class Property
{
  public:
    Property() = default;
    Property(PropertyType type, float value) : type(type), value(value) {}

    PropertyType type = PropertyType::HP;
    float value = 0;

    // Qualified: the declaration has its own Property (the mapped-property form).
    KELVO_RECORD(::Data::Property, KELVO_FIELD(type, KeyName()), KELVO_FIELD(value, KeyName()))
};

class PropertyList
{
  public:
    std::vector<Property> list;

    int32_t Count() const { return static_cast<int32_t>(list.size()); }
    // The entry at a position; none outside the list.
    const Property* operator[](int32_t index) const;
    // The first entry of that type, or a zero entry (type, 0) when there is
    // none; the list is left as it is.
    Property operator[](PropertyType type) const;
    // The first entry of that type, appended as (type, 0) when there is none.
    Property& GetOrAdd(PropertyType type);
    bool Contains(PropertyType type) const;
    void Clear() { list.clear(); }
    // Multiplies the value of the first entry of that type; nothing without one.
    void AmplifyProperty(PropertyType type, float amplifier);

    KELVO_RECORD(PropertyList, KELVO_FIELD(list))
};

} // namespace Data
