#pragma once
// The whole run of the headless host behind main(): reads the command line,
// opens the data folder, runs the frame loop and reports what happened. Output
// goes to the given writers (standard output and error in main), so a test runs
// the host exactly as a player starts it.
//
// Exit status: 0 for a run that did what it was asked (or the game's own quit
// status), 1 when the run failed (the data folder, the engine, no content at
// all, the settings not saved, a --battle that could not be played), 2 for a command line the host cannot use.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Ravik::Host
{

struct HostConsole
{
    std::function<void(std::string_view)> out; // reports and progress
    std::function<void(std::string_view)> err; // errors, and log entries at --log-level and above
    bool terminal = false;                     // out is a terminal: progress is redrawn in place
};

int RunHost(const std::vector<std::string>& args, const HostConsole& console);

} // namespace Ravik::Host
