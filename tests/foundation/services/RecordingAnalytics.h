/*
 * Stands in for the analytics back end in tests by storing what it is told in public containers
 * that a test can read afterwards. The setters log their call and then pass the value to one
 * private helper, which decides whether the property is kept.
 */
#pragma once
// An analytics sink that records the reports and keeps the user properties as
// the analytics back end does while collection is on.

#include <map>
#include <string>
#include <vector>

#include "foundation/services/Analytics.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace RavikTest
{

class RecordingAnalytics : public Ravik::Analytics::Sink
{
  public:
    // Switching this off freezes userProperties, while calls continues to grow. Send does not test
    // it; callers can ask through IsOn.
    bool collectionOn = true;
    std::vector<std::string> calls;
    std::map<std::string, std::string> userProperties;
    // Events sent (while collection is on) and console lines, in order.
    std::vector<Ravik::Analytics::Event> events;
    // Events and console lines are held in separate lists, so the order between an event and a
    // line is not recorded.
    std::vector<std::string> console;

    void SetMusicOn(bool on) override
    {
        // Logged before the property is set and whatever the collection state, so tests can see
        // calls made while collection was off.
        calls.push_back(Engine::Format(Ravik::Analytics::SetMusicOnLog, on));
        SetProperty(Ravik::Analytics::MusicOnProperty,
                    on ? Ravik::Analytics::YesText : Ravik::Analytics::NoText);
    }
    void SetSfxOn(bool on) override
    {
        calls.push_back(Engine::Format(Ravik::Analytics::SetSfxOnLog, on));
        SetProperty(Ravik::Analytics::SfxOnProperty,
                    on ? Ravik::Analytics::YesText : Ravik::Analytics::NoText);
    }
    void SetTargetingOffset(float value) override
    {
        calls.push_back(Engine::Format(Ravik::Analytics::SetTargetingOffsetLog, value));
        // Properties are stored as text, so the number is formatted first.
        SetProperty(Ravik::Analytics::TargetingOffsetProperty, Engine::Format("{0}", value));
    }

    bool IsOn() const override { return collectionOn; }
    void Send(const Ravik::Analytics::Event& event) override { events.push_back(event); }
    // The view is copied into an owned string, because its text may be gone after the call.
    void Console(std::string_view line) override { console.emplace_back(line); }

    std::vector<std::string> EventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : events) names.push_back(event.name);
        return names;
    }

  private:
    void SetProperty(const std::string& name, const std::string& value)
    {
        // With collection off the earlier value stays; it is neither cleared nor overwritten.
        if (collectionOn) userProperties[name] = value;
    }
};

} // namespace RavikTest
