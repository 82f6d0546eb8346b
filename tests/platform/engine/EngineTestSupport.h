/*
 * Supplies a component whose callbacks append "tag.callback" to a string list shared with the
 * test. Recorders on different objects can write into one list, which then shows their calls
 * interleaved as the runtime made them. Each recorder co-owns the list, so calls that arrive while
 * the runtime is torn down still have somewhere to go.
 */
#pragma once
// A component that writes every lifecycle call into a shared journal, so tests
// can compare the exact call order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"

namespace EngineTest
{

using Journal = std::vector<std::string>;

class Recorder : public Engine::Component
{
  public:
    Recorder(std::shared_ptr<Journal> journal, std::string tag)
        : journal(std::move(journal)), tag(std::move(tag))
    {
    }

    std::shared_ptr<Journal> journal;
    std::string tag;
    // Runs after "OnFrame" is noted, so calls it triggers appear behind that entry; may be left
    // empty.
    std::function<void(Recorder&)> onFrame; // extra work inside OnFrame

    void Note(const std::string& what) { journal->push_back(tag + "." + what); }
    void OnCreate() override { Note("OnCreate"); }
    void OnActivate() override { Note("OnActivate"); }
    void OnDeactivate() override { Note("OnDeactivate"); }
    void OnFirstFrame() override { Note("OnFirstFrame"); }
    void OnFrame() override
    {
        Note("OnFrame");
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override { Note("OnLateFrame"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnDestroyed() override { Note("OnDestroyed"); }
    void OnAppPause(bool paused) override { Note(paused ? "OnAppPause(True)" : "OnAppPause(False)"); }
    void OnAppFocus(bool focused) override { Note(focused ? "OnAppFocus(True)" : "OnAppFocus(False)"); }
};

} // namespace EngineTest
