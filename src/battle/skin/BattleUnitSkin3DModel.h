#pragma once
// The script on a skin's animated model: its clips' events land here and go
// on to the skin. "Event" carries an AnimationEventType as its integer;
// "OnDeathEnded" ends the death clip.

#include <string>

#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace BattleCore
{

class BattleUnitSkin3D;

class BattleUnitSkin3DModel : public Engine::Component, public Engine::AnimationEventReceiver
{
  public:
    static constexpr const char* EventFunction = "Event";
    static constexpr const char* DeathEndedFunction = "OnDeathEnded";

    BattleUnitSkin3DModel() = default;
    BattleUnitSkin3DModel(const BattleUnitSkin3DModel& other) : Component(other) {}

    // The skin above the model (found on first need).
    BattleUnitSkin3D* skin() const;
    void Event(int32_t eve) const;
    void OnDeathEnded() const;
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

  private:
    mutable Engine::Handle<BattleUnitSkin3D> skinRef;

    KELVO_RECORD(BattleUnitSkin3DModel)
};

// Mirrors its skin in half of the cases: one frame after it first runs it
// draws a random 32-bit integer and negates the skin's local x scale when it
// is odd.
class BattleUnitSkin3DFlipper : public Engine::Component
{
  public:
    BattleUnitSkin3DFlipper() = default;
    BattleUnitSkin3DFlipper(const BattleUnitSkin3DFlipper& other) : Component(other) {}
    void OnFrame() override;
    bool Flipped() const { return flipped; }

  private:
    int frames = 0;
    bool flipped = false;

    KELVO_RECORD(BattleUnitSkin3DFlipper)
};

// Generic animation-event targets: "OnEvent", "OnStringEvent", "OnIntEvent".
class AnimatorCallbacks : public Engine::Component, public Engine::AnimationEventReceiver
{
  public:
    AnimatorCallbacks() = default;
    AnimatorCallbacks(const AnimatorCallbacks& other) : Component(other) {}

    Engine::Event<> onEvent;
    Engine::Event<std::string> onStringEvent;
    Engine::Event<int32_t> onIntEvent;

    void OnEvent() { onEvent.Raise(); }
    void OnStringEvent(const std::string& data) { onStringEvent.Raise(data); }
    void OnIntEvent(int32_t data) { onIntEvent.Raise(data); }
    void OnAnimationEvent(const Engine::AnimationEvent& event) override;

  private:
    KELVO_RECORD(AnimatorCallbacks)
};

} // namespace BattleCore
