#pragma once
// The targeting shapes that work along a lane or a line, shown while the
// player drags a skill card (taken from the marker pool by the template name
// of the skill's rocketTargetingEffect):
// - Orlut_Lane: a band across the aimed lane at the aim's depth; marks the
//   valid units inside.
// - Orlut_LaneTrap: the same band on the lane under the aim point, which it
//   makes the aimed lane, snapping the aimed point to the lane's centre line.
// - Orlut_LaneMissile: the band, and a missile launch pose picked at random
//   per lane from the template's viewport points; a cast hands the pose, the
//   lane and the marked monsters to the skill.
// - Orlut_AlongTheLine: a line from the player's unit toward the aim point,
//   as long as the aim distance up to the skill's cast range.
// Template references are paths below the marker's object (empty: the object
// itself); the trigger box sits on the marker's own object, which hears its
// contacts.

#include <string>
#include <vector>

#include "battle/abilities/targeting/TargetingUnits.h"
#include "config/enums/Lane.h"
#include "foundation/json/Record.h"
#include "platform/math/Quaternion.h"

namespace Ravik::Battle::Abilities
{

// The lane band with its contact marking; Orlut_Lane is the band alone.
class Orlut_Lane : public BandShape
{
  public:
    static constexpr const char* ComponentName = "Orlut_Lane";

    Orlut_Lane() = default;
    Orlut_Lane(const Orlut_Lane& other) = default;

    void SetPosition(Engine::Vector3 pos) override;

    KELVO_RECORD_DERIVED(Orlut_Lane, BandShape)

  protected:
    // Band placement on the aimed lane; nothing without one. Whether it placed.
    bool PlaceOnCurrentLane(Engine::Vector3 pos);
};

class Orlut_LaneTrap : public Orlut_Lane
{
  public:
    static constexpr const char* ComponentName = "Orlut_LaneTrap";

    Orlut_LaneTrap() = default;
    Orlut_LaneTrap(const Orlut_LaneTrap& other) = default;

    void SetPosition(Engine::Vector3 pos) override;

    KELVO_RECORD_DERIVED(Orlut_LaneTrap, Orlut_Lane)
};

class Orlut_LaneMissile : public Orlut_Lane
{
  public:
    static constexpr const char* ComponentName = "Orlut_LaneMissile";
    // Shared with the missile, which reads them at its launch.
    static constexpr const char* keyRocketLane = "key_rocket_lane";
    static constexpr const char* keyRocketPosition = "key_rocket_position";
    static constexpr const char* keyRocketForward = "key_rocket_forward";
    // Where the launch pose waits, out of sight, until a lane is aimed at.
    static constexpr Engine::Vector3 HiddenPose{0, -100, 0};

    // The launch points of one lane, in viewport coordinates of the battlefield
    // camera (x and y 0..1 across the screen, z the distance from the camera).
    struct LaunchPointConfig
    {
        Lane laneTarget = Lane::None;
        std::vector<Engine::Vector3> launchPoints;

        KELVO_RECORD(LaunchPointConfig, KELVO_FIELD(laneTarget), KELVO_FIELD(launchPoints))
    };

    Orlut_LaneMissile() = default;
    Orlut_LaneMissile(const Orlut_LaneMissile& other)
        : Orlut_Lane(other), transformRocket(other.transformRocket), launchPoints(other.launchPoints)
    {
    }

    std::string transformRocket;
    std::vector<LaunchPointConfig> launchPoints;

    void Enable(BattleCore::BattleSkill* aimed) override;
    void SetPosition(Engine::Vector3 pos) override;
    void Disable(bool castCancelled) override;

    Lane LastLane() const { return lastLane; }
    Engine::Object* RocketPose() const { return FindPart(GetObject(), transformRocket); }

    KELVO_RECORD_DERIVED(Orlut_LaneMissile, Orlut_Lane, KELVO_FIELD(transformRocket), KELVO_FIELD(launchPoints))

  private:
    void SetRocketPosition();
    void KeepPose();
    Lane lastLane = Lane::None;
    // The launch pose in the world, chosen per lane.
    Engine::Vector3 posePosition = HiddenPose;
    Engine::Quaternion poseRotation;
};

class Orlut_AlongTheLine : public BattleCore::SkillTargetingProjectile
{
  public:
    static constexpr const char* ComponentName = "Orlut_AlongTheLine";

    Orlut_AlongTheLine() = default;
    Orlut_AlongTheLine(const Orlut_AlongTheLine& other) = default;

    std::string root;
    std::string ricon;
    int32_t pixelsPerUnit = 550;
    int32_t minHeight = 512;

    void Enable(BattleCore::BattleSkill* aimed) override;
    void SetPosition(Engine::Vector3 pos) override;

    KELVO_RECORD_DERIVED(Orlut_AlongTheLine, SkillTargetingProjectile, KELVO_FIELD(root), KELVO_FIELD(ricon),
                         KELVO_FIELD(pixelsPerUnit), KELVO_FIELD(minHeight))
};

} // namespace Ravik::Battle::Abilities
