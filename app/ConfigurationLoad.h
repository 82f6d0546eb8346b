#pragma once
// Loads the game configuration once the content is in place (RootSettings ->
// Configuration through the asset system), follows every record reference it
// holds and sums up what it found. A reference that does not resolve is a
// problem naming the file and the field; the field answers nothing (its
// neutral value) and the rest loads.

#include <cstddef>
#include <string>
#include <vector>

namespace Ravik::Host
{

struct ConfigurationLoadResult
{
    bool loaded = false;
    std::size_t items = 0;
    std::size_t skills = 0;
    std::size_t talents = 0;
    std::size_t towers = 0;
    std::size_t monsters = 0; // distinct: the player, tower units and wave monsters
    std::size_t chapters = 0;
    std::size_t levels = 0;
    bool balance = false;
    // The general sections present, by field name ("player", "shopConfiguration", ...).
    std::vector<std::string> sections;
    std::vector<std::string> problems; // "{file}: {field}: {what}"
};

// Prepares the built-in resources and record references for the run: the
// packaged-data folder's Resources answer "RootSettings", and references
// between records load through the asset system.
void PrepareConfigurationLoading(const std::string& packagedDataDir);
ConfigurationLoadResult LoadConfiguration();
// "ravik: configuration loaded: 43 items, 12 skills, ...", the general sections
// present, and one line per problem.
std::string ConfigurationSummary(const ConfigurationLoadResult& result);

} // namespace Ravik::Host
