#pragma once
// The share of players whose power is below the player's, from the
// leaderboard's rank query through the online services, asked at most once
// an hour (always in the editor). Kept for older screens: nothing in the game
// calls it.
//
// The share is stored under "_progress_ahead_of_players" and the time of the
// last successful request (network UTC, tick text) under
// "_progress_ahead_of_players_last_request"; both are read back at the first
// use of a run, so a new run within the hour does not ask again. An answer
// that failed or counts no players keeps the share and lets the next call ask
// again. Main thread only.

#include <cstdint>
#include <functional>

namespace Ravik
{

class AheadOfPlayers
{
  public:
    static constexpr const char* ShareKey = "_progress_ahead_of_players";
    static constexpr const char* LastRequestKey = "_progress_ahead_of_players_last_request";
    static constexpr const char* PulledText = "Pulled player ahead rank[{0}/{1}].ahead[{2}]";
    static constexpr int32_t RequestIntervalSeconds = 3600;

    // The share, 0..1.
    static float Ahead();
    // Runs the callback once the share is fresh: at once within the hour of
    // the last successful request, else after the rank query answers (calls
    // meanwhile wait for the same answer).
    static void Request(std::function<void()> callback);
    // Deletes both stored settings, flushes and forgets what was read.
    static void Clear();
    // Forgets what was read into memory and any pending request (a new run).
    static void ForgetRunState();
};

} // namespace Ravik
