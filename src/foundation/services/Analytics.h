#pragma once
// The analytics reports of the player settings. The online services implement
// the sink (user properties of the analytics back end, its collection and
// logging switches) and install it at start-up; until then, and in tests that
// install none, the reports go nowhere. Main thread only.
//
// What an implementation does, per call:
//   SetMusicOn(on)        user property "music_on" = "yes" / "no" when collection
//                         is on; logs "Analytics.SetMusicOn({0})" when logging is on;
//   SetSfxOn(on)          the same with "sfx_on" and "Analytics.SetSfxOn({0})";
//   SetTargetingOffset(v) "targeting_offset" = v in the device's number format;
//                         logs "Analytics.SetTargetingOffset({0})".
// No result and no failure is reported to the caller.

#include <memory>

namespace Ravik
{

class Analytics
{
  public:
    static constexpr const char* MusicOnProperty = "music_on";
    static constexpr const char* SfxOnProperty = "sfx_on";
    static constexpr const char* TargetingOffsetProperty = "targeting_offset";
    static constexpr const char* YesText = "yes";
    static constexpr const char* NoText = "no";
    static constexpr const char* SetMusicOnLog = "Analytics.SetMusicOn({0})";
    static constexpr const char* SetSfxOnLog = "Analytics.SetSfxOn({0})";
    static constexpr const char* SetTargetingOffsetLog = "Analytics.SetTargetingOffset({0})";

    class Sink
    {
      public:
        virtual ~Sink() = default;
        virtual void SetMusicOn(bool on) = 0;
        virtual void SetSfxOn(bool on) = 0;
        virtual void SetTargetingOffset(float value) = 0;
    };

    // Replaces the sink; null removes it.
    static void SetSink(std::shared_ptr<Sink> sink);
    static Sink* CurrentSink();

    static void SetMusicOn(bool on);
    static void SetSfxOn(bool on);
    static void SetTargetingOffset(float value);
};

} // namespace Ravik
