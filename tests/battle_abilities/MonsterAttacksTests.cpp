// The monster attacks on the player in the sample battle, each cast by its
// sample monster's behaviour: the laser bots' beams at the HP bar, the
// Warlocks' bolts at the mana globe and at a card of the hand, and the Big
// Fish's circle where no card can be cast; and what each launch releases when
// a silence, a death or the level's stop ends it early.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "battle/abilities/attacks/BigFishSilence.h"
#include "battle/abilities/attacks/LaserBotShot.h"
#include "battle/abilities/attacks/WarlockBolts.h"
#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/hud/CanvasPlay.h"
#include "battle/flow/hud/CanvasPlayHPBar.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle_abilities/support/AttacksFixture.h"
#include "foundation/services/R.h"
#include "platform/PlatformInfo.h"
#include "platform/ui/Canvas.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"
#include "progress/BattleCardProvider.h"
#include "config/levels/Level.h"
#include "foundation/services/ResourceManager.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::BattleMonster;
using Data::SkillSlot;
using Engine::Vector3;

// Puts sample monsters on the lanes, gets hold of the projectile their skill launches, either from
// their own behaviour or by a direct cast, and follows it frame by frame against the player's
// health, mana and hand. Helpers read positions, the bar's flash and the launched projectile,
// while event handlers fill the shared release list and card counter, so a test must subscribe
// before the action it wants recorded. Several tests then silence or kill the caster, or return
// the active projectiles, and check what is let go.
struct MonsterAttacksOnPlayer : AbilitiesTest::AttacksFixture
{
    void TearDown() override
    {
        // Both switches are set through static calls and not on the fixture, so they are put back
        // here. TearDown also runs after a failed ASSERT, which keeps one broken test from
        // changing the damage rules for the next.
        Ravik::R::SetBattleIgnoreDamage(false);
        Engine::PlatformInfo::SetDebugBuild(false);
        AttacksFixture::TearDown();
    }
    static Ravik::Battle::CanvasPlayHPBar* Bar() { return Battle()->canvasPlay->HPBar(); }
    static float HalfLane(Lane flag) { return LaneOf(flag)->Depth() * 0.5f; }
    // A Warlock held in place half way down the lane, where its behaviour
    // may cast.
    BattleUnit* Warlock(const char* id, Lane flag)
    {
        BattleUnit* unit = SpawnAt(id, flag, HalfLane(flag));
        // Without the lock the unit would walk on, and the half-lane distance its behaviour needs
        // would no longer hold by the time a test waits for the cast.
        unit->SetForceLockPosition(true);
        Frame(2);
        return unit;
    }
    static Vector3 BoltPosition(const WarlockBolt* bolt)
    {
        // The bolt's flight is read from its movable part, not from the projectile's root object.
        return FindPart(bolt->GetObject(), bolt->movable)->Position();
    }
    // Every release of a card from now on: the card and whether it was cast.
    void WatchReleases()
    {
        listeners.emplace_back(SkillCardItem::OnCardDeselected,
                               SkillCardItem::OnCardDeselected.Add([this](SkillCardItem* card, bool casted)
                                                                   { releases.emplace_back(card, casted); }));
    }
    // Stays empty until WatchReleases is called, then grows in the order of the releases, so a
    // test can compare the whole sequence at once.
    std::vector<std::pair<SkillCardItem*, bool>> releases;
    // Counts the cards that leave the hand from now on.
    void CountCardsUsed(Ravik::Battle::SkillCardsController* hand)
    {
        // The event's number is ignored, as only the count matters. Subscribing twice to the same
        // hand in one test would count each card twice.
        listeners.emplace_back(hand->onCardUsed, hand->onCardUsed.Add([this](int32_t) { ++cardsUsed; }));
    }
    int cardsUsed = 0;
    // The card Warlock's burn cast at once, its behaviour's conditions aside;
    // none when it launched nothing or ended at once.
    Orlun_MonsterWarlockCardBurn* CastCardBurn(BattleUnit* warlock)
    {
        BattleSkill* skill = SlotSkill(warlock, SkillSlot::Slot1);
        // No frame passes between the cast and the lookup, so a burn that ends inside the cast
        // call is already gone and the caller gets null.
        skill->CastAuto(warlock->Brain());
        return Launched<Orlun_MonsterWarlockCardBurn>(skill);
    }
    // A bar without a highlight group reads as 0, the same as one that is not pulsing, so a test
    // that expects no flash proves little unless another check shows that the group exists.
    static float Flash() { return Bar()->groupHighlight ? Bar()->groupHighlight->Alpha() : 0.0f; }
};

TEST_F(MonsterAttacksOnPlayer, ALaserBotNearItsTowerShootsTheHPBarAtNewPointsUntilASilenceUnlocksIt)
{
    ASSERT_NE(Bar()->groupHighlight.Get(), nullptr);
    for (const char* bot : {AbilitiesTest::LaserBotId, AbilitiesTest::LaserBossId})
    {
        SCOPED_TRACE(bot);
        BattleUnit* unit = SpawnAt(bot, Lane::Lane_II, 6);
        BattleSkill* laser = SlotSkill(unit, SkillSlot::Slot1);
        ASSERT_NE(laser, nullptr);
        auto* shot = AwaitLaunch<Orlun_MonsterLaserBotShot>(laser);
        ASSERT_NE(shot, nullptr);
        EXPECT_TRUE(unit->ForceLockPosition());
        EXPECT_TRUE(unit->Brain()->IsAffectedBySkill(laser->ID())) << "its guard while it shoots";
        BattleMonster* player = Player();
        std::vector<float> aims;
        std::vector<double> hitTimes;
        float hp = player->HPActualFloat(), flash = 0;
        while (aims.size() < 3)
        {
            // The count is taken afresh for every shot, so the wait ends on the frame where it
            // rises, and the time and aim recorded next belong to that shot.
            const int32_t before = shot->Shots();
            ASSERT_TRUE(FrameUntil([&] { return shot->Shots() > before; }, 600));
            hitTimes.push_back(Engine::Time::TimeSinceStart());
            aims.push_back(shot->LastAim());
            // The beam ends where the bar's point is seen on the screen.
            Vector3 min, max;
            Bar()->GetBarWorldPositions(min, max);
            // The aim is a fraction along the bar: with ends at 0 and 8, an aim of 0.25 means the
            // point at 2. The beam's target and the bar may lie at different depths in the world,
            // so the two are compared by where they appear on the screen.
            ExpectSameScreenPoint(Vector3::Lerp(min, max, aims.back()), shot->LastTarget());
            EXPECT_LT(player->HPActualFloat(), hp) << "the hit lands on the player";
            hp = player->HPActualFloat();
            // The pulse is spread over frames, so its alpha is sampled for 12 frames after each
            // hit and the highest value kept. A single reading could fall where the flash is still
            // or again at zero.
            for (int i = 0; i < 12; ++i, Frame())
                flash = std::max(flash, Flash());
        }
        EXPECT_GT(flash, 0) << "each hit pulses the bar";
        for (float aim : aims)
        {
            EXPECT_GE(aim, 0.1f);
            EXPECT_LE(aim, 0.9f);
        }
        // The set drops repeats: aims of 0.3, 0.3 and 0.7 would leave 2 entries against 3 shots
        // and fail.
        EXPECT_EQ(std::set<float>(aims.begin(), aims.end()).size(), aims.size()) << "a new point for every shot";
        // Starts at 1 because each time is compared with the one before it; three hits give two
        // gaps.
        for (size_t i = 1; i < hitTimes.size(); ++i)
            EXPECT_GT(hitTimes[i] - hitTimes[i - 1], shot->delayBetweenShoots) << "a pause before each next shoot";

        Silence(unit);
        EXPECT_FALSE(shot->InProgress());
        EXPECT_FALSE(unit->ForceLockPosition());
        EXPECT_FALSE(unit->Brain()->IsAffectedBySkill(laser->ID()));
        // Monsters walk toward lower z, so a smaller value a second later shows that the lock is
        // really gone.
        const float z = unit->GetObject()->Position().z;
        Seconds(1);
        EXPECT_LT(unit->GetObject()->Position().z, z) << "it walks on";
        // The bot is killed before the loop spawns the next one on the same lane, so each round's
        // health drops come from a single shooter.
        unit->Brain()->Kill();
        Frame(2);
    }
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, ALaserCastBySilencedBotEndsAtOnceAndTakesNoLock)
{
    BattleUnit* unit = SpawnAt(AbilitiesTest::LaserBotId, Lane::Lane_III, 20);
    Frame(2);
    Silence(unit);
    BattleSkill* laser = SlotSkill(unit, SkillSlot::Slot1);
    // The direct cast goes past the behaviour, so the skill is launched although its unit is
    // silenced. The rockets are checked with no frame in between, which means the shot has to end
    // within this call.
    laser->CastAuto(unit->Brain());
    EXPECT_TRUE(laser->Rockets().empty());
    EXPECT_FALSE(unit->ForceLockPosition()) << "its end releases no lock it never took";
    EXPECT_FALSE(unit->Brain()->IsAffectedBySkill(laser->ID()));
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, WithDamageIgnoredTheLaserFliesButNeitherPulsesNorHurtsWhereDeveloperSwitchesCount)
{
    for (bool honoured : {true, false})
    {
        SCOPED_TRACE(honoured);
        // The ignore switch is on in both rounds; only the debug build flag differs. With it the
        // damage is ignored, without it the switch has no effect and the hits land.
        Engine::PlatformInfo::SetDebugBuild(honoured);
        Ravik::R::SetBattleIgnoreDamage(true);
        BattleUnit* unit = SpawnAt(AbilitiesTest::LaserBotId, honoured ? Lane::Lane_I : Lane::Lane_IV, 6);
        auto* shot = AwaitLaunch<Orlun_MonsterLaserBotShot>(SlotSkill(unit, SkillSlot::Slot1));
        ASSERT_NE(shot, nullptr);
        const float hp = Player()->HPActualFloat();
        float flash = 0;
        ASSERT_TRUE(FrameUntil([&] {
            // Sampled before the shot count is tested, so the frame that ends the wait is included
            // too.
            flash = std::max(flash, Flash());
            return shot->Shots() == 2;
        }, 900));
        for (int i = 0; i < 12; ++i, Frame())
            flash = std::max(flash, Flash());
        // Both checks compare with the opposite of the flag: when the switch is honoured, health
        // must not fall and the flash must stay at 0; when it is not, both must happen. The second
        // round also shows that a flash can be seen at all.
        EXPECT_EQ(Player()->HPActualFloat() < hp, !honoured);
        EXPECT_EQ(flash > 0, !honoured);
        unit->Brain()->Kill();
        Frame(2);
        EXPECT_FALSE(shot->InProgress()) << "the bot's death ends it";
    }
}

TEST_F(MonsterAttacksOnPlayer, TheManaBurnFliesToTheManaGlobeAndBurnsManaOnItsArrival)
{
    // Gives the player mana to lose; with an empty globe the arrival could not be told from a bolt
    // that burnt nothing.
    Player()->ManaGain(10);
    BattleUnit* unit = Warlock(AbilitiesTest::ManaWarlockId, Lane::Lane_I);
    BattleSkill* skill = SlotSkill(unit, SkillSlot::Slot1);
    auto* burn = AwaitLaunch<Orlun_MonsterWarlockManaBurn>(skill);
    ASSERT_NE(burn, nullptr);
    EXPECT_TRUE(burn->Flying());
    float before = 0;
    ASSERT_TRUE(FrameUntil([&] {
        // Returns before the mana is read again, so the variable keeps the last value seen while
        // the bolt was still flying and the drop is measured across the arrival alone.
        if (!burn->Flying()) return true;
        before = Player()->ManaActualFloat();
        return false;
    }));
    // The effect's value is negative, so it is turned round: a value of -3 means 3 burnt, and 8
    // mana before the arrival should read 5 after it. The tolerance of 0.05 covers a small drift
    // between the two readings.
    const float burnt = -skill->Info()->effects.at(0).value;
    EXPECT_NEAR(Player()->ManaActualFloat(), before - burnt, 0.05f) << "on the arrival";
    const Engine::Object* globe = Battle()->canvasPlay->RTransManaGlobe()->GetObject();
    ExpectSameScreenPoint(globe->Position(), BoltPosition(burn));
    EXPECT_TRUE(burn->InProgress()) << "it ends later";
    // The extra 0.05 seconds carries the clock past the end delay instead of stopping right on it.
    Seconds(burn->endDelay + 0.05);
    EXPECT_FALSE(burn->InProgress());
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, ACardBurnWithNoCardToBurnEndsAtOnceWithoutAFlight)
{
    BattleUnit* unit = Warlock(AbilitiesTest::CardWarlockId, Lane::Lane_II);
    // The empty deck gives a hand with nothing to mark; the assertion below makes sure of that
    // before the cast.
    OwnHand(Deck({}, 0));
    ASSERT_EQ(Hand()->CardsCount(), 0);
    EXPECT_EQ(CastCardBurn(unit), nullptr);
    EXPECT_TRUE(SlotSkill(unit, SkillSlot::Slot1)->Rockets().empty()) << "returned at once";
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, ACardBurnsHalfWayAndLeavesTheHandAsAfterACast)
{
    BattleUnit* unit = Warlock(AbilitiesTest::CardWarlockId, Lane::Lane_II);
    SkillCardItem* card = Deal(AbilitiesTest::MendCard);
    CountCardsUsed(sceneCards);
    auto* burn = CastCardBurn(unit);
    ASSERT_NE(burn, nullptr);
    ASSERT_GE(burn->CardId(), 0);
    EXPECT_TRUE(card->IsBurning()) << "marked as the bolt leaves";
    const Vector3 start = BoltPosition(burn);
    Frame();
    const Vector3 end = MonsterAttackProjectile::ScreenToBattlefield(burn->ScreenPoint());
    ExpectSameScreenPoint(burn->ScreenPoint(), end);
    float progress = 0, burntAt = -1;
    ASSERT_TRUE(FrameUntil([&] {
        // Progress is the distance flown over the straight distance from start to end, so 6 units
        // of 12 give 0.5.
        const float now = Vector3::Distance(start, BoltPosition(burn)) / Vector3::Distance(start, end);
        // The order of these two lines matters: the burn is noted first, so progress keeps the
        // last value before it. With steps at 0.47 and 0.52 and a threshold of 0.5, progress ends
        // at 0.47 and the burn at 0.52. A burn never seen leaves -1, which fails the check on the
        // threshold.
        if (burn->Burning() && burntAt < 0) burntAt = now;
        if (burntAt < 0) progress = now;
        return !burn->Flying();
    }));
    EXPECT_LT(progress, burn->burnCardOnFlightProgressNormalized) << "not before half way";
    EXPECT_GE(burntAt, burn->burnCardOnFlightProgressNormalized);
    // The upper bound rules out a card that burns only when the bolt lands.
    EXPECT_LT(burntAt, 0.6f) << "at the step that passed half way";
    EXPECT_TRUE(FrameUntil([&] { return cardsUsed == 1; })) << "the card leaves its slot";
    EXPECT_EQ(Hand()->CardsCount(), 0);
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, AWarlockBoltEndedEarlyStopsFlyingBurnsNoManaAndBurnsTheCardItMarked)
{
    // The caster's death in flight: the bolt stops where it is.
    Player()->ManaGain(10);
    BattleUnit* mana = Warlock(AbilitiesTest::ManaWarlockId, Lane::Lane_I);
    auto* manaBurn = AwaitLaunch<Orlun_MonsterWarlockManaBurn>(SlotSkill(mana, SkillSlot::Slot1));
    ASSERT_NE(manaBurn, nullptr);
    Frame(3);
    mana->Brain()->Kill();
    EXPECT_FALSE(manaBurn->InProgress());
    EXPECT_FALSE(manaBurn->Flying());
    const float left = Player()->ManaActualFloat();
    Seconds(3);
    // At least, not equal, because mana may rise during the wait; only a drop would show that the
    // dead caster's bolt still landed.
    EXPECT_GE(Player()->ManaActualFloat(), left) << "no bolt lands after its end";

    // The level's stop with a card marked: the card burns, its slot is freed.
    BattleUnit* cards = Warlock(AbilitiesTest::CardWarlockId, Lane::Lane_III);
    Deal(AbilitiesTest::MendCard);
    CountCardsUsed(sceneCards);
    auto* cardBurn = CastCardBurn(cards);
    ASSERT_NE(cardBurn, nullptr);
    Frame(2);
    // Asserted first so that the burning seen after the stop must come from the stop itself and
    // not from the flight passing half way.
    ASSERT_FALSE(cardBurn->Burning());
    BattleCore::SkillCastProjectile::ReturnAll();
    EXPECT_FALSE(cardBurn->Flying());
    EXPECT_TRUE(cardBurn->Burning());
    EXPECT_TRUE(FrameUntil([&] { return cardsUsed == 1; })) << "the marked card leaves its slot";
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, ACardWarlockCastsOnceThePlayerHoldsThreeCardsAndTheBattleLosesOne)
{
    // A hand dealing a deck of the sample's cards; its provider counts them.
    SkillCardsProvider* provider =
        OwnHand(Deck({DeckSkill(AbilitiesTest::MendCard), DeckSkill(AbilitiesTest::SmiteCard)}, 0));
    provider->Launch();
    ASSERT_TRUE(FrameUntil([] { return Ravik::BattleCardProvider::Current()->CardsAvailable() >= 3; }, 60 * 90));
    CountCardsUsed(Hand());
    // Taken before the Warlock is spawned, as the size the hand must return to once the lost slot
    // is refilled.
    const int32_t held = Hand()->CardsCount();
    BattleUnit* unit = SpawnAt(AbilitiesTest::CardWarlockId, Lane::Lane_IV, HalfLane(Lane::Lane_IV));
    auto* burn = AwaitLaunch<Orlun_MonsterWarlockCardBurn>(SlotSkill(unit, SkillSlot::Slot1));
    ASSERT_NE(burn, nullptr);
    ASSERT_TRUE(FrameUntil([&] { return !burn->Flying(); }));
    EXPECT_TRUE(burn->Burning());
    EXPECT_TRUE(FrameUntil([&] { return cardsUsed == 1; })) << "a card of the hand is lost";
    const int32_t drawn = provider->CardsDrawn();
    // The hand's size alone is not enough, since it also matches while no slot has been emptied
    // yet; a rise in the cards drawn shows that a new card really came in.
    EXPECT_TRUE(FrameUntil([&] { return Hand()->CardsCount() == held && provider->CardsDrawn() > drawn; }, 120))
        << "and its slot refilled from the pool";
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, TheBigFishCircleRidesOnItsCasterAndASilenceHidesItAndItsSpawnBone)
{
    BattleUnit* unit = SpawnAt(AbilitiesTest::BigFishId, Lane::Lane_II, HalfLane(Lane::Lane_II));
    // Exactly one passive skill is required, so that index 0 below can only be the circle's.
    ASSERT_EQ(unit->Brain()->skillsPassive.size(), 1u);
    const BattleSkill* skill = unit->Brain()->skillsPassive[0].get();
    auto* circle = Launched<Orlun_MonsterBigFishSilence>(skill);
    ASSERT_NE(circle, nullptr) << "cast as it spawns";
    Frame(2);
    const auto* sphere = FindPartComponent<Engine::SphereCollider>(circle->GetObject(), circle->sphereCollider);
    EXPECT_FLOAT_EQ(sphere->Radius(), skill->radius());
    // The scaler is set by diameter, not radius: a radius of 3 with an amplifier of 1.2 gives a
    // scale of 7.2.
    EXPECT_FLOAT_EQ(FindPart(circle->GetObject(), circle->scaler)->LocalScale().x,
                    circle->scaleAmplifier * skill->radius() * 2);
    EXPECT_EQ(circle->GetObject()->Parent()->GetComponentInParent<BattleUnit>(), unit) << "it rides on the fish";
    Engine::Object* bone = unit->Skin()->Spown();
    // The bone has to be a separate object from the skin's own, otherwise the active checks below
    // would be about the whole skin instead of the bone.
    ASSERT_NE(bone, unit->Skin()->GetObject());
    EXPECT_TRUE(circle->Shown());

    Silence(unit);
    EXPECT_FALSE(circle->Shown());
    EXPECT_FALSE(bone->ActiveSelf());
    // Waits a little beyond the silence so that its end has been handled before the circle is
    // looked at.
    Seconds(SilenceSeconds + 0.6);
    EXPECT_TRUE(circle->Shown()) << "shown again when the silence runs out";
    EXPECT_TRUE(bone->ActiveSelf());

    // Dying silenced: the skin goes back to its pool with its bone shown.
    Silence(unit);
    unit->Brain()->Kill();
    EXPECT_FALSE(circle->InProgress());
    EXPECT_TRUE(bone->ActiveSelf());
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, ACardReleasedOverTheBigFishCircleIsCancelledAndCastOnceTheFishIsSilenced)
{
    namespace Drag = FlowTest::CardDrag;
    BattleUnit* fish = SpawnAt(AbilitiesTest::BigFishId, Lane::Lane_II, HalfLane(Lane::Lane_II));
    // Held in place because the point over the fish is taken once and used for both drags; a
    // walking fish would carry its circle away from it.
    fish->SetForceLockPosition(true);
    Frame(3);
    WatchReleases();
    // Half health leaves room for the card's healing to show, so a cast can be told from a
    // cancelled release by the health alone.
    Player()->SetHPFraction(0.5f);
    SkillCardItem* card = Deal(AbilitiesTest::MendCard);
    Vector3 over = fish->GetObject()->Position();
    // Lowered to the ground plane, so the finger's point is that of the battlefield under the
    // fish.
    over.y = 0;
    Drag::PickAndDrag(*card, Drag::WorldPoint(over));
    EXPECT_TRUE(card->IsCastBlocked());
    Drag::Release(Drag::WorldPoint(over));
    EXPECT_FLOAT_EQ(Player()->HPFraction(), 0.5f);
    EXPECT_FALSE(card->IsReturning()) << "the card stays in the hand";

    Silence(fish);
    // The same card goes to the same point as before, so the silence is the only thing that can
    // change the result.
    Drag::PickAndDrag(*card, Drag::WorldPoint(over));
    EXPECT_FALSE(card->IsCastBlocked()) << "a silenced fish lifts its block";
    Drag::Release(Drag::WorldPoint(over));
    EXPECT_GT(Player()->HPFraction(), 0.5f);
    EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{{card, false}, {card, true}}));
    ExpectNoErrors();
}

TEST_F(MonsterAttacksOnPlayer, TheSampleMonsterSetComesInAWaveAndEachMonsterCastsItsAbility)
{
    // The sample level that holds the set, played from a slot that picks it.
    auto record = Kelvo::ResourceManager::Load<Data::Level>(AbilitiesTest::AttacksLevelId, Kelvo::ResourceType::Level);
    ASSERT_NE(record, nullptr);
    // The slots are replaced on a copy, so the loaded record keeps its own for whoever else uses
    // it.
    auto level = std::make_shared<Data::Level>(*record);
    Data::Level::WaveSlot slot;
    // The formula is the number of wave templates written as text, so a level with three of them
    // gets "3".
    slot.formula = std::to_string(level->waveTemplates.size());
    level->waveSlots = {slot};
    OwnHand(Deck({DeckSkill(AbilitiesTest::MendCard), DeckSkill(AbilitiesTest::SmiteCard)}, 0))->Launch();
    Player()->ManaGain(10);
    // A copy of the record is no quest of the questline: no difficulty of its own.
    Waves()->applyLevelDifficultyModifiers = false;
    // The altered level is handed over while the waves are still paused, so they start with it.
    Waves()->SetLevel(level);
    Waves()->Unpause();

    std::set<std::string> cast;
    int32_t laserShots = 0;
    // Runs all 2400 frames with no early exit, so an ability that should not appear has the same
    // time to show up as the expected ones.
    for (int frame = 0; frame < 60 * 40; ++frame)
    {
        Frame();
        for (BattleCore::SkillCastProjectile* projectile : BattleCore::SkillCastProjectile::actives())
        {
            if (auto* laser = dynamic_cast<Orlun_MonsterLaserBotShot*>(projectile))
                laserShots = std::max(laserShots, laser->Shots());
            // A bolt counts only while it flies, so one that launched without a flight is not
            // taken for a cast. The other projectiles count as soon as they are active.
            if (auto* bolt = dynamic_cast<WarlockBolt*>(projectile); bolt && !bolt->Flying()) continue;
            cast.insert(projectile->id);
        }
    }
    // The sets must match exactly: a missing ability fails and so does an extra one, while
    // repeated casts of one ability make a single entry.
    EXPECT_EQ(cast, (std::set<std::string>{"attacks_big_fish_circle", "attacks_laser_bot_boss_shot",
                                           "attacks_laser_bot_shot", "attacks_warlock_card_burn",
                                           "attacks_warlock_mana_burn"}));
    EXPECT_GT(laserShots, 0);
    ExpectNoErrors();
}

} // namespace
