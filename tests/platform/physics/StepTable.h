#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"

namespace PhysicsTest
{

// What a contact or collision log writes: one line per call, in call order.
using Journal = std::vector<std::string>;

// A fixture's table of changes, each followed by one physics step and the
// calls that step must make.
struct Step
{
    const char* what;
    std::function<void()> change;
    Journal calls;
};

inline void Physics(Engine::Runtime& runtime) { runtime.Step(0.02); }

template <size_t N> void Play(Engine::Runtime& runtime, Journal& journal, const Step (&steps)[N])
{
    for (const Step& step : steps)
    {
        journal.clear();
        step.change();
        Physics(runtime);
        EXPECT_EQ(journal, step.calls) << step.what;
    }
}

} // namespace PhysicsTest
