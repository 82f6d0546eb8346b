#pragma once
// Localised texts that are formats of the content ("{0}%"): filled with
// Engine::Format when their placeholders match the arguments given; a text
// that asks for another argument than those given, or takes none of several,
// shows as written, so a wrong translation never shows a wrong number, and is
// reported once per text by each holder. Main thread only.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace Ravik::Battle
{

class ContentText
{
  public:
    static constexpr const char* MismatchText =
        "ContentText: [{0}] does not take {1} argument(s) as its placeholders say: shown as written";

    // Whether every placeholder of the text names one of `count` arguments and
    // at least one does when any is given ("{{" and "}}" are braces).
    static bool Matches(std::string_view text, size_t count);

    template <typename... Args> std::string Format(std::string_view text, const Args&... args)
    {
        if (!Matches(text, sizeof...(Args)))
        {
            ReportOnce(text, sizeof...(Args));
            return std::string(text);
        }
        return Engine::Format(text, args...);
    }

  private:
    void ReportOnce(std::string_view text, size_t count);
    std::set<std::string, std::less<>> reported;
};

} // namespace Ravik::Battle
