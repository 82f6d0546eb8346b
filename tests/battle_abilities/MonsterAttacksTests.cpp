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
#include "platform/ui/RectTransform.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::BattleMonster;
using Data::SkillSlot;
using Engine::Vector3;

struct MonsterAttacksOnPlayer : AbilitiesTest::AttacksFixture
{
    void TearDown() override
    {
        Ravik::R::SetBattleIgnoreDamage(false);
        Engine::PlatformInfo::SetDebugBuild(false);
        AttacksFixture::TearDown();
    }
    static Ravik::Battle::CanvasPlayHPBar* Bar() { return Battle()->canvasPlay->HPBar(); }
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
        float hp = player->HPActualFloat(), flash = 0;
        while (aims.size() < 3)
        {
            const int32_t before = shot->Shots();
            ASSERT_TRUE(FrameUntil([&] { return shot->Shots() > before; }, 600));
            aims.push_back(shot->LastAim());
            // The beam ends where the bar's point is seen on the screen.
            Vector3 min, max;
            Bar()->GetBarWorldPositions(min, max);
            ExpectSameScreenPoint(Vector3::Lerp(min, max, aims.back()), shot->LastTarget());
            EXPECT_LT(player->HPActualFloat(), hp) << "the hit lands on the player";
            hp = player->HPActualFloat();
            for (int i = 0; i < 12; ++i, Frame())
                flash = std::max(flash, Flash());
        }
        EXPECT_GT(flash, 0) << "each hit pulses the bar";
        for (float aim : aims)
        {
            EXPECT_GE(aim, 0.1f);
            EXPECT_LE(aim, 0.9f);
        }
        EXPECT_EQ(std::set<float>(aims.begin(), aims.end()).size(), aims.size()) << "a new point for every shot";

        Silence(unit);
        EXPECT_FALSE(shot->InProgress());
        EXPECT_FALSE(unit->ForceLockPosition());
        EXPECT_FALSE(unit->Brain()->IsAffectedBySkill(laser->ID()));
        const float z = unit->GetObject()->Position().z;
        Seconds(1);
        EXPECT_LT(unit->GetObject()->Position().z, z) << "it walks on";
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
        Engine::PlatformInfo::SetDebugBuild(honoured);
        Ravik::R::SetBattleIgnoreDamage(true);
        BattleUnit* unit = SpawnAt(AbilitiesTest::LaserBotId, honoured ? Lane::Lane_I : Lane::Lane_IV, 6);
        auto* shot = AwaitLaunch<Orlun_MonsterLaserBotShot>(SlotSkill(unit, SkillSlot::Slot1));
        ASSERT_NE(shot, nullptr);
        const float hp = Player()->HPActualFloat();
        float flash = 0;
        ASSERT_TRUE(FrameUntil([&] {
            flash = std::max(flash, Flash());
            return shot->Shots() == 2;
        }, 900));
        for (int i = 0; i < 12; ++i, Frame())
            flash = std::max(flash, Flash());
        EXPECT_EQ(Player()->HPActualFloat() < hp, !honoured);
        EXPECT_EQ(flash > 0, !honoured);
        unit->Brain()->Kill();
        Frame(2);
        EXPECT_FALSE(shot->InProgress()) << "the bot's death ends it";
    }
}

} // namespace
