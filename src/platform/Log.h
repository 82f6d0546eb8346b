#pragma once
// The engine log: every subsystem reports failures here with the exact texts of
// its operations. Sinks are multicast; tests install a LogCapture to assert lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

enum class LogLevel
{
    Message = 0,
    Warning = 1,
    Error = 2,
    Exception = 3,
};

const char* LogLevelName(LogLevel level);

struct LogEntry
{
    LogLevel level;
    std::string text;
};

class Log
{
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Message(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // A caught exception; the text is the exception's message.
    static void Exception(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Returns a token for RemoveSink. Sinks run synchronously in the order added.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);

    // The console sink (standard error) shows entries at or above this level.
    // Off by default in tests; the host turns it on.
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);

    // Per-level stack-trace setting. Kept and reported, never acted on: the
    // headless host prints no stack traces.
    static void SetStackTraceEnabled(LogLevel level, bool enabled);
    static bool StackTraceEnabled(LogLevel level);
};

// Records every log entry while alive. Use one per test.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear() { entries.clear(); }

private:
    std::vector<LogEntry> entries;
    int token = 0;
};

} // namespace Engine
