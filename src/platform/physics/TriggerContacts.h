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
// Cost: the contacts are what measuring every pair would give, found with
// less work. Only the triggers near a collider are tried (a grid over the
// triggers' boxes, see TriggerGrid.h), after the layer table; a collider that
// stayed keeps its contacts with the triggers that stayed too and is measured
// again only against the triggers that moved or changed.
//
// Layers: a table of which layer pairs meet (symmetric; every pair by default)
// decides whether a trigger is measured against a collider at all, so that a
// volume meant for one kind of collider never hears of the others. A pair
// that stops meeting is no longer in contact: at the next step its contacts
// end with an exit, as if the two had parted.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerGrid.h"

namespace Engine
{

class TriggerContacts
{
  public:
    void Register(Collider* collider);
    void Step();
    // Current contacts (for tests and diagnostics).
    int32_t Count() const { return static_cast<int32_t>(contactCount); }

    // Whether colliders on layers a and b meet; false for a layer outside 0..31.
    bool LayersMeet(int a, int b) const;
    // Sets one pair (both ways); a layer outside 0..31 is ignored.
    void SetLayersMeet(int a, int b, bool meet);
    // Layer a meets exactly the layers of the mask (bit i: layer i), both ways.
    void SetLayerMeetsOnly(int a, uint32_t mask);
    // Every pair meets again.
    void ResetLayers();

  private:
    // A collider's shape box, for a quick rejection before the exact test.
    struct Box
    {
        Vector3 lo, hi;
    };
    // A contact as its collider keeps it: the trigger it overlaps and both
    // colliders' lives (Collider::Life) when it was found.
    struct Touch
    {
        Handle<Collider> trigger;
        uint64_t rank = 0;
        uint64_t triggerLife = 0, selfLife = 0;
    };
    static constexpr size_t NoSlot = ~size_t{0};
    struct Entry
    {
        Handle<Collider> collider;
        uint64_t rank = 0;
        // The collider and its object, resolved once at the start of a step
        // (nothing runs game code before the deliveries).
        const Collider* self = nullptr;
        const Object* object = nullptr;
        // The world shape and its box, current while the object's world
        // stamp and the collider's shape version stay what they were then.
        bool cached = false;
        uint64_t shapeStamp = 0, shapeVersion = 0;
        Collider::Shape shape;
        Box box;
        float margin = 0;
        // A box that holds the current shape for sure: the shape's own box,
        // or the kept box carried along and widened by the carry's rounding.
        Box reach;
        // The object of its chain that moved last, and that one's local
        // transform, then: while the others stay and it keeps its rotation
        // and scale, the shape moves with its position.
        const Object* mover = nullptr;
        Vector3 moverPosition, moverScale;
        Quaternion moverRotation;
        // The object's stamps in this step and the world stamp its contacts
        // were last measured at.
        Object::MoveStamps now{};
        uint64_t measuredStamp = 0;
        // What the last step saw of the collider besides its shape.
        bool on = false, trigger = false;
        int layer = 0;
        uint64_t life = 0;
        bool measured = false;
        // Its state or shape moved on since its contacts were last measured
        // (they are measured exactly), or only its object did.
        bool changed = true, moved = false;
        // Its place among this step's live triggers (bit of the slot sets).
        size_t slot = NoSlot;
        // Its current contacts with triggers created before it (every
        // trigger, for a collider that is not one), in rank order: each
        // contact is kept by exactly one of its two colliders.
        std::vector<Touch> touching;
    };
    // A contact ending or beginning in one step, in delivery order.
    struct Contact
    {
        uint64_t first = 0, second = 0;
        uint64_t firstLife = 0, secondLife = 0;
        Handle<Collider> a, b;
    };
    void Deliver(Collider& self, Collider& other, bool enter);
    static Box BoxOf(const Collider::Shape& shape);
    static bool Apart(const Box& a, const Box& b);
    // The cheap tests before any shape test: the boxes meet, the layers meet,
    // and the trigger is not on the collider's own object.
    bool MayTouch(const Entry& trigger, const Box& box, int layer, const Object* object) const;
    static bool Touching(const Entry& trigger, const Entry& self);
    static void TakeShape(Entry& entry);
    static bool ShapeCurrent(const Entry& entry);
    // The live triggers a collider may meet near a box (its layer's, and for
    // a trigger only those before it; anywhere without a box), into `near`.
    void Near(const Entry& self, const Box* box);
    // Whether the trigger of that rank is gone, changed or moved in this step.
    bool TriggerChanged(uint64_t rank) const;
    // The three ways a collider's contacts are brought up to date, into fresh:
    // measured afresh against every trigger near it; shown unchanged from its
    // kept shape carried along (a collider whose shape only followed one
    // object's position); or, for one that stayed, measured again against
    // the triggers that moved or changed only. The last two say false when
    // they leave the contacts as they are.
    void MeasureExactly(Entry& self);
    bool Unchanged(Entry& self);
    bool MeasureAgainstChanged(Entry& self);
    // Moves the differences between the kept contacts and fresh to ended and
    // begun, and keeps fresh.
    void Settle(Entry& self);
    void Note(const Entry& self, const Touch& touch, std::vector<Contact>& into) const;
    // The slot sets of this step, and the grid, after the live triggers
    // changed (made afresh with `everything`, or when the slots changed); the
    // layer sets only for the layers colliders were measured on.
    void IndexTriggers(uint32_t layers, bool everything);
    // The live triggers are those of the last index, slot by slot, on the
    // same layers.
    bool SameSlots() const;

    std::array<uint32_t, 32> meets = AllLayers();
    static constexpr std::array<uint32_t, 32> AllLayers()
    {
        std::array<uint32_t, 32> all{};
        all.fill(~uint32_t{0});
        return all;
    }

    std::vector<Entry> colliders;     // in rank order
    std::vector<size_t> liveTriggers; // positions in colliders, ascending: slot order
    size_t contactCount = 0;
    // Slot sets of `grid.WordCount()` words: the triggers that changed in
    // this step, and per layer the triggers whose layer meets it.
    TriggerGrid grid;
    std::vector<uint64_t> dirty, layerSlots, near, byLayer;
    // Live triggers changed in this step; up to this many, a collider that
    // stayed tries each of them rather than asking the grid.
    size_t changedCount = 0;
    static constexpr size_t ChangedWithoutGrid = 8;
    std::vector<uint64_t> changedTriggers; // ranks, ascending
    // Per slot of the last index: its trigger, layer and the box it is in
    // the grid with.
    struct SlotKey
    {
        uint64_t rank = 0;
        int layer = 0;
        Box placed;
    };
    std::vector<SlotKey> slotKeys;
    // Scratch of each step, kept so a steady battle allocates nothing here.
    std::vector<Touch> fresh;
    std::vector<Contact> ended, begun;
    // The components a delivery calls, taken before the first call (a call may
    // add or destroy components); deliveries stack their lists on the end.
    std::vector<Handle<Component>> receivers;
    uint64_t nextRank = 0;
    // A layer pair changed since the last step: every collider is measured.
    bool layersChanged = false;
    bool indexed = false;
    // The layers whose slot sets the index makes: every layer a collider
    // has been measured on.
    uint32_t indexedLayers = 0;
};

} // namespace Engine
