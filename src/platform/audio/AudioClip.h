#pragma once
// A piece of sound content: a name and a length in seconds. No samples are held;
// the headless engine only keeps the playback state that game logic and tests read.
// Clips are shared content (several sources may hold the same clip).

#include <memory>
#include <string>

namespace Engine
{

class AudioClip
{
  public:
    AudioClip(std::string name, double lengthSeconds) : name(std::move(name)), length(lengthSeconds) {}

    const std::string& Name() const { return name; }
    // A clip of length 0 (or less) ends at its first advance.
    double Length() const { return length; }

    static std::shared_ptr<AudioClip> Create(std::string name, double lengthSeconds)
    {
        return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
    }

  private:
    std::string name;
    double length;
};

} // namespace Engine
