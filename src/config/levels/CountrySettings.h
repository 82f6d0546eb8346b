#pragma once
// The countries the profile offers, with a default code for unknown ones.
// Codes must be unique: the code map refuses a duplicate.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "foundation/json/Record.h"

namespace Ravik
{

class CountryInfo
{
  public:
    // The country code.
    std::string code;
    // Localisation key.
    std::string title;
    Kelvo::AssetSystem::SpriteRef icon;

    std::string Title() const;

    KELVO_RECORD(CountryInfo, KELVO_FIELD(code), KELVO_FIELD(title), KELVO_FIELD(icon))
};

class CountrySettings
{
  public:
    static constexpr const char* DuplicateCodeText = "CountrySettings.CountryMap duplicate code[{0}]!";

    std::string defaultCode = "xx";
    // The countries offered.
    std::vector<CountryInfo> countries;
    // Kept aside, never offered.
    std::vector<CountryInfo> unusedCountries;

    // Code -> country, built on first read from countries in order and kept.
    // A duplicate code logs an error and keeps its first country.
    const std::map<std::string, const CountryInfo*, std::less<>>& CountryMap() const;
    // The first country with that code, else the first with defaultCode, else none.
    const CountryInfo* FindByIDOrDefualt(std::string_view code) const;

    KELVO_RECORD(CountrySettings, KELVO_FIELD(defaultCode), KELVO_FIELD(countries),
                 KELVO_FIELD(unusedCountries))

  private:
    mutable std::optional<std::map<std::string, const CountryInfo*, std::less<>>> _countryMap;
};

} // namespace Ravik
