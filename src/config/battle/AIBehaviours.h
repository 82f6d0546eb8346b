#pragma once
// The behaviour classes of monsters, elites, bosses and towers: content
// assets whose files name the class in "type". Here they are data: the fields
// are content and the defaults those of a new asset. What each class does is
// the battle's, registered as its rule (AI::RegisterRule) at start-up.

#include <cstdint>
#include <string>

#include "config/battle/AI.h"
#include "config/battle/SkillEnums.h"
#include "foundation/json/Record.h"

namespace Data
{

// Walks the unit straight down its lane to the tower.
class AIDefault : public AI
{
  public:
    float overrideTargetPositionY = 0;

    KELVO_RECORD_DERIVED(AIDefault, AI, KELVO_FIELD(overrideTargetPositionY))
};

// A boss: an entrance cast on a lane point when it starts, then the walk.
class AIBoss : public AIDefault
{
  public:
    SkillSlot skillSpawn = SkillSlot::Slot1;
    float spawnDistanceOnLaneMin = 1;
    float spawnDistanceOnLaneMax = 1.5f;

    KELVO_RECORD_DERIVED(AIBoss, AIDefault, KELVO_FIELD(skillSpawn), KELVO_FIELD(spawnDistanceOnLaneMin), KELVO_FIELD(spawnDistanceOnLaneMax))
};

// Casts its sonar when none of its sonar projectiles is out.
class AIBat : public AI
{
  public:
    SkillSlot skillSlotForSonar = SkillSlot::None;
    float minOnLaneDistance = 1;

    KELVO_RECORD_DERIVED(AIBat, AI, KELVO_FIELD(skillSlotForSonar), KELVO_FIELD(minOnLaneDistance))
};

// Heals the weakest valid unit at or below a fraction of its HP.
class AIDryad : public AI
{
  public:
    SkillSlot skillHealSlot = SkillSlot::None;
    float healOnHPBellow = 0.5f;
    float healOnLaneDistance = 1;

    KELVO_RECORD_DERIVED(AIDryad, AI, KELVO_FIELD(skillHealSlot), KELVO_FIELD(healOnHPBellow), KELVO_FIELD(healOnLaneDistance))
};

// Jumps onto another lane, towards the towers.
class AIFrogElite : public AI
{
  public:
    SkillSlot slotJump = SkillSlot::Slot1;
    float jumpMinDistanceOnLane = 1;
    float jumpMindistanceToTower = 5;
    float jumpForwardMin = 0;
    float jumpForwardMax = 3;
    bool ignoreOwnLane = true;

    KELVO_RECORD_DERIVED(AIFrogElite, AI, KELVO_FIELD(slotJump), KELVO_FIELD(jumpMinDistanceOnLane), KELVO_FIELD(jumpMindistanceToTower), KELVO_FIELD(jumpForwardMin), KELVO_FIELD(jumpForwardMax), KELVO_FIELD(ignoreOwnLane))
};

// Throws onto a lane behind itself.
class AIDragon : public AI
{
  public:
    SkillSlot skillSlot = SkillSlot::None;
    float minDistanceOnLane = 1;
    float minDistanceOnLaneToCastBehind = 3;
    float minThrowDistance = 1;
    bool ignoreRotationOnCast = true;

    KELVO_RECORD_DERIVED(AIDragon, AI, KELVO_FIELD(skillSlot), KELVO_FIELD(minDistanceOnLane), KELVO_FIELD(minDistanceOnLaneToCastBehind), KELVO_FIELD(minThrowDistance), KELVO_FIELD(ignoreRotationOnCast))
};

// Shoots once it is nearer the tower than the firing distance it drew.
class AILaserBot : public AI
{
  public:
    SkillSlot skillShootSlot = SkillSlot::None;
    float shootDistanceToTowerMin = 8;
    float shootDistanceToTowerMax = 8;

    KELVO_RECORD_DERIVED(AILaserBot, AI, KELVO_FIELD(skillShootSlot), KELVO_FIELD(shootDistanceToTowerMin), KELVO_FIELD(shootDistanceToTowerMax))
};

// Pushes a unit just ahead of it on its lane.
class AIMammoth : public AI
{
  public:
    SkillSlot skillPushSlot = SkillSlot::None;
    float pushOnLaneDistance = 1;
    float minForwardDistanceToTarget = 0;
    float maxForwardDistanceToTarget = 0.5f;

    KELVO_RECORD_DERIVED(AIMammoth, AI, KELVO_FIELD(skillPushSlot), KELVO_FIELD(pushOnLaneDistance), KELVO_FIELD(minForwardDistanceToTarget), KELVO_FIELD(maxForwardDistanceToTarget))
};

// Heals itself below a fraction of its HP.
class AIMushroomElite : public AI
{
  public:
    SkillSlot skillHealSlot = SkillSlot::None;
    float healOnHPBellow = 0.5f;
    float healOnLaneDistance = 1;

    KELVO_RECORD_DERIVED(AIMushroomElite, AI, KELVO_FIELD(skillHealSlot), KELVO_FIELD(healOnHPBellow), KELVO_FIELD(healOnLaneDistance))
};

// Shouts at or below a fraction of its HP.
class AIOgreElite : public AI
{
  public:
    SkillSlot skillSlotForShout = SkillSlot::None;
    float castOnHPBellow = 0.5f;
    float minOnLaneDistance = 1;

    KELVO_RECORD_DERIVED(AIOgreElite, AI, KELVO_FIELD(skillSlotForShout), KELVO_FIELD(castOnHPBellow), KELVO_FIELD(minOnLaneDistance))
};

// Keeps one aura out.
class AIShaman : public AI
{
  public:
    SkillSlot auraSkillSlot = SkillSlot::None;
    float auraOnLaneDistance = 1;

    KELVO_RECORD_DERIVED(AIShaman, AI, KELVO_FIELD(auraSkillSlot), KELVO_FIELD(auraOnLaneDistance))
};

// Summons while far enough from the tower.
class AISkullNecromancer : public AI
{
  public:
    SkillSlot slotSummon = SkillSlot::None;
    float summonOnLaneDistance = 1;
    float distanceToTowerMax = 3;

    KELVO_RECORD_DERIVED(AISkullNecromancer, AI, KELVO_FIELD(slotSummon), KELVO_FIELD(summonOnLaneDistance), KELVO_FIELD(distanceToTowerMax))
};

// Blinks forward along its lane.
class AISpiderElite : public AI
{
  public:
    SkillSlot slotBlink = SkillSlot::None;
    float blinkOnLaneDistance = 1;
    float jumpForwardMin = 2;
    float jumpForwardMax = 3;
    float distanceToTowerMax = 3;

    KELVO_RECORD_DERIVED(AISpiderElite, AI, KELVO_FIELD(slotBlink), KELVO_FIELD(blinkOnLaneDistance), KELVO_FIELD(jumpForwardMin), KELVO_FIELD(jumpForwardMax), KELVO_FIELD(distanceToTowerMax))
};

// Blinks as the spider does.
class AISummoner : public AISpiderElite
{
  public:
    KELVO_RECORD_DERIVED(AISummoner, AISpiderElite)
};

// Casts while the player holds enough cards.
class AIWarlock : public AI
{
  public:
    SkillSlot skillSlot = SkillSlot::None;
    float minDistanceOnLane = 1;
    float minDistanceToTower = 5;
    int32_t castOnMinPlayerCardsCount = 3;

    KELVO_RECORD_DERIVED(AIWarlock, AI, KELVO_FIELD(skillSlot), KELVO_FIELD(minDistanceOnLane), KELVO_FIELD(minDistanceToTower), KELVO_FIELD(castOnMinPlayerCardsCount))
};

// Casts while the player has enough mana.
class AIWarlockManaBased : public AI
{
  public:
    SkillSlot skillSlot = SkillSlot::None;
    float minDistanceOnLane = 1;
    float minDistanceToTower = 5;
    float castOnMinPlayerMana = 3;

    KELVO_RECORD_DERIVED(AIWarlockManaBased, AI, KELVO_FIELD(skillSlot), KELVO_FIELD(minDistanceOnLane), KELVO_FIELD(minDistanceToTower), KELVO_FIELD(castOnMinPlayerMana))
};

// Casts on itself once hurt, unless already affected.
class AIZombie : public AI
{
  public:
    SkillSlot skillSlot = SkillSlot::None;
    float minDistanceOnLane = 1;
    float castOnHPLessThen = 0.8f;

    KELVO_RECORD_DERIVED(AIZombie, AI, KELVO_FIELD(skillSlot), KELVO_FIELD(minDistanceOnLane), KELVO_FIELD(castOnHPLessThen))
};

// Entrance and walk only.
class AIBossDemon : public AIBoss
{
  public:
    KELVO_RECORD_DERIVED(AIBossDemon, AIBoss)
};

// Entrance and walk only.
class AIBossGolem : public AIBoss
{
  public:
    KELVO_RECORD_DERIVED(AIBossGolem, AIBoss)
};

// The laser bot as a boss.
class AIBossLaserBot : public AIBoss
{
  public:
    SkillSlot skillShootSlot = SkillSlot::None;
    float shootDistanceToTowerMin = 8;
    float shootDistanceToTowerMax = 8;

    KELVO_RECORD_DERIVED(AIBossLaserBot, AIBoss, KELVO_FIELD(skillShootSlot), KELVO_FIELD(shootDistanceToTowerMin), KELVO_FIELD(shootDistanceToTowerMax))
};

// The mushroom as a boss.
class AIBossMushroom : public AIBoss
{
  public:
    SkillSlot skillHealSlot = SkillSlot::None;
    float healOnHPBellow = 0.5f;
    float healOnLaneDistance = 1;

    KELVO_RECORD_DERIVED(AIBossMushroom, AIBoss, KELVO_FIELD(skillHealSlot), KELVO_FIELD(healOnHPBellow), KELVO_FIELD(healOnLaneDistance))
};

// The ogre as a boss.
class AIBossOgre : public AIBoss
{
  public:
    SkillSlot skillSlotForShout = SkillSlot::None;
    float castOnHPBellow = 0.5f;
    float minOnLaneDistance = 1;

    KELVO_RECORD_DERIVED(AIBossOgre, AIBoss, KELVO_FIELD(skillSlotForShout), KELVO_FIELD(castOnHPBellow), KELVO_FIELD(minOnLaneDistance))
};

// Summons along its lane.
class AIBossSummoner : public AIBoss
{
  public:
    SkillSlot skillSlotForSummon = SkillSlot::None;
    float minOnLaneDistance = 1;

    KELVO_RECORD_DERIVED(AIBossSummoner, AIBoss, KELVO_FIELD(skillSlotForSummon), KELVO_FIELD(minOnLaneDistance))
};

// The zombie as a boss.
class AIBossZombie : public AIBoss
{
  public:
    SkillSlot skillSlot = SkillSlot::None;
    float minDistanceOnLane = 1;
    float castOnHPLessThen = 0.8f;

    KELVO_RECORD_DERIVED(AIBossZombie, AIBoss, KELVO_FIELD(skillSlot), KELVO_FIELD(minDistanceOnLane), KELVO_FIELD(castOnHPLessThen))
};

// A lane tower: finds, turns to and fires at its target.
class AITower : public AI
{
  public:
    float angleTurnExtend = 45;

    KELVO_RECORD_DERIVED(AITower, AI, KELVO_FIELD(angleTurnExtend))
};

// Fires at a point ahead of its spawn bone.
class AITowerBallista : public AITower
{
  public:
    KELVO_RECORD_DERIVED(AITowerBallista, AITower)
};

// Fires at its target unit.
class AITowerBombarda : public AITower
{
  public:
    KELVO_RECORD_DERIVED(AITowerBombarda, AITower)
};

// Fires at its target unit, turning at its attack speed.
class AITowerSkull : public AITower
{
  public:
    float rotationSpeed = 90;
    bool forceAimClosestTarget = false;

    KELVO_RECORD_DERIVED(AITowerSkull, AITower, KELVO_FIELD(rotationSpeed), KELVO_FIELD(forceAimClosestTarget))
};

} // namespace Data
