/*
 * Scans a text for numbered placeholders to decide whether it can be filled, and logs a text that
 * cannot be filled once per holder.
 */
#include "battle/flow/results/ContentText.h"

#include "platform/Log.h"

namespace Ravik::Battle
{

bool ContentText::Matches(std::string_view text, size_t count)
{
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{')
        {
            ++i;
            continue;
        }
        if (text[i] != '{') continue;
        size_t end = i + 1;
        size_t index = 0;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            index = index * 10 + size_t(text[end++] - '0');
        if (end == i + 1 || end >= text.size() || text[end] != '}') continue;
        // With two arguments given, "{2}" fails here at once, while "{}" and "{x}" were passed
        // over above as plain text.
        if (index >= count) return false;
        any = true;
        i = end;
    }
    return any || count == 0;
}

void ContentText::ReportOnce(std::string_view text, size_t count)
{
    if (reported.count(text)) return;
    reported.emplace(text);
    Engine::Log::Error(Engine::Format(MismatchText, text, count));
}

} // namespace Ravik::Battle
