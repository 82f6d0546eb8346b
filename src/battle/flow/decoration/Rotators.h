#pragma once
// Decoration that turns on its own: a transform about its own axes at set
// degrees per second, and a gear about its own z axis.

#include <string>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"

class Rotate : public Engine::Component
{
  public:
    Rotate() = default;
    Rotate(const Rotate& other)
        : Component(other), transform(other.transform), rotationSpeed(other.rotationSpeed),
          unscaledDeltaTime(other.unscaledDeltaTime)
    {
    }

    // The path below this object of the object turned (empty: this one).
    std::string transform;
    // Degrees per second about each own axis.
    Engine::Vector3 rotationSpeed;
    bool unscaledDeltaTime = false;

    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(Rotate, KELVO_FIELD(transform), KELVO_FIELD(rotationSpeed), KELVO_FIELD(unscaledDeltaTime))

  private:
    Engine::Handle<Engine::Object> target;
};

// Counts the time scale twice, once in the frame time and once explicitly, so
// a slowed battle slows it quadratically.
class GearRotator : public Engine::Component
{
  public:
    GearRotator() = default;
    GearRotator(const GearRotator&) = default;

    // Degrees per second at a time scale of 1.
    float speed = 50;

    void OnFrame() override;

    KELVO_RECORD(GearRotator, KELVO_FIELD(speed))
};
