// Feeds arbitrary bytes to the JSON parser. Any text must either parse or
// raise a JSON error; whatever parses must write the same text after every
// value of it has been read as a node (values are kept bare until read), and
// a text that parses again without error and reaches a fixed point of writing
// and reading. (Re-reads may
// still trim blanks around a last member's name, which the format trims only
// at brackets, and so drop an all-blank name.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/json/JSON.h"

namespace
{

// Reads every value of the tree as a node, as callers do.
void ReadAll(const Kelvo::JSON::JSONNodePtr& node, int depth)
{
    if (depth > 1100)
        return;
    for (int i = 0; i < node->Count(); ++i)
        ReadAll(node->At(i), depth + 1);
}

} // namespace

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
    ReadAll(root, 0);
    if (root->ToString() != text)
        std::abort();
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
