/*
 * Writes the player's time by hand each frame instead of letting it play, fetching the player
 * through its handle on each use so that a missing one is skipped.
 */
#include "foundation/render/TimelineCustomTimeController.h"

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace Ravik
{

void TimelineCustomTimeController::OnCreate()
{
    if (!director) director = GetComponent<Engine::TimelinePlayer>();
}

void TimelineCustomTimeController::OnFirstFrame()
{
    if (Engine::TimelinePlayer* player = director.Get()) player->SetTime(0.0);
}

void TimelineCustomTimeController::OnFrame()
{
    if (pause) return;
    // Adds to the player's current time, so a seek made elsewhere is continued.
    if (Engine::TimelinePlayer* player = director.Get())
        player->SetTime(player->CurrentTime() + Engine::Time::UnscaledDeltaTime());
}

void TimelineCustomTimeController::RemapReferences(const Engine::CloneMap& map)
{
    director = map.Remap(director);
}

} // namespace Ravik
