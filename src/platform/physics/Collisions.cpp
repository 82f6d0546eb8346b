/*
 * Moves the bodies, works out which collider pairs touch, and reports the pairs that changed since
 * the last step. Step drops destroyed bodies and moves all the active ones before it measures the
 * first, so no result depends on a half-moved scene. Measure compares the overlaps it finds with
 * the body's kept touches, updates that list, and only then hands the ended and begun pairs to
 * Deliver. Component code runs during delivery, so from there on everything is reached through
 * handles that are looked up again before each use.
 */
#include "platform/physics/Collisions.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/TriggerContacts.h"

namespace Engine
{

namespace
{
Vector3 NearestOnSegment(Vector3 a, Vector3 b, Vector3 p)
{
    const Vector3 ab = b - a;
    // The squared length: dividing the dot product by it gives the fraction along the segment
    // without a root. With a (0,0,0), b (0,2,0) and p (1,3,0) that is 6 / 4 = 1.5, clamped to 1,
    // so b is returned.
    const float len = Vector3::Dot(ab, ab);
    // A segment with no length, such as a sphere's, would divide by zero.
    if (len <= 1e-12f) return a;
    return a + ab * std::clamp(Vector3::Dot(p - a, ab) / len, 0.0f, 1.0f);
}

Vector3 CentreOf(const Collider::Shape& shape) { return shape.box ? shape.bounds.center : (shape.a + shape.b) * 0.5f; }

// A collider that collides: enabled on an active object, not a trigger.
bool Solid(const Collider& collider) { return collider.IsActiveAndEnabled() && !collider.IsTrigger(); }

// The body a collider moves with: the nearest one up its object's chain.
RigidBody* BodyOf(const Collider& collider) { return collider.GetObject()->GetComponentInParent<RigidBody>(true); }
} // namespace

ContactPoint Collisions::ContactBetween(const Collider::Shape& self, const Collider::Shape& other)
{
    const Vector3 c = CentreOf(self);
    ContactPoint contact;
    if (other.box)
    {
        const Vector3 lo = other.bounds.Min(), hi = other.bounds.Max();
        // Clamping the centre into the box gives the box's nearest point, which equals the centre
        // itself when that lies inside.
        const Vector3 q = Vector3::Min(Vector3::Max(c, lo), hi);
        const Vector3 out = c - q;
        if (out.SqrMagnitude() > 1e-12f)
        {
            contact.point = q;
            contact.normal = out.Normalized();
            return contact;
        }
        // The centre is inside: out through the nearest face (lowest axis
        // first on a tie, y before x and z so a flat ground pushes up).
        const float gaps[6] = {hi.y - c.y, c.y - lo.y, hi.x - c.x, c.x - lo.x, hi.z - c.z, c.z - lo.z};
        const Vector3 normals[6] = {Vector3::Up(),    Vector3(0, -1, 0), Vector3(1, 0, 0),
                                    Vector3(-1, 0, 0), Vector3::Forward(), Vector3(0, 0, -1)};
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (gaps[i] < gaps[best]) best = i;
        // For a box from -1 to 1 on each axis and a centre at (0.5, 0.8, 0), the smallest gap is
        // 0.2 to the top, so the normal is up and the point (0.5, 1, 0).
        contact.normal = normals[best];
        contact.point = c + contact.normal * gaps[best];
        return contact;
    }
    const Vector3 s = NearestOnSegment(other.a, other.b, c);
    const Vector3 out = c - s;
    // A centre on the segment itself gives no direction to normalize, so up stands in.
    contact.normal = out.SqrMagnitude() > 1e-12f ? out.Normalized() : Vector3::Up();
    contact.point = s + contact.normal * other.radius;
    return contact;
}

// Ranks only grow and bodies are appended, so the list stays in rank order even after erasures.
void Collisions::Register(RigidBody* body) { bodies.push_back({Handle<RigidBody>(body), nextRank++, body->Life(), {}}); }

int32_t Collisions::Count() const
{
    size_t count = 0;
    for (const Body& b : bodies)
        count += b.touching.size();
    return static_cast<int32_t>(count);
}

void Collisions::Step(double seconds)
{
    if (bodies.empty()) return;
    // Must come before the move loop, which uses each body without a null check.
    std::erase_if(bodies, [](const Body& b) { return !b.body; });
    for (Body& entry : bodies)
    {
        RigidBody* body = entry.body.Get();
        if (!body->IsActiveAndEnabled()) continue;
        const Vector3 v = body->Velocity();
        if (v.x != 0 || v.y != 0 || v.z != 0) body->SetPosition(body->Position() + v * static_cast<float>(seconds));
    }
    // Measured per body, then delivered (a delivery may move, add or
    // destroy things; the next step sees what it did).
    for (size_t i = 0; i < bodies.size(); ++i)
        Measure(bodies[i]);
}

void Collisions::Measure(Body& entry)
{
    RigidBody* body = entry.body.Get();
    // An earlier body's delivery in this same step may have destroyed this one.
    if (!body) return;
    if (!body->IsActiveAndEnabled() || body->Life() != entry.life)
    {
        // Left silently; a later touch is a fresh enter.
        entry.touching.clear();
        // A body switched off and on again between two steps looks active here; only its changed
        // life shows that the old touches are void.
        entry.life = body->Life();
        if (!body->IsActiveAndEnabled()) return;
    }
    Object* own = body->GetObject();
    // Both scratch lists hold raw pointers, so they are not read once deliveries start.
    mineScratch.clear();
    own->ForEachComponentInChildren<Collider>(false,
                                              [&](Collider& c)
                                              {
                                                  if (Solid(c) && BodyOf(c) == body) mineScratch.push_back(&c);
                                              });
    othersScratch.clear();
    Physics::ForEach(Physics::AllLayers,
                     [&](Collider& c)
                     {
                         if (!Solid(c)) return;
                         // With ranks 0 and 3, body 3 skips the colliders of body 0, which
                         // measures the pair itself. An inactive body measures nothing, so its
                         // colliders count here as if they had no body.
                         RigidBody* theirs = BodyOf(c);
                         if (theirs == body) return;
                         // Two bodies' pair belongs to the one that joined first.
                         if (theirs && theirs->IsActiveAndEnabled())
                             for (const Body& b : bodies)
                             {
                                 if (b.body.Get() == theirs)
                                 {
                                     if (b.rank < entry.rank) return;
                                     break;
                                 }
                             }
                         othersScratch.push_back(&c);
                     });

    for (Touch& t : entry.touching)
        t.seen = false;
    std::vector<Begun> begun;
    const TriggerContacts& layers = own->GetRuntime().Contacts();
    for (Collider* mine : mineScratch)
    {
        const Collider::Shape mineShape = mine->WorldShape();
        for (Collider* other : othersScratch)
        {
            // A touching pair whose layers stop meeting is no longer seen, so it can end with an
            // exit while the shapes still overlap.
            if (!layers.LayersMeet(mine->Layer(), other->Layer())) continue;
            const Collider::Shape otherShape = other->WorldShape();
            if (!Collider::Overlaps(mineShape, otherShape)) continue;
            // Lives are compared too: a collider that went out of play and came back fails the
            // match, so its old touch is dropped and a new one begins.
            auto known = std::find_if(entry.touching.begin(), entry.touching.end(),
                                      [&](const Touch& t)
                                      {
                                          return t.mine.Get() == mine && t.other.Get() == other &&
                                                 t.mineLife == mine->Life() && t.otherLife == other->Life();
                                      });
            if (known != entry.touching.end())
            {
                known->seen = true;
                continue;
            }
            // The contact is computed now, from the shapes that overlapped, before a delivery can
            // move either side.
            begun.push_back({Handle<Collider>(mine), Handle<Collider>(other), ContactBetween(mineShape, otherShape)});
        }
    }
    // Pairs not seen again: parted (an exit) when both colliders are still in
    // play and unchanged, otherwise gone silently.
    std::vector<Touch> ended;
    std::erase_if(entry.touching,
                  [&](const Touch& t)
                  {
                      if (t.seen) return false;
                      const Collider* mine = t.mine.Get();
                      const Collider* other = t.other.Get();
                      if (mine && other && Solid(*mine) && Solid(*other) && mine->Life() == t.mineLife &&
                          other->Life() == t.otherLife)
                          ended.push_back(t);
                      return true;
                  });
    // Stored before any delivery, while the handles just made still resolve; a handler that asks
    // for the count already sees the new pairs.
    for (const Begun& b : begun)
        entry.touching.push_back({b.mine, b.other, b.mine.Get()->Life(), b.other.Get()->Life(), true});

    // A delivery may add bodies (moving `entry`) or destroy things.
    const Handle<RigidBody> self = entry.body;
    // Exits go out before enters, and each handle is resolved again because the previous call may
    // have destroyed its target.
    for (const Touch& t : ended)
        if (RigidBody* b = self.Get())
            if (Collider* mine = t.mine.Get())
                if (Collider* other = t.other.Get()) Deliver(*b, *mine, *other, nullptr, false);
    for (const Begun& e : begun)
        if (RigidBody* b = self.Get())
            if (Collider* mine = e.mine.Get())
                if (Collider* other = e.other.Get()) Deliver(*b, *mine, *other, &e.contact, true);
}

void Collisions::Deliver(RigidBody& body, Collider& mine, Collider& other, const ContactPoint* contact, bool enter)
{
    // Handles to both receiving objects are taken first, since the handlers on the body's side may
    // destroy the other object.
    Handle<RigidBody> theirs(BodyOf(other));
    Handle<Object> ownObject(body.GetObject());
    Handle<Object> otherObject(theirs ? theirs.Get()->GetObject() : other.GetObject());

    Collision toSelf{&other, other.GetObject(), theirs.Get(), {}};
    Collision toOther{&mine, mine.GetObject(), &body, {}};
    if (contact)
    {
        toSelf.contacts.push_back({contact->point, contact->normal, &mine, &other});
        // The same point seen from the other side: the normal flips, so up becomes down, and the
        // colliders swap places.
        toOther.contacts.push_back({contact->point, contact->normal * -1.0f, &other, &mine});
    }
    if (Object* o = ownObject.Get()) DeliverTo(*o, toSelf, enter);
    if (Object* o = otherObject.Get()) DeliverTo(*o, toOther, enter);
}

void Collisions::DeliverTo(Object& object, const Collision& collision, bool enter)
{
    // A snapshot, so handlers may add or remove components while it is walked: those added now
    // miss this call, and those destroyed are skipped.
    std::vector<Handle<Component>> receivers;
    receivers.reserve(static_cast<size_t>(object.ComponentCount()));
    for (int i = 0; i < object.ComponentCount(); ++i)
        receivers.emplace_back(object.ComponentAt(i));
    for (const auto& h : receivers)
    {
        Component* c = h.Get();
        if (!c || c->IsDestroying()) continue;
        try
        {
            if (enter)
                c->OnCollisionEnter(collision);
            else
                c->OnCollisionExit(collision);
        }
        catch (const std::exception& e)
        {
            // A handler that throws is logged and the remaining components still get their call.
            Log::Exception(e.what());
        }
    }
}

} // namespace Engine
