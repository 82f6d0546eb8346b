/*
 * Passes each log entry to the console, when enabled, and then to the registered sinks, on the
 * calling thread. The level shorthands all go through Log::Write, which reads the shared state
 * under one mutex and delivers after releasing it. LogCapture is built on the same path: it adds a
 * sink that stores entries and removes it by token when destroyed.
 */
#include "platform/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

namespace Engine
{

namespace
{

struct LogState
{
    // Guards the other fields; the functions that read or change them lock it first.
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextToken = 1;
    bool consoleEnabled = false;
    LogLevel consoleLevel = LogLevel::Message;
    std::array<bool, 4> stackTraces{true, true, true, true};
};

LogState& State()
{
    static LogState state;
    return state;
}

} // namespace

const char* LogLevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Message: return "message";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
    }
    // Reached only by a value cast from outside the four levels.
    return "unknown";
}

void Log::Message(std::string_view text) { Write(LogLevel::Message, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(std::string_view text) { Write(LogLevel::Exception, text); }

void Log::Write(LogLevel level, std::string_view text)
{
    LogEntry entry{level, std::string(text)};
    // Sinks are copied under the lock and called after it is released. The mutex is not recursive,
    // so a sink that logs, adds or removes sinks would otherwise block on itself. Changes to the
    // list made during delivery count from the next entry.
    std::vector<Sink> sinks;
    bool console = false;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        sinks.reserve(s.sinks.size());
        for (auto& [token, sink] : s.sinks)
            sinks.push_back(sink);
        // The numeric order of the levels is the severity order: with the level at Warning (1), an
        // Error (2) is printed and a Message (0) is not.
        console = s.consoleEnabled && static_cast<int>(level) >= static_cast<int>(s.consoleLevel);
    }
    if (console)
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.text.c_str());
    for (auto& sink : sinks)
        sink(entry);
}

int Log::AddSink(Sink sink)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens start at 1 and are not handed out again after removal, so a stale token does not hit
    // a newer sink.
    int token = s.nextToken++;
    s.sinks.emplace_back(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown token matches nothing and leaves the list as it was.
    std::erase_if(s.sinks, [token](const auto& p) { return p.first == token; });
}

void Log::SetConsoleLevel(LogLevel level)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleEnabled = enabled;
}

void Log::SetStackTraceEnabled(LogLevel level, bool enabled)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The level is used directly as an index into the four flags, so it must be one of the
    // declared levels.
    s.stackTraces[static_cast<size_t>(level)] = enabled;
}

bool Log::StackTraceEnabled(LogLevel level)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.stackTraces[static_cast<size_t>(level)];
}

LogCapture::LogCapture()
{
    // The sink holds this object's address, which is why the class must not be copied.
    token = Log::AddSink([this](const LogEntry& e) { entries.push_back(e); });
}

LogCapture::~LogCapture() { Log::RemoveSink(token); }

std::vector<std::string> LogCapture::Texts() const
{
    std::vector<std::string> out;
    for (auto& e : entries)
        out.push_back(e.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const
{
    std::vector<std::string> out;
    for (auto& e : entries)
        if (e.level == level)
            out.push_back(e.text);
    return out;
}

// Matches the whole text of an entry, not a part of it.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

size_t LogCapture::Count(std::string_view text) const
{
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.text == text; }));
}

} // namespace Engine
