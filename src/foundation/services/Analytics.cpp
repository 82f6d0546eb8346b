#include "foundation/services/Analytics.h"

namespace Ravik
{

namespace
{
std::shared_ptr<Analytics::Sink>& Installed()
{
    static std::shared_ptr<Analytics::Sink> sink;
    return sink;
}
} // namespace

void Analytics::SetSink(std::shared_ptr<Sink> sink)
{
    Installed() = std::move(sink);
}

Analytics::Sink* Analytics::CurrentSink()
{
    return Installed().get();
}

void Analytics::SetMusicOn(bool on)
{
    // A copy keeps the sink alive should it replace itself while reporting.
    if (auto sink = Installed()) sink->SetMusicOn(on);
}

void Analytics::SetSfxOn(bool on)
{
    if (auto sink = Installed()) sink->SetSfxOn(on);
}

void Analytics::SetTargetingOffset(float value)
{
    if (auto sink = Installed()) sink->SetTargetingOffset(value);
}

} // namespace Ravik
