#pragma once
// The markers of the record mapping and its after-read hook. A record's
// declaration (Record.h) attaches the markers to its members:
//   KeyName            admits a non-public member; KeyName("key") also renames it
//   Ignore             removes a public member
//   NonNegative        a count, currency or level: never below 0
// and a record that must finish its own set-up after being read implements
// IFeedback.

#include <cstdint>

namespace Kelvo::JSON
{

struct KeyName
{
    // The JSON key; null or empty keeps the member's own name.
    const char* fieldName = nullptr;

    constexpr KeyName() = default;
    constexpr explicit KeyName(const char* name) : fieldName(name) {}
};

enum class IgnoreMode : int32_t
{
    Default = 0,
    PrimitiveTypeWithDefaultValues = 1,
};

struct Ignore
{
    // Kept for the authoring tools; the mapping never looks at it.
    IgnoreMode mode = IgnoreMode::Default;

    constexpr Ignore() = default;
    constexpr explicit Ignore(IgnoreMode mode) : mode(mode) {}
};

// A count, a currency or a level. The mapping reads such a member only from a
// JSON number of at least 0: a negative number, a boolean, a text or a null is
// a mapping error, so a damaged store is refused instead of read as a
// plausible amount.
struct NonNegative
{
};

// Told once every member of the record has been filled from a tree.
class IFeedback
{
public:
    virtual ~IFeedback() = default;
    virtual void Deserialized() = 0;
};

} // namespace Kelvo::JSON
