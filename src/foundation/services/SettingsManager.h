#pragma once
// The player's own settings, kept in the device's stored settings with their
// defaults from SettingsDefault. Reads ask the stored settings every time and
// read true for any stored integer other than 0; writes store, flush, and take
// effect at once: the music and sound switches set the audio manager's group
// volumes to 1 or 0 and report the change to analytics.

namespace Ravik
{

class SettingsManager
{
  public:
    static constexpr const char* MusicKey = "sm_music";
    static constexpr const char* SfxKey = "sm_sfx";
    static constexpr const char* SkillTargetOffsetYKey = "skill_target_offset_y";
    static constexpr const char* SpeedButtonKey = "speed_bt_left_or_right";

    static bool MusicOn();
    static void SetMusicOn(bool value);
    static bool SFXOn();
    static void SetSFXOn(bool value);
    // How far above the finger the skill-targeting point sits.
    static float SkillTargetOffsetY();
    static void SetSkillTargetOffsetY(float value);
    // Side of the battle speed button; no analytics report.
    static bool SpeedButtonLeftOrRight();
    static void SetSpeedButtonLeftOrRight(bool value);
};

} // namespace Ravik
