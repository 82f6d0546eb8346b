/*
 * Formats and throws the depth error for the header's Write templates, which call it before
 * building the too-deep level.
 */
#include "foundation/json/Serializer.h"

namespace Kelvo::JSON
{

namespace
{

constexpr const char* TooDeepMessage = "Serializer: the record tree is deeper than {0} levels (at {1}); nothing written";

} // namespace

void Serializer::ThrowTooDeep(int depth)
{
    throw JSONDepthException(Engine::Format(TooDeepMessage, Tools::maxDepth, depth));
}

} // namespace Kelvo::JSON
