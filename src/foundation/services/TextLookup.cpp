#include "foundation/services/TextLookup.h"

#include <utility>

namespace Kelvo
{

namespace
{
TextLookup::Handler& Installed()
{
    static TextLookup::Handler handler;
    return handler;
}
} // namespace

std::string TextLookup::Placeholder(std::string_view key)
{
    std::string text;
    text.reserve(key.size() + 2);
    text += '<';
    text += key;
    text += '>';
    return text;
}

std::string TextLookup::Get(std::string_view key)
{
    const Handler& handler = Installed();
    return handler ? handler(key) : Placeholder(key);
}

void TextLookup::SetHandler(Handler handler)
{
    Installed() = std::move(handler);
}

} // namespace Kelvo
