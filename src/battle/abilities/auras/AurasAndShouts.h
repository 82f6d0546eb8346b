#pragma once
// The monster and boss abilities that work as a zone: a trigger volume sized
// from the skill's radius whose relay (SkillCastProjectileCollisions) reports
// the valid living monsters entering and leaving it.
// - Orlun_MonsterOgreBossShout: the non-collision effects on whoever is
//   inside, taken off on leaving and from everyone inside at its end (after
//   the skill's rocketLifeSpan).
// - Orlun_MonsterZombieBossSpeed: the collision-based effects, likewise, but
//   monsters inside at its end keep them.
// - Orlun_MonsterDemonBossTalent: the collision-based effects on whoever is
//   inside, the non-collision ones on its caster for the whole launch; a
//   silence of the caster hides its circle only. Ended only from outside.
// - Orlun_MonsterShamanVigorAura: the collision-based effects on whoever is
//   inside its own sphere collider, taken off from everyone at its end.
// - Orlun_MonsterShamanVigorAuraOnLane: the same over a box across its
//   caster's lane that follows the caster along the lane, with the caster
//   drumming; ends at its life span or at the caster's silence. A caster
//   without a lane cannot carry it: the launch ends at once, logged.
// Template references are paths below the projectile's object (empty: the
// object itself).

#include <string>
#include <vector>

#include "battle/abilities/auras/AuraNames.h"
#include "battle/abilities/auras/MonsterAbility.h"
#include "battle/lanes/BattleScene.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"

namespace Ravik::Battle::Abilities
{

// The two boss zones: a sphere of the skill's radius, its circle scaled to it.
class BossZone : public MonsterAbility
{
  public:
    BossZone() = default;
    BossZone(const BossZone& other) = default;

    std::string collisions;
    std::string sphereCollider;
    std::string circle;

    void OnMonsterEnter(BattleCore::BattleMonster* monster);
    void OnMonsterExit(BattleCore::BattleMonster* monster);

    KELVO_RECORD_DERIVED(BossZone, MonsterAbility, KELVO_FIELD(collisions), KELVO_FIELD(sphereCollider),
                         KELVO_FIELD(circle))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void LaunchEnd() override;
    // Collision-based effects (else the non-collision ones).
    virtual bool CollisionBased() const { return false; }
    // Takes the effects off everyone still inside at the end.
    virtual bool ReleasesAtEnd() const { return true; }
};

class Orlun_MonsterOgreBossShout : public BossZone
{
  public:
    static constexpr const char* ComponentName = AuraNames::OgreBossShout;
    Orlun_MonsterOgreBossShout() = default;
    Orlun_MonsterOgreBossShout(const Orlun_MonsterOgreBossShout& other) = default;
    KELVO_RECORD_DERIVED(Orlun_MonsterOgreBossShout, BossZone)

  protected:
    bool CollisionBased() const override { return false; }
    bool ReleasesAtEnd() const override { return true; }
};

class Orlun_MonsterZombieBossSpeed : public BossZone
{
  public:
    static constexpr const char* ComponentName = AuraNames::ZombieBossSpeed;
    Orlun_MonsterZombieBossSpeed() = default;
    Orlun_MonsterZombieBossSpeed(const Orlun_MonsterZombieBossSpeed& other) = default;
    KELVO_RECORD_DERIVED(Orlun_MonsterZombieBossSpeed, BossZone)

  protected:
    bool CollisionBased() const override { return true; }
    bool ReleasesAtEnd() const override { return false; }
};

class Orlun_MonsterDemonBossTalent : public MonsterAbility
{
  public:
    static constexpr const char* ComponentName = AuraNames::DemonBossTalent;
    Orlun_MonsterDemonBossTalent() = default;
    Orlun_MonsterDemonBossTalent(const Orlun_MonsterDemonBossTalent& other) = default;

    std::string canvas;
    std::string circle;
    std::string sphereCollider;
    std::string collisions;

    void OnCreate() override;
    void OnMonsterEnter(BattleCore::BattleMonster* monster);
    void OnMonsterExit(BattleCore::BattleMonster* monster);
    // Whether its circle's canvas shows.
    bool CircleShown() const;

    KELVO_RECORD_DERIVED(Orlun_MonsterDemonBossTalent, MonsterAbility, KELVO_FIELD(canvas), KELVO_FIELD(circle),
                         KELVO_FIELD(sphereCollider), KELVO_FIELD(collisions))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    void ShowCircle(bool shown);
};

// The two Shaman auras: the monsters they affected and have not released.
class VigorAura : public MonsterAbility
{
  public:
    VigorAura() = default;
    VigorAura(const VigorAura& other) : MonsterAbility(other), pc(other.pc) {}

    std::string pc;

    void OnMonsterEnter(BattleCore::BattleMonster* monster);
    void OnMonsterExit(BattleCore::BattleMonster* monster);
    // The affected monsters still in play.
    std::vector<BattleCore::BattleMonster*> Affected() const;

    KELVO_RECORD_DERIVED(VigorAura, MonsterAbility, KELVO_FIELD(pc))

  protected:
    void LaunchInit() override;
    // Takes the effects off every affected monster.
    void ReleaseAll();

  private:
    std::vector<Engine::Handle<BattleCore::BattleMonster>> monsters;
};

class Orlun_MonsterShamanVigorAura : public VigorAura
{
  public:
    static constexpr const char* ComponentName = AuraNames::ShamanVigorAura;
    Orlun_MonsterShamanVigorAura() = default;
    Orlun_MonsterShamanVigorAura(const Orlun_MonsterShamanVigorAura& other) = default;
    KELVO_RECORD_DERIVED(Orlun_MonsterShamanVigorAura, VigorAura)

  protected:
    void LaunchStart() override;
    void LaunchEnd() override;
};

class Orlun_MonsterShamanVigorAuraOnLane : public VigorAura
{
  public:
    static constexpr const char* ComponentName = AuraNames::ShamanVigorAuraOnLane;
    static constexpr const char* animWithDrums = "withDrums";
    static constexpr const char* NoLaneText = "its caster stands on no lane";

    Orlun_MonsterShamanVigorAuraOnLane() = default;
    Orlun_MonsterShamanVigorAuraOnLane(const Orlun_MonsterShamanVigorAuraOnLane& other)
        : VigorAura(other), lane(other.lane), box(other.box), sfxDrums(other.sfxDrums)
    {
    }

    std::string lane;
    std::string box;
    std::string sfxDrums;

    void OnLateFrame() override;
    BattleCore::LaneController* laneController() const { return casterLane.Get(); }

    KELVO_RECORD_DERIVED(Orlun_MonsterShamanVigorAuraOnLane, VigorAura, KELVO_FIELD(lane), KELVO_FIELD(box),
                         KELVO_FIELD(sfxDrums))

  protected:
    void LaunchInit() override;
    void LaunchStart() override;
    void LaunchEnd() override;

  private:
    void SetDrums(bool on);
    Engine::Handle<BattleCore::LaneController> casterLane;
    // The moved object and its volume, found at each launch.
    Engine::Handle<Engine::Object> mover;
    Engine::Handle<Engine::Collider> volume;
};

// Registers the zone abilities under their class names.
void RegisterAurasAndShouts();

} // namespace Ravik::Battle::Abilities
