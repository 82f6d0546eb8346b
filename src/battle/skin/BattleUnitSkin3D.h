#pragma once
// A unit's look: the root component of a skin template, taken from the skin
// pool and parented to the scene unit (or shown alone, in the bestiary). It
// holds the animated model and its controller, the capsule that projectiles
// and taps hit, and the materials handler.
//
// The controller is driven by the integers "state" (an AnimationType) and
// "state_index" (which clip of that type) and the triggers "reset" and
// "interruptCast"; the controller's own behaviours return a requested state to
// its follow-up, and the model's clip events report cast moments and the end
// of the death clip (through BattleUnitSkin3DModel).
//
// From data: `model` is the path of the animated model below the skin (empty:
// the first animator below it), `spown` the path of the spawn bone (empty:
// none); the capsule and the materials handler are found below the skin.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/pools/PoolMember.h"
#include "battle/skin/BattleUnitSkin3DMaterialsHandler.h"
#include "battle/skin/ISkin3DInfo.h"
#include "config/enums/AnimationEventType.h"
#include "config/enums/AnimationType.h"
#include "foundation/json/Record.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/ui/PointerEvents.h"

namespace BattleCore
{

class BattleUnitSkin3D : public Engine::Component, public PoolMember, public Engine::IClickHandler
{
  public:
    static constexpr const char* PlayLogText = "{0}.Play({1},{2},{3})";
    static constexpr const char* ClassName = "BattleUnitSkin3D";
    static constexpr const char* NotFoundText = "BattleUnitSkin3D.Player animation NOT found: type[{0}], animName[{1}].";
    static constexpr const char* StateName = "state";
    static constexpr const char* StateIndexName = "state_index";
    static constexpr const char* ResetName = "reset";
    static constexpr const char* InterruptCastName = "interruptCast";
    // A new skin's controller is evaluated at once by this much.
    static constexpr float InitialEvaluation = 0.001f;

    static int32_t animState();
    static int32_t animStateIndex();
    static int32_t animReset();
    static int32_t animInterruptCast();

    BattleUnitSkin3D() = default;
    BattleUnitSkin3D(const BattleUnitSkin3D& other);

    // --- Template fields ---
    std::string model;
    std::string spown;
    bool hasSpawnAnim = false;
    float height = 2;
    float overrideDissolveDuration = 0;
    bool ignoreCastShadowOverride = false;
    std::vector<std::string> clipsAttack;
    std::vector<std::string> clipsCast;
    std::vector<std::string> clipsCustom;
    std::vector<std::string> clipsGetHit;
    bool _debugLogs = false;

    // --- Events ---
    Engine::Event<> OnInitialized;
    Engine::Event<> OnDispozed;
    Engine::Event<> OnTapped;
    Engine::Event<AnimationEventType> OnEventTriggered;
    Engine::Event<> OnDeathAnimEnded;
    Engine::Event<AnimationType> OnStateEnd;
    Engine::Event<AnimationType> OnStateChanged;

    // --- Use ---
    // Once per use; ignored while initialised.
    void Init(ISkin3DInfo* info);
    void Dispose();
    // By clip name; an empty name picks a random clip of the type.
    void Play(AnimationType type, const std::string& animName, bool force = false);
    // By index; an index below 0 sets only "state".
    void Play(AnimationType type, int32_t animIndex, bool force = false);
    void SetStateIndex(int32_t index);
    void Idle();
    void InterruptCast();
    void ToggleSFX(bool on);
    void ToggleCastShadows();
    void ForceOnDeathAnimEnded() { OnDeathAnimEnded.Raise(); }
    void Remote_OnDeathEnded() { OnDeathAnimEnded.Raise(); }
    void Remote_Event(AnimationEventType eve) { OnEventTriggered.Raise(eve); }
    void Remote_OnStateEnd() { OnStateEnd.Raise(State()); }

    // --- Reads ---
    AnimationType State();
    AnimationType DebugState() const { return _debugState; }
    float Height() const { return height; }
    float ColliderHeight() const { return collHeight; }
    float ColliderRadius() const { return collRadius; }
    float OverrideDissolveDuration() const { return overrideDissolveDuration; }
    bool Initialized() const { return initialized; }
    Engine::Object* trans() const { return GetObject(); }
    ISkin3DInfo* unit() const { return info; }
    Engine::Animator* anim() const { return animator.Get(); }
    Engine::CapsuleCollider* capsuleCollider() const { return capsule.Get(); }
    BattleUnitSkin3DMaterialsHandler* materialHandler() const { return materials.Get(); }
    // The spawn bone, or the skin itself when it has none.
    Engine::Object* Spown() const;
    Engine::Vector3 InitialModelScale() const { return initialModelScale; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPointerClick(Engine::PointerEventData& data) override;

  private:
    const std::vector<std::string>* Clips(AnimationType type) const;

    Engine::Handle<Engine::Animator> animator;
    Engine::Handle<Engine::CapsuleCollider> capsule;
    Engine::Handle<BattleUnitSkin3DMaterialsHandler> materials;
    Engine::Handle<Engine::Object> spownBone;
    ISkin3DInfo* info = nullptr;
    AnimationType _debugState = AnimationType::None;
    Engine::Vector3 initialModelScale = Engine::Vector3::One();
    bool initialized = false;
    float collRadius = 0;
    float collHeight = 0;

    KELVO_RECORD(BattleUnitSkin3D, KELVO_FIELD(model), KELVO_FIELD(spown), KELVO_FIELD(hasSpawnAnim),
                 KELVO_FIELD(height), KELVO_FIELD(overrideDissolveDuration), KELVO_FIELD(ignoreCastShadowOverride),
                 KELVO_FIELD(clipsAttack), KELVO_FIELD(clipsCast), KELVO_FIELD(clipsCustom), KELVO_FIELD(clipsGetHit),
                 KELVO_FIELD(_debugLogs))
};

} // namespace BattleCore
