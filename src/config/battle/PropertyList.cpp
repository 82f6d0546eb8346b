/*
 * Typed access shares one front-to-back search, so when a type occurs twice the first entry is the
 * one read, amplified or returned.
 */
#include "config/battle/PropertyList.h"

#include <algorithm>

namespace Data
{

namespace
{
template <typename List> auto FindType(List& list, PropertyType type)
{
    return std::find_if(list.begin(), list.end(), [&](const Property& p) { return p.type == type; });
}
} // namespace

const Property* PropertyList::operator[](int32_t index) const
{
    // Negative positions are turned away before the cast, which would make them huge unsigned
    // numbers.
    if (index < 0 || index >= Count()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

Property PropertyList::operator[](PropertyType type) const
{
    const auto found = FindType(list, type);
    return found == list.end() ? Property(type, 0) : *found;
}

Property& PropertyList::GetOrAdd(PropertyType type)
{
    const auto found = FindType(list, type);
    if (found != list.end()) return *found;
    // The reference points into the vector, so a later append that reallocates leaves it dangling.
    return list.emplace_back(type, 0.0f);
}

bool PropertyList::Contains(PropertyType type) const
{
    return FindType(list, type) != list.end();
}

void PropertyList::AmplifyProperty(PropertyType type, float amplifier)
{
    const auto found = FindType(list, type);
    if (found != list.end()) found->value *= amplifier;
}

} // namespace Data
