#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "support/CountingAllocator.h"

using namespace Engine;


TEST(EventTest, ListenersRunInOrderOnACapturedList)
{
    Event<int> event;
    std::vector<std::string> calls;
    event.Raise(1); // no listeners: nothing happens

    ListenerId second = 0;
    ListenerId self = 0;
    event.Add([&](int v) { calls.push_back("first " + std::to_string(v)); });
    self = event.Add(
        [&](int v)
        {
            calls.push_back("self " + std::to_string(v));
            event.Remove(self);   // removing itself while raised
            event.Remove(second); // a later listener still runs this time
            event.Add([&](int w) { calls.push_back("added " + std::to_string(w)); });
        });
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });

    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "self 1", "second 1"}));
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"}));
    EXPECT_FALSE(event.Remove(self));
    EXPECT_EQ(event.Add(nullptr), 0u);
}

TEST(EventTest, SubscriptionRemovesOnScopeExit)
{
    Event<> event;
    int count = 0;
    {
        Subscription s(event, event.Add([&] { ++count; }));
        event.Raise();
    }
    event();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, ANestedRaiseOfTheSameEventKeepsTheOuterCapturedList)
{
    Event<int> event;
    std::vector<std::string> calls;
    ListenerId late = 0;
    event.Add(
        [&](int depth)
        {
            calls.push_back("outer-first " + std::to_string(depth));
            if (depth == 0)
            {
                // The inner raise sees this change; the outer one must not lose
                // the listener removed here nor run the one added.
                event.Remove(late);
                event.Add([&](int d) { calls.push_back("added " + std::to_string(d)); });
                event.Raise(1);
            }
        });
    late = event.Add([&](int d) { calls.push_back("late " + std::to_string(d)); });

    event.Raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer-first 0", "outer-first 1", "added 1", "late 0"}));
}

TEST(EventTest, RaisingAllocatesNothingInSteadyStateAtEveryDepth)
{
    Event<int> event;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        event.Add([&](int v) { sum += v; });
    event.Add(
        [&](int v)
        {
            if (v == 1) event.Raise(2);
        });
    event.Raise(1); // warms the buffers of both depths
    long made = 0;
    {
        // The counter sees an allocation, so the 0 below means something.
        TestSupport::Allocations::Counter count;
        auto probe = std::make_unique<int>(1);
        ASSERT_EQ(count.Count(), 1);
    }
    {
        TestSupport::Allocations::Counter count;
        for (int i = 0; i < 100; ++i)
            event.Raise(1);
        made = count.Count();
    }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(sum, 101 * (8 + 16));

    // Not even the first raise of an event, or of a copy of one, allocates: a
    // unit's event raised first in the middle of a battle costs nothing then.
    Event<int> fresh;
    for (int i = 0; i < 8; ++i)
        fresh.Add([&](int v) { sum += v; });
    const Event<int> copy = fresh;
    {
        TestSupport::Allocations::Counter count;
        fresh.Raise(1);
        copy.Raise(1);
        made = count.Count();
    }
    EXPECT_EQ(made, 0);
}

TEST(EventTest, AListenerMayDestroyItsEventAndAThrowLeavesTheEventUsable)
{
    auto owned = std::make_unique<Event<>>();
    std::vector<std::string> calls;
    owned->Add([&] { calls.push_back("first"); owned.reset(); });
    owned->Add([&] { calls.push_back("second"); });
    owned->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(owned, nullptr);

    Event<> throwing;
    int runs = 0;
    bool fail = true;
    throwing.Add([&] { ++runs; if (fail) throw std::runtime_error("listener"); });
    EXPECT_THROW(throwing.Raise(), std::runtime_error);
    fail = false;
    throwing.Raise();
    EXPECT_EQ(runs, 2);
}

// A listener's own state (what its function holds) lives until the raise that
// captured it is over, however the listener left the event meanwhile: removed,
// cleared away, or destroyed with the event.
TEST(EventTest, AListenerThatLeavesDuringARaiseLivesUntilTheRaiseEnds)
{
    // Marks its flag when the listener holding it is destroyed.
    struct Witness
    {
        bool* gone;
        ~Witness() { *gone = true; }
    };
    enum class Leave { Remove, Clear, DestroyEvent, AssignOver };
    for (Leave how : {Leave::Remove, Leave::Clear, Leave::DestroyEvent, Leave::AssignOver})
    {
        SCOPED_TRACE(static_cast<int>(how));
        auto event = std::make_unique<Event<>>();
        bool gone = false;
        bool aliveAfterLeaving = false;
        ListenerId self = 0;
        auto witness = std::shared_ptr<Witness>(new Witness{&gone});
        self = event->Add(
            [&, witness]
            {
                switch (how)
                {
                case Leave::Remove: event->Remove(self); break;
                case Leave::Clear: event->Clear(); break;
                case Leave::DestroyEvent: event.reset(); break;
                case Leave::AssignOver: *event = Event<>(); break;
                }
                aliveAfterLeaving = !gone && witness->gone == &gone;
            });
        witness.reset();
        int later = 0;
        if (event) event->Add([&] { ++later; });
        if (event) event->Raise();
        EXPECT_TRUE(aliveAfterLeaving);
        EXPECT_TRUE(gone) << "let go once the raise is over";
        EXPECT_EQ(later, 1) << "a later listener of the captured list still runs";
    }
}
