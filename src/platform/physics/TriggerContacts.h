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
// again while it still overlaps sends a fresh enter.

#include <cstdint>
#include <vector>

#include "platform/engine/Handle.h"

namespace Engine
{

class Collider;

class TriggerContacts
{
  public:
    void Register(Collider* collider);
    void Step();
    // Current contacts (for tests and diagnostics).
    int32_t Count() const { return static_cast<int32_t>(contacts.size()); }

  private:
    struct Entry
    {
        Handle<Collider> collider;
        uint64_t rank = 0;
    };
    struct Contact
    {
        uint64_t first = 0, second = 0;
        Handle<Collider> a, b;
    };
    static void Deliver(Collider& self, Collider& other, bool enter);

    std::vector<Entry> colliders;
    std::vector<Contact> contacts; // sorted by (first, second)
    std::vector<Contact> found;
    uint64_t nextRank = 0;
};

} // namespace Engine
