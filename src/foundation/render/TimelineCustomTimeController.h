#pragma once
// Drives a timeline player by unscaled time: from 0 at its first frame, advanced
// by each frame's unscaled time unless paused, so the timeline runs at real speed
// whatever the game's time scale and stops while paused.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/TimelinePlayer.h"

namespace Ravik
{

class TimelineCustomTimeController : public Engine::Component
{
  public:
    TimelineCustomTimeController() = default;
    TimelineCustomTimeController(const TimelineCustomTimeController&) = default;

    // The player (the one on its own object unless set); none: nothing happens.
    Engine::Handle<Engine::TimelinePlayer> director;
    bool pause = false;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void RemapReferences(const Engine::CloneMap& map) override;
};

} // namespace Ravik
