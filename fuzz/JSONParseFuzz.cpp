// Feeds arbitrary bytes to the JSON parser. Any text must either parse or
// raise a JSON error; whatever parses must write a text that parses again
// without error and reach a fixed point of writing and reading. (Re-reads may
// still trim blanks around a last member's name, which the format trims only
// at brackets, and so drop an all-blank name.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/json/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Kelvo::JSON::JSONNodePtr root;
    try
    {
        root = Kelvo::JSON::JSONNode::Parse(input);
    }
    catch (const Kelvo::JSON::JSONException&)
    {
        return 0;
    }
    if (!root.get())
        return 0;
    std::string text = root->ToString();
    std::string pretty = root->ToPrettyString();
    if (!Kelvo::JSON::JSONNode::Parse(pretty).get())
        std::abort();
    // Re-reading may only trim or drop (blank names); each changing round
    // makes the text shorter, so a fixed point comes within its length.
    for (;;)
    {
        Kelvo::JSON::JSONNodePtr again = Kelvo::JSON::JSONNode::Parse(text);
        if (!again.get())
            std::abort();
        std::string next = again->ToString();
        if (next == text)
            break;
        if (next.size() >= text.size())
            std::abort();
        text = std::move(next);
    }
    return 0;
}
