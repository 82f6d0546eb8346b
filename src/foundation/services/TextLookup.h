#pragma once
// The one door through which content code asks for a localised text by key.
// The localisation engine installs its table lookup at start-up; until then
// (and in tests that install nothing) a key reads as "<key>", so a missing
// text is visible on screen instead of blank.

#include <functional>
#include <string>
#include <string_view>

namespace Kelvo
{

class TextLookup
{
  public:
    using Handler = std::function<std::string(std::string_view key)>;

    // The text of a key through the installed lookup.
    static std::string Get(std::string_view key);
    // Installs a lookup; an empty one restores the "<key>" stand-in.
    static void SetHandler(Handler handler);
    // "<key>": what a key reads as with no lookup installed.
    static std::string Placeholder(std::string_view key);
};

} // namespace Kelvo
