/*
 * Holds named levels, each as a stored value and a current one. SetFloat changes only the current
 * value and ClearFloat copies the stored one back. Lookups compare the string_view directly,
 * without building a string.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

namespace Engine
{

AudioMixer::AudioMixer(std::string name, std::vector<std::pair<std::string, float>> exposed)
    : name(std::move(name))
{
    // Parameters start at their stored level. If a name is listed twice, the later level wins.
    for (auto& [parameter, level] : exposed)
        parameters.insert_or_assign(std::move(parameter), Parameter{level, level});
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name,
                                               std::vector<std::pair<std::string, float>> exposed)
{
    return std::make_shared<AudioMixer>(std::move(name), std::move(exposed));
}

// The group keeps the mixer alive, while the mixer holds no list of groups, so there is no
// ownership cycle.
std::shared_ptr<AudioMixerGroup> AudioMixer::CreateGroup(const std::shared_ptr<AudioMixer>& mixer,
                                                         std::string name)
{
    return std::make_shared<AudioMixerGroup>(std::move(name), mixer);
}

bool AudioMixer::SetFloat(std::string_view parameter, float value)
{
    auto it = parameters.find(parameter);
    if (it == parameters.end() || !std::isfinite(value)) return false;
    it->second.current = value;
    // Counts a write even when the value is unchanged; ClearFloat is not counted.
    ++setCount;
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const
{
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return std::nullopt;
    return it->second.current;
}

bool AudioMixer::ClearFloat(std::string_view parameter)
{
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return false;
    it->second.current = it->second.stored;
    return true;
}

bool AudioMixer::IsExposed(std::string_view parameter) const
{
    return parameters.find(parameter) != parameters.end();
}

} // namespace Engine
