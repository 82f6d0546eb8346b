/*
 * Gives each default-constructed Asset its own id; copies keep the source's.
 */
#include "config/Asset.h"

#include "platform/Guid.h"

namespace Data
{

Asset::Asset() : id(Engine::Guid::NewText()) {}

} // namespace Data
