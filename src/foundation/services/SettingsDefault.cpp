/*
 * Hands out the default settings, asking the installed source on each call and otherwise sharing
 * one built-in record.
 */
#include "foundation/services/SettingsDefault.h"

namespace Ravik
{

namespace
{
SettingsDefault::Source& InstalledSource()
{
    static SettingsDefault::Source source;
    return source;
}
} // namespace

void SettingsDefault::SetSource(Source source)
{
    InstalledSource() = std::move(source);
}

std::shared_ptr<const SettingsDefault> SettingsDefault::Current()
{
    static const auto builtIn = std::make_shared<const SettingsDefault>();
    // Works on a copy, so a source that calls SetSource stays alive until it returns.
    if (auto source = InstalledSource())
        if (auto record = source()) return record;
    return builtIn;
}

} // namespace Ravik
