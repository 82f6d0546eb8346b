#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Event.h"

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
