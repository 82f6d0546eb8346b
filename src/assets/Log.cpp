/*
 * Adds the prefix to text the header's templates have already filled in and passes it to the
 * engine log; the debug-build test follows that formatting.
 */
#include "assets/Log.h"

#include "platform/Log.h"
#include "platform/PlatformInfo.h"

namespace Kelvo::AssetSystem
{

void Log::WriteMessage(const std::string& text)
{
    if (Engine::PlatformInfo::IsDebugBuild())
        Engine::Log::Message(Engine::Format(Prefix, text));
}

void Log::WriteWarning(const std::string& text)
{
    if (Engine::PlatformInfo::IsDebugBuild())
        Engine::Log::Warning(Engine::Format(Prefix, text));
}

void Log::WriteError(const std::string& text) { Engine::Log::Error(Engine::Format(Prefix, text)); }

} // namespace Kelvo::AssetSystem
