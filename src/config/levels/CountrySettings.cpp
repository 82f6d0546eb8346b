/*
 * Resolves country codes against the offered countries, either through a map built on demand or by
 * a direct scan with a fallback.
 */
#include "config/levels/CountrySettings.h"

#include "foundation/services/TextLookup.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

std::string CountryInfo::Title() const
{
    return Kelvo::TextLookup::Get(title);
}

const std::map<std::string, const CountryInfo*, std::less<>>& CountrySettings::CountryMap() const
{
    if (!_countryMap)
    {
        // The map keeps pointers into countries, so that vector must stay unchanged after the
        // first call.
        _countryMap.emplace();
        for (const auto& country : countries)
            if (!_countryMap->emplace(country.code, &country).second)
                Engine::Log::Error(Engine::Format(DuplicateCodeText, country.code));
    }
    return *_countryMap;
}

const CountryInfo* CountrySettings::FindByIDOrDefualt(std::string_view code) const
{
    for (const auto& country : countries)
        if (country.code == code) return &country;
    // A second pass, so a default listed early cannot hide an exact match.
    for (const auto& country : countries)
        if (country.code == defaultCode) return &country;
    return nullptr;
}

} // namespace Ravik
