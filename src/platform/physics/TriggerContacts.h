#pragma once
// The trigger contacts of one runtime. After each physics step's routines
// (where flights move), the frame driver calls Step: every enabled collider of
// an active object that is a trigger is measured against every other enabled
// collider of an active object; a pair that begins to overlap gets
// OnTriggerEnter and a pair that stops gets OnTriggerExit, on every component
// of both objects (the lower-created collider's object first), with the other
// object's collider.
//
// Order: colliders are ranked by when they joined the search (their OnCreate);
// a step first sends the exits, then the enters, each in pair order (lower
// rank, then higher rank), so the same scene gives the same calls every run.
//
// A pair whose collider is disabled, whose object is deactivated or which is
// destroyed leaves the contacts silently: no exit is sent, and enabling it
// again while it still overlaps sends a fresh enter (also when it is active
// again before the next step).
//
// Layers: a table of which layer pairs meet (symmetric; every pair by default)
// decides whether a trigger is measured against a collider at all, so that a
// volume meant for one kind of collider never hears of the others. Changing a
// pair ends no contact already made; the pair is simply not measured again, so
// its contact ends without an exit.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/physics/Collider.h"

namespace Engine
{

class TriggerContacts
{
  public:
    void Register(Collider* collider);
    void Step();
    // Current contacts (for tests and diagnostics).
    int32_t Count() const { return static_cast<int32_t>(contacts.size()); }

    // Whether colliders on layers a and b meet; false for a layer outside 0..31.
    bool LayersMeet(int a, int b) const;
    // Sets one pair (both ways); a layer outside 0..31 is ignored.
    void SetLayersMeet(int a, int b, bool meet);
    // Layer a meets exactly the layers of the mask (bit i: layer i), both ways.
    void SetLayerMeetsOnly(int a, uint32_t mask);
    // Every pair meets again.
    void ResetLayers();

  private:
    // A live collider's shape box, for a quick rejection before the exact
    // test; kept apart from the rest so the scan of every collider against a
    // trigger reads only these.
    struct Box
    {
        Vector3 lo, hi;
    };
    struct Entry
    {
        Handle<Collider> collider;
        uint64_t rank = 0;
        // The world shape and its box, kept while the object's world stamp
        // and the collider's shape version stay what they were.
        bool cached = false;
        uint64_t worldStamp = 0, shapeVersion = 0;
        Collider::Shape shape;
        Box box;
        // What the last step saw of the collider besides its shape.
        bool on = false, trigger = false;
        int layer = 0;
        uint64_t life = 0;
    };
    struct Contact
    {
        uint64_t first = 0, second = 0;
        // The colliders' lives (Collider::Life) when the contact was found.
        uint64_t firstLife = 0, secondLife = 0;
        Handle<Collider> a, b;
    };
    void Deliver(Collider& self, Collider& other, bool enter);
    static Box BoxOf(const Collider::Shape& shape);

    std::array<uint32_t, 32> meets = AllLayers();
    static constexpr std::array<uint32_t, 32> AllLayers()
    {
        std::array<uint32_t, 32> all{};
        all.fill(~uint32_t{0});
        return all;
    }

    // The colliders measured in one step (reused from step to step).
    struct Live
    {
        size_t index;
        Collider* collider;
        const Object* object;
        int layer;
        bool trigger;
        const Collider::Shape* shape; // the entry's
    };

    std::vector<Entry> colliders;
    std::vector<Live> live;
    std::vector<Box> boxes;           // one per live collider
    std::vector<size_t> liveTriggers; // positions in live
    std::vector<Contact> contacts;    // sorted by (first, second)
    // Scratch of each step, kept so a steady battle allocates nothing here.
    std::vector<Contact> found, ended, begun;
    // The components a delivery calls, taken before the first call (a call may
    // add or destroy components); deliveries stack their lists on the end.
    std::vector<Handle<Component>> receivers;
    uint64_t nextRank = 0;
    // No collider joined or left and no layer pair changed since the last
    // step: a step that finds every collider as it was then has nothing to do.
    bool settled = false;
};

} // namespace Engine
