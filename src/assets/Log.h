#pragma once
// The asset system's log: every text is put into "[AssetSystem]{0}". Messages and
// warnings are written in debug builds only; errors always.

#include <string>
#include <string_view>

#include "platform/Text.h"

namespace Kelvo::AssetSystem
{

class Log
{
public:
    static constexpr const char* Prefix = "[AssetSystem]{0}";

    template <typename... Args>
    static void Message(std::string_view format, const Args&... args)
    {
        WriteMessage(Engine::Format(format, args...));
    }
    template <typename... Args>
    static void Warning(std::string_view format, const Args&... args)
    {
        WriteWarning(Engine::Format(format, args...));
    }
    template <typename... Args>
    static void Error(std::string_view format, const Args&... args)
    {
        WriteError(Engine::Format(format, args...));
    }

private:
    static void WriteMessage(const std::string& text);
    static void WriteWarning(const std::string& text);
    static void WriteError(const std::string& text);
};

} // namespace Kelvo::AssetSystem
