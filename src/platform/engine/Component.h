#pragma once
// The base of every behaviour attached to a scene object. The engine calls the
// lifecycle operations below; see Runtime.h for when and in which order.
//
// A component is owned by its object. Hold it through Handle<T>, which reads null
// once the component (or its object) has been destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"

namespace Engine
{

class Object;
class Runtime;
class Routine;
class RoutineHandle;
class CloneMap;
class Collider;
struct Collision;

class Component : public Trackable
{
  public:
    ~Component() override;

    // The object this component is attached to (never null while the component lives).
    Object* GetObject() const { return owner; }
    const std::string& Name() const;

    // A disabled component gets no frame callbacks; its OnDeactivate runs when it
    // is disabled while active.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, created and not being destroyed.
    bool IsActiveAndEnabled() const { return activated; }
    // Destroy was called; the component gets no further callbacks but OnDeactivate
    // and OnDestroyed, and its handles read null after the end of the frame.
    bool IsDestroying() const { return destroyPending; }

    // Searches of the owner object (see Object).
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines run on this component; see Routine.h. Starting one on a component
    // that is not active and enabled logs an error and returns a null handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    // Delayed calls by name on scaled time; see DelayedCalls.h. They survive
    // deactivation (pools cancel them when taking an object back) and end with
    // the component.
    void Invoke(std::string name, double delaySeconds, std::function<void()> call);
    void InvokeRepeating(std::string name, double delaySeconds, double intervalSeconds,
                         std::function<void()> call);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

    // Lifecycle operations, overridden by behaviours. The engine calls them.
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnFirstFrame() {}
    // The defaults tell the frame driver that this component has nothing to do
    // in that pass, so later frames pass it by without touching it.
    virtual void OnFrame() { MarkIdlePass(IdleFrame); }
    virtual void OnLateFrame() { MarkIdlePass(IdleLateFrame); }
    virtual void OnPhysicsStep() { MarkIdlePass(IdlePhysicsStep); }
    virtual void OnDestroyed() {}
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppFocus(bool focused) { (void)focused; }
    // Trigger contacts (see TriggerContacts.h): called on every component of
    // both objects, also on disabled ones, with the other object's collider.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    // Collisions of rigid bodies (see Collisions.h): called on every component
    // of both sides, with the opposite side and where they touch.
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    // On a copy made by Instantiate, after the whole tree is copied and before any
    // OnCreate: handles to objects and components inside the copied tree can be
    // pointed at their copies with map.Remap (references outside stay as they are).
    virtual void RemapReferences(const CloneMap& map) { (void)map; }

  protected:
    Component() = default;
    // Copies the behaviour's own state for instantiation; the copy belongs to no
    // object until attached.
    Component(const Component& other) : Trackable(other), enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;

  private:
    friend class Object;
    friend class Runtime;
    static constexpr uint8_t IdlePhysicsStep = 1;
    static constexpr uint8_t IdleFrame = 2;
    static constexpr uint8_t IdleLateFrame = 4;
    static constexpr uint8_t FirstFrameGiven = 8;
    // Not activated: every pass skips it without reading the component.
    static constexpr uint8_t Dormant = 16;
    void MarkIdlePass(uint8_t pass);
    // Sets `activated` and its Dormant bit together.
    void SetActivated(bool value);
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

    Object* owner = nullptr;
    CloneFn cloneFn = nullptr;
    uint64_t creationSerial = 0;
    size_t orderIndex = 0; // position in the runtime's creation-order list
    bool enabled = true;
    bool live = false; // OnCreate has run; the frame driver knows this component
    bool activated = false;
    bool firstFrameDone = false;
    bool destroyPending = false;
    bool destroyRequested = false;
};

} // namespace Engine
