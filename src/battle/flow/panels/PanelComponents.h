#pragma once
// The battle HUD's panels as scene data: the player-effect panel, the wave
// progress line and banner, the mutation strip and its info popups.

namespace Ravik::Battle
{

// One line per component declared with KELVO_RECORD; harmless to repeat.
void RegisterPanelComponents();

} // namespace Ravik::Battle
