/*
 * Decides in each update whether a monster or boss casts a skill or walks on toward the tower,
 * through step functions registered per behaviour class. An update tests its distance, health or
 * player conditions, then hands a slot to TryCast, which finds the ready skill, picks it and lets
 * a cast form aim and cast it. The walk comes last and does nothing while the unit moves or casts.
 * The settings reach the steps as const, so what differs per unit, a waiting entrance or a drawn
 * shooting distance, is kept on the helper as a named float. Boss entrances alone bypass TryCast.
 */
#include "battle/ai/AIMonsterRules.h"

#include <functional>
#include <optional>
#include <string>

#include "battle/ai/AIMonsterSearch.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/lanes/BattleScene.h"
#include "battle/navigation/LaneHelper.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/unit/BattleUnit.h"
#include "config/battle/AIBehaviours.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "progress/BattleCardProvider.h"

namespace BattleCore
{

namespace
{

using Data::AI;
using Data::SkillSlot;
using Engine::Vector3;

// --- What the behaviours share ---

// The walk of AIDefault: down the lane while neither moving nor casting.
void WalkToTower(BattleUnit& unit, BattleUnitAIHelper& helper, float overrideY)
{
    // Makes its own checks for a missing or dead brain, so BossUpdate and the AIDefault step can
    // call it without testing first.
    BattleMonster* brain = unit.Brain();
    if (!brain || !brain->IsAlive() || helper.IsMoving() || unit.IsCasting()) return;
    helper.MoveToTower(overrideY);
}

// The walk that ends a monster's update (skipped by some after a cast).
void Walk(BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // Has no test for a living brain: callers go through Alive first. It passes 0 as the Y
    // override, so a behaviour's own overrideTargetPositionY takes effect only through
    // WalkToTower.
    if (!helper.IsMoving() && !unit.IsCasting()) helper.MoveToTower(0);
}

// The skill of the slot when it is ready: cooldown over and its cost payable.
BattleSkill* ReadySkill(const BattleMonster& brain, SkillSlot slot)
{
    // None stands for a slot left unset in the settings. It yields null here, which TryCast turns
    // into a plain false, so most behaviours need no slot test of their own.
    if (slot == SkillSlot::None) return nullptr;
    BattleSkill* skill = brain.SkillBySlot(slot);
    return skill && skill->IsReady() && skill->HasMana() ? skill : nullptr;
}

// How the picked skill is cast; false when there is nothing to cast at, and
// the pick is let go.
using CastForm = std::function<bool(BattleUnit&, BattleMonster&, BattleSkill&)>;

// The ready skill of the slot, its extra test, the pick, the cast. True when
// the cast was made.
bool TryCast(BattleUnit& unit, SkillSlot slot, const std::function<bool(BattleSkill&)>& extra, const CastForm& cast)
{
    // A missing brain gives a null skill and ends in the same false as a skill still cooling down.
    BattleMonster* brain = unit.Brain();
    BattleSkill* skill = brain ? ReadySkill(*brain, slot) : nullptr;
    // The order matters: picking changes the brain's state, so it comes last, after the tests that
    // can still refuse. An empty extra counts as passed. If the pick itself is refused there is
    // nothing to undo.
    if (!skill || (extra && !extra(*skill)) || !brain->PickSkill(skill)) return false;
    // The cast form runs before TryCast returns, so the lambdas given to it may hold references to
    // the caller's locals.
    if (cast(unit, *brain, *skill)) return true;
    // A pick with nothing to aim at would leave its marker showing.
    if (brain->PickedSkill() == skill) brain->UnPickSkill();
    return false;
}

// Reports success without a condition, so a TryCast using it returns true exactly when the pick
// succeeded.
bool Plain(BattleUnit& unit, BattleMonster&, BattleSkill& skill)
{
    unit.CastSkill(&skill);
    return true;
}

// A cast at a point computed once the skill is picked.
CastForm OnPoint(std::function<std::optional<Vector3>()> point, bool ignoreRotation)
{
    // The point function is moved into the returned form and kept there by value; it runs only
    // when the form is called, after the pick.
    return [point = std::move(point), ignoreRotation](BattleUnit& unit, BattleMonster&, BattleSkill& skill)
    {
        const std::optional<Vector3> at = point();
        // No point means no cast: the false makes TryCast let the pick go, and the behaviour can
        // walk on in the same update.
        if (!at) return false;
        unit.CastSkill(&skill, *at, ignoreRotation);
        return true;
    };
}

bool NotLive(const BattleMonster& brain, const BattleSkill& skill)
{
    // Looks for a live projectile of this skill from this very brain, so another monster's cast of
    // its own does not hold this one back.
    return !SkillCastProjectile::IsLive(&skill, &brain);
}

int32_t PlayerCards()
{
    const Ravik::BattleCardProvider* cards = Ravik::BattleCardProvider::Current();
    // Without a current card provider the count is 0, so a warlock asking for at least one card
    // holds its cast.
    return cards ? cards->CardsAvailable() : 0;
}

float PlayerMana()
{
    // A missing player, unit or brain, or a dead one, counts as 0 mana instead of failing.
    const PlayerController* player = PlayerController::Instance();
    const BattleMonster* brain = player && player->unit ? player->unit->Brain() : nullptr;
    return brain && brain->IsAlive() ? brain->ManaActualFloat() : 0.0f;
}

// Both steps are handed over by value. The initialize step may be left out and is then an empty
// function.
template <class K> void Register(AI::Step<K> update, AI::Step<K> initialize = {})
{
    AI::RegisterStepsOf<K>(std::move(update), std::move(initialize));
}

// --- Bosses ---

// The float parameter marking a boss entrance waiting for the unit's lane.
// Text made once: every boss looks it up by text in every update.
const std::string EntrancePending = "boss_entrance_pending";

// False for a missing brain too. The steps that later dereference unit.Brain(), directly or
// through HP, depend on this test having come first.
bool Alive(const BattleUnit& unit)
{
    const BattleMonster* brain = unit.Brain();
    return brain && brain->IsAlive();
}


void Entrance(const Data::AIBoss& boss, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // Does not go through TryCast: the cooldown and cost tests of ReadySkill are not made here. A
    // slot of None means the boss simply has no entrance.
    BattleMonster* brain = unit.Brain();
    if (!brain || boss.skillSpawn == SkillSlot::None) return;
    if (!brain->PickSkillSlot(boss.skillSpawn))
    {
        Engine::Log::Error(AIMonsterTexts::BossSpawnPickFailed);
        return;
    }
    BattleSkill* skill = brain->SkillBySlot(boss.skillSpawn);
    // The landing spot varies between spawns: with a minimum of 2 and a maximum of 4, a draw of
    // 3.1 casts the skill at the lane point for distance 3.1.
    const float distance = Engine::Random::Range(boss.spawnDistanceOnLaneMin, boss.spawnDistanceOnLaneMax);
    unit.CastSkill(skill, helper.GetPositionForDistanceOnLane(distance), false);
}

// The entrance needs the lane; a unit placed on its lane only after it
// started makes it on its first update.
void BossInitialize(const Data::AIBoss& boss, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // GetPositionForDistanceOnLane needs the lane, so without one only the marker is set, and
    // BossUpdate makes the entrance later.
    if (helper.laneController())
        Entrance(boss, unit, helper);
    else
        helper.SetFloat(EntrancePending, 1);
}

// What every boss does first in an update: a waiting entrance, then the walk.
void BossUpdate(const Data::AIBoss& boss, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // HasFloat guards the read, since a boss that had its lane at the start never set the marker.
    // A dead boss leaves the marker untouched.
    if (Alive(unit) && helper.HasFloat(EntrancePending) &&
        helper.GetFloat(EntrancePending) != 0)
    {
        // Cleared before the attempt, so the entrance is tried once: a failed pick logs its error
        // a single time instead of in each update.
        helper.SetFloat(EntrancePending, 0);
        Entrance(boss, unit, helper);
    }
    // Comes after the entrance so that a boss whose entrance has put it into casting does not
    // start walking in the same update.
    WalkToTower(unit, helper, boss.overrideTargetPositionY);
}

// Dereferences the brain without a test; call it only after Alive has returned true.
float HP(const BattleUnit& unit) { return unit.Brain()->HPFraction(); }

// --- Conditions and casts shared by a monster and its boss twin ---

template <class K> void DrawLaserDistance(const K& ai, BattleUnitAIHelper& helper)
{
    // Drawn once at initialization and stored, so later updates compare against the same distance.
    // A new draw per update would make the shot come at an unsteady place, mostly near the far end
    // of the range.
    helper.SetFloat(AIMonsterTexts::LaserShootDistance,
                    Engine::Random::Range(ai.shootDistanceToTowerMin, ai.shootDistanceToTowerMax));
}

template <class K> bool LaserShoots(const K& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // The comparison is strict: with a drawn distance of 4.2, a unit 4.2 from the tower holds its
    // fire and one at 4.1 may shoot.
    if (helper.DistanceToTower() >= helper.GetFloat(AIMonsterTexts::LaserShootDistance)) return false;
    return TryCast(unit, ai.skillShootSlot, {}, Plain);
}

template <class K> bool MushroomHeals(const K& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // Health must be strictly below the limit, while the lane distance may equal its own. With a
    // limit of 0.5 and a lane distance of 3, health 0.5 does not heal, but 0.49 at distance 3
    // does.
    if (!(HP(unit) < ai.healOnHPBellow && helper.DistanceOnLane() >= ai.healOnLaneDistance)) return false;
    return TryCast(unit, ai.skillHealSlot, [&](BattleSkill&) { return unit.FreeToCastPickedSkill(); }, Plain);
}

template <class K> bool OgreShouts(const K& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // Both limits are inclusive here, unlike the mushroom's health test: with castOnHPBellow at
    // 0.5, a health of exactly 0.5 already allows the shout.
    if (!(helper.DistanceOnLane() >= ai.minOnLaneDistance && HP(unit) <= ai.castOnHPBellow)) return false;
    return TryCast(unit, ai.skillSlotForShout, {}, Plain);
}

template <class K> bool ZombieCasts(const K& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // The slot is tested first, so a zombie without a skill skips the distance and health reads.
    if (ai.skillSlot == SkillSlot::None ||
        !(helper.DistanceOnLane() >= ai.minDistanceOnLane && HP(unit) <= ai.castOnHPLessThen))
        return false;
    BattleMonster& brain = *unit.Brain();
    // While the skill's effect is still on the zombie it is not cast again, even if its cooldown
    // is over and its health stays low.
    return TryCast(unit, ai.skillSlot, [&](BattleSkill& skill) { return !brain.IsAffectedBySkill(skill.ID()); },
                   Plain);
}

// The blink of spiders and summoners.
bool Blinks(const Data::AISpiderElite& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
{
    // Read once and used both for the gate and for the length, so the two agree within one update.
    const float toTower = helper.DistanceToTower();
    if (!(helper.DistanceOnLane() >= ai.blinkOnLaneDistance && toTower > ai.distanceToTowerMax)) return false;
    // Filled by longEnough and read by the point function below. This works because TryCast runs
    // the extra test before the cast form.
    float length = 0;
    auto longEnough = [&](BattleSkill&)
    {
        length = AIMonsterSearch::BlinkLength(toTower, ai.jumpForwardMin, ai.jumpForwardMax, ai.distanceToTowerMax);
        // A jump of just the minimum is refused: with jumpForwardMin at 2, a length of 2 casts
        // nothing and 2.1 goes on to the pick.
        return length > ai.jumpForwardMin;
    };
    return TryCast(unit, ai.slotBlink, longEnough,
                   OnPoint(
                       [&]() -> std::optional<Vector3>
                       {
                           const LaneController* lane = helper.laneController();
                           // The lane is needed to place the landing point; without it the picked
                           // blink is let go.
                           if (!lane) return std::nullopt;
                           return AIMonsterSearch::BlinkPoint(helper.trans()->Position(), length, *lane);
                       },
                       false));
}

// --- The classes ---

void RegisterMonsters()
{
    Register<Data::AIDefault>([](const Data::AIDefault& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
                              { WalkToTower(unit, helper, ai.overrideTargetPositionY); });

    Register<Data::AIBat>(
        [](const Data::AIBat& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            // The result of the cast is ignored. Walk follows either way and itself stays put if
            // the bat is now casting. NotLive keeps a second sonar from starting while the first
            // is out.
            if (helper.DistanceOnLane() >= ai.minOnLaneDistance)
                TryCast(unit, ai.skillSlotForSonar, [&](BattleSkill& s) { return NotLive(*unit.Brain(), s); }, Plain);
            Walk(unit, helper);
        });

    Register<Data::AIDryad>(
        [](const Data::AIDryad& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            // The distance gate comes first, so no skill is picked before the lane distance is
            // reached. A cast made ends the update without a walk.
            if (helper.DistanceOnLane() >= ai.healOnLaneDistance &&
                TryCast(unit, ai.skillHealSlot, {},
                        [&](BattleUnit& u, BattleMonster& brain, BattleSkill& skill)
                        {
                            // The target is searched only once the skill is picked. If nobody
                            // qualifies, or the target has no unit, the pick is let go and the
                            // dryad walks on.
                            BattleMonster* target = AIMonsterSearch::HealTarget(*skill.Info(), brain, ai.healOnHPBellow);
                            BattleUnit* at = target ? target->Behaviour() : nullptr;
                            if (!at) return false;
                            u.CastSkill(&skill, at, false);
                            return true;
                        }))
                return;
            Walk(unit, helper);
        });

    Register<Data::AIFrogElite>(
        [](const Data::AIFrogElite& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            if (helper.DistanceOnLane() >= ai.jumpMinDistanceOnLane &&
                helper.DistanceToTower() > ai.jumpMindistanceToTower)
                TryCast(unit, ai.slotJump, {},
                        OnPoint(
                            [&]() -> std::optional<Vector3>
                            {
                                const LaneController* own = helper.laneController();
                                // None excludes no lane. It is used when the setting allows the
                                // frog's own lane, and also when the frog has no lane yet.
                                const Lane excluded = ai.ignoreOwnLane && own ? own->lane : Lane::None;
                                const LaneController* lane = LevelController::GetLane(LaneHelper::GetRandomLaneExcluding(excluded));
                                // The random choice may name a lane without a controller; the jump
                                // is then dropped for this update and can be tried again in a
                                // later one.
                                if (!lane) return std::nullopt;
                                return AIMonsterSearch::JumpPoint(helper.trans()->Position(), *lane, ai.jumpForwardMin,
                                                                  ai.jumpForwardMax);
                            },
                            false));
            Walk(unit, helper);
        });

    Register<Data::AIDragon>(
        [](const Data::AIDragon& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            const float along = helper.DistanceOnLane();
            // The dragon must have come far enough for both distances together: with
            // minDistanceOnLane 3 and minThrowDistance 2 it throws from 5 on.
            if (along >= ai.minDistanceOnLane + ai.minThrowDistance &&
                TryCast(unit, ai.skillSlot, {},
                        OnPoint(
                            [&]() -> std::optional<Vector3>
                            {
                                const LaneController* own = helper.laneController();
                                if (!own) return std::nullopt;
                                // The target lane follows from the dragon's own lane and how far
                                // along it is, so a dragon without a lane cannot throw.
                                const Lane throwLane =
                                    AIMonsterSearch::ThrowLane(own->lane, along, ai.minDistanceOnLaneToCastBehind);
                                const LaneController* lane = LevelController::GetLane(throwLane);
                                if (!lane) return std::nullopt;
                                return AIMonsterSearch::ThrowPoint(*lane, helper.trans()->Position().z,
                                                                   ai.minThrowDistance);
                            },
                            ai.ignoreRotationOnCast)))
                return;
            Walk(unit, helper);
        });

    Register<Data::AILaserBot>(
        [](const Data::AILaserBot& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            // Shooting does not end the update; Walk decides by itself whether the unit is free to
            // move.
            LaserShoots(ai, unit, helper);
            Walk(unit, helper);
        },
        [](const Data::AILaserBot& ai, BattleUnit&, BattleUnitAIHelper& helper) { DrawLaserDistance(ai, helper); });

    Register<Data::AIMammoth>(
        [](const Data::AIMammoth& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            if (helper.DistanceOnLane() >= ai.pushOnLaneDistance &&
                TryCast(unit, ai.skillPushSlot, {},
                        [&](BattleUnit& u, BattleMonster& brain, BattleSkill& skill)
                        {
                            BattleMonster* target = AIMonsterSearch::PushTarget(
                                *skill.Info(), brain, ai.minForwardDistanceToTarget, ai.maxForwardDistanceToTarget);
                            BattleUnit* at = target ? target->Behaviour() : nullptr;
                            // A target whose position is locked is refused like a missing one: the
                            // pick is let go and the mammoth goes on walking.
                            if (!at || at->LockedPosition()) return false;
                            u.CastSkill(&skill, at, true);
                            return true;
                        }))
                return;
            Walk(unit, helper);
        });

    Register<Data::AIMushroomElite>(
        [](const Data::AIMushroomElite& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            // A heal ends the update here, so no walk is tried after it.
            if (MushroomHeals(ai, unit, helper)) return;
            Walk(unit, helper);
        });

    Register<Data::AIOgreElite>(
        [](const Data::AIOgreElite& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            OgreShouts(ai, unit, helper);
            Walk(unit, helper);
        });

    Register<Data::AIShaman>(
        [](const Data::AIShaman& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            // The aura is renewed only after the earlier one from this shaman is gone, even if the
            // skill is ready sooner.
            if (ai.auraSkillSlot != SkillSlot::None && helper.DistanceOnLane() >= ai.auraOnLaneDistance)
                TryCast(unit, ai.auraSkillSlot, [&](BattleSkill& s) { return NotLive(*unit.Brain(), s); }, Plain);
            Walk(unit, helper);
        });

    Register<Data::AISkullNecromancer>(
        [](const Data::AISkullNecromancer& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            // The tower distance is a strict limit: with distanceToTowerMax at 3, the summon stops
            // at exactly 3 from the tower.
            if (helper.DistanceOnLane() >= ai.summonOnLaneDistance && helper.DistanceToTower() > ai.distanceToTowerMax)
                TryCast(unit, ai.slotSummon, {}, Plain);
            Walk(unit, helper);
        });

    // Shared by both classes below: an AISummoner is passed on as an AISpiderElite, so a change to
    // Blinks changes both.
    auto blinker = [](const Data::AISpiderElite& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
    {
        if (!Alive(unit)) return;
        Blinks(ai, unit, helper);
        Walk(unit, helper);
    };
    Register<Data::AISpiderElite>(blinker);
    // Captured by copy, because the registered step outlives this function's local.
    Register<Data::AISummoner>([blinker](const Data::AISummoner& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
                               { blinker(ai, unit, helper); });

    // Both warlocks: far enough along and from the tower while the player holds
    // enough (cards or mana); no walk after a cast.
    auto warlock = [](const auto& ai, BattleUnit& unit, BattleUnitAIHelper& helper, bool playerHoldsEnough)
    {
        if (!Alive(unit)) return;
        // Both distances must be strictly exceeded. The player's holdings arrive already compared,
        // which lets cards and mana share this one rule.
        if (helper.DistanceOnLane() > ai.minDistanceOnLane && helper.DistanceToTower() > ai.minDistanceToTower &&
            playerHoldsEnough && TryCast(unit, ai.skillSlot, {}, Plain))
            return;
        Walk(unit, helper);
    };
    // The count is inclusive: with castOnMinPlayerCardsCount at 3, three cards in hand allow the
    // cast and two do not.
    Register<Data::AIWarlock>(
        [warlock](const Data::AIWarlock& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        { warlock(ai, unit, helper, PlayerCards() >= ai.castOnMinPlayerCardsCount); });
    // A dead player counts as 0 mana, so with a positive minimum the warlock stops casting and
    // just walks.
    Register<Data::AIWarlockManaBased>(
        [warlock](const Data::AIWarlockManaBased& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        { warlock(ai, unit, helper, PlayerMana() >= ai.castOnMinPlayerMana); });

    Register<Data::AIZombie>(
        [](const Data::AIZombie& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            if (!Alive(unit)) return;
            ZombieCasts(ai, unit, helper);
            Walk(unit, helper);
        });
}

void RegisterBosses()
{
    // These three have no casts of their own beyond the entrance. The other bosses start their
    // update with the same BossUpdate and add to it.
    Register<Data::AIBoss>(BossUpdate, BossInitialize);
    Register<Data::AIBossDemon>(BossUpdate, BossInitialize);
    Register<Data::AIBossGolem>(BossUpdate, BossInitialize);

    Register<Data::AIBossLaserBot>(
        [](const Data::AIBossLaserBot& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            // Runs before the Alive test because it checks for itself. It may already set the boss
            // walking, and the laser is then tried on a boss in motion.
            BossUpdate(ai, unit, helper);
            if (!Alive(unit)) return;
            LaserShoots(ai, unit, helper);
            Walk(unit, helper);
        },
        [](const Data::AIBossLaserBot& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            BossInitialize(ai, unit, helper);
            // Needs no lane, so the distance is drawn even when the entrance has to wait. Without
            // this draw LaserShoots would have no stored distance to compare with.
            DrawLaserDistance(ai, helper);
        });

    Register<Data::AIBossMushroom>(
        [](const Data::AIBossMushroom& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            BossUpdate(ai, unit, helper);
            if (!Alive(unit)) return;
            if (MushroomHeals(ai, unit, helper)) return;
            Walk(unit, helper);
        },
        BossInitialize);

    Register<Data::AIBossOgre>(
        [](const Data::AIBossOgre& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            BossUpdate(ai, unit, helper);
            if (!Alive(unit)) return;
            // No Walk after it: the movement of this boss comes from BossUpdate alone, and so
            // keeps to its overrideTargetPositionY.
            OgreShouts(ai, unit, helper);
        },
        BossInitialize);

    Register<Data::AIBossSummoner>(
        [](const Data::AIBossSummoner& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            BossUpdate(ai, unit, helper);
            if (!Alive(unit)) return;
            // Only the way along the lane counts; unlike the necromancer, this boss has no tower
            // distance at which it stops summoning.
            if (helper.DistanceOnLane() >= ai.minOnLaneDistance) TryCast(unit, ai.skillSlotForSummon, {}, Plain);
        },
        BossInitialize);

    Register<Data::AIBossZombie>(
        [](const Data::AIBossZombie& ai, BattleUnit& unit, BattleUnitAIHelper& helper)
        {
            BossUpdate(ai, unit, helper);
            if (!Alive(unit)) return;
            // Same rule as the common zombie's, so a change to ZombieCasts changes monster and
            // boss alike.
            ZombieCasts(ai, unit, helper);
            Walk(unit, helper);
        },
        BossInitialize);
}

} // namespace

// The one function here visible outside the unnamed namespace. A behaviour class added to this
// code needs its Register call in one of the two functions below to get its steps.
void RegisterMonsterAIRules()
{
    RegisterMonsters();
    RegisterBosses();
}

} // namespace BattleCore
