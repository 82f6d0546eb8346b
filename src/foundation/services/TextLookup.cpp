/*
 * Resolves a text key in a fixed order: an installed handler answers first, then the string table
 * if a content loader exists, and otherwise the key comes back in angle brackets.
 */
#include "foundation/services/TextLookup.h"

#include <utility>

#include "foundation/services/ContentLoader.h"
#include "foundation/services/LL.h"
#include "platform/Log.h"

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
    if (handler)
        return handler(key);
    if (!ContentLoader::Installed())
        return Placeholder(key);
    // Only a failed table read is turned into a placeholder; an exception thrown by a handler
    // reaches the caller.
    try
    {
        return Localization::LL::Get(key);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(e.what());
        return Placeholder(key);
    }
}

void TextLookup::SetHandler(Handler handler)
{
    Installed() = std::move(handler);
}

} // namespace Kelvo
