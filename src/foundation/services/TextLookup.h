#pragma once
// The one door through which content code asks for a localised text by key:
// the string table (Localization::LL) once a content loader is installed to
// read its tables; until then a key reads as "<key>", so a missing text is
// visible on screen instead of blank. Tests may put a handler in front.

#include <functional>
#include <string>
#include <string_view>

namespace Kelvo
{

class TextLookup
{
  public:
    using Handler = std::function<std::string(std::string_view key)>;

    // The text of a key: the handler when one is set, else the string table
    // (a table that cannot be loaded is logged and the key reads "<key>").
    static std::string Get(std::string_view key);
    // Puts a handler in front of the string table; an empty one removes it.
    static void SetHandler(Handler handler);
    // "<key>": what a key reads as with no lookup installed.
    static std::string Placeholder(std::string_view key);
};

} // namespace Kelvo
