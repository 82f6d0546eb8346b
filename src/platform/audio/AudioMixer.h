#pragma once
// An audio mixer as state: named float parameters exposed by its groups, in
// decibels, each with the level stored in the mixer asset. Sources route to a
// group; a group knows its mixer, so game code sets a group's parameter through
// `group->Mixer()->SetFloat(...)`. No sound is mixed. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine
{

class AudioMixer;

// One group of a mixer (master, music, effects...), shared by the sources routed to it.
class AudioMixerGroup
{
  public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixer> mixer)
        : name(std::move(name)), mixer(std::move(mixer))
    {
    }
    const std::string& Name() const { return name; }
    const std::shared_ptr<AudioMixer>& Mixer() const { return mixer; }

  private:
    std::string name;
    std::shared_ptr<AudioMixer> mixer;
};

class AudioMixer
{
  public:
    // `exposed`: the exposed parameters with their stored levels in decibels.
    AudioMixer(std::string name, std::vector<std::pair<std::string, float>> exposed);
    static std::shared_ptr<AudioMixer> Create(std::string name,
                                              std::vector<std::pair<std::string, float>> exposed);
    // A new group routed into `mixer`.
    static std::shared_ptr<AudioMixerGroup> CreateGroup(const std::shared_ptr<AudioMixer>& mixer,
                                                        std::string name);

    const std::string& Name() const { return name; }

    // Sets an exposed parameter; false (and nothing changes) when the name is not
    // exposed or the value is not finite.
    bool SetFloat(std::string_view parameter, float value);
    // The parameter's current value; nullopt when the name is not exposed.
    std::optional<float> GetFloat(std::string_view parameter) const;
    // Back to the stored level; false when the name is not exposed.
    bool ClearFloat(std::string_view parameter);
    bool IsExposed(std::string_view parameter) const;
    // Successful SetFloat calls so far (tests see that a write happened).
    int SetCount() const { return setCount; }

  private:
    struct Parameter
    {
        float stored = 0;
        float current = 0;
    };
    std::string name;
    std::map<std::string, Parameter, std::less<>> parameters;
    int setCount = 0;
};

} // namespace Engine
