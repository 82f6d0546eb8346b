/*
 * Turns vectors into log text and float vectors into integer ones, component by component, leaving
 * number formatting and conversion to Numbers.
 */
#include "platform/Numbers.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector3Int.h"

namespace Engine
{

std::string ToText(Vector2 v) { return "(" + Numbers::Fixed(v.x, 2) + ", " + Numbers::Fixed(v.y, 2) + ")"; }

std::string ToText(Vector3 v)
{
    return "(" + Numbers::Fixed(v.x, 2) + ", " + Numbers::Fixed(v.y, 2) + ", " + Numbers::Fixed(v.z, 2) + ")";
}

std::string ToText(Vector3Int v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// A plain cast of a float outside the integer range is undefined in C++, so the conversion goes
// through Numbers.
Vector3Int Vector3Int::Truncate(Vector3 v)
{
    return {Numbers::TruncateToInt(v.x), Numbers::TruncateToInt(v.y), Numbers::TruncateToInt(v.z)};
}

// Halves to even means 2.5 becomes 2 and 3.5 becomes 4.
Vector3Int Vector3Int::Round(Vector3 v)
{
    return {Numbers::RoundToInt(v.x), Numbers::RoundToInt(v.y), Numbers::RoundToInt(v.z)};
}

} // namespace Engine
