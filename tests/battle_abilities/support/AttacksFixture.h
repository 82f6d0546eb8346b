#pragma once
// The monster attacks on the player in the sample battle scene: the first
// sample quest entered from the hub with its waves held and its towers
// silent (the shapes' fixture), and the sample laser bots, Warlocks and Big
// Fish brought onto a lane as a wave brings them and placed at a distance from
// its tower, where their behaviours cast their skills.

#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/attacks/MonsterAttacks.h"
#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/unit/BattleUnit.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "config/battle/Skill.h"
#include "platform/Log.h"
#include "platform/engine/Object.h"

namespace AbilitiesTest
{

// The sample monsters of the attacks and their skills.
inline constexpr const char* LaserBotId = "f834b170-9319-4a0a-8866-6bd789bc1ed4";
inline constexpr const char* LaserBossId = "1de41228-6d26-4d72-9dd3-99aa132f2d54";
inline constexpr const char* CardWarlockId = "912efc98-b74f-426e-82a5-bc5bf49bfd80";
inline constexpr const char* ManaWarlockId = "f6fe58cc-d8d1-43e1-9b0a-206a70834a55";
// The sample level whose last wave template is the set of all five.
inline constexpr const char* AttacksLevelId = "c2649ab0-4253-52a2-bdb1-2aad60b5901d";
inline constexpr const char* BigFishId = "af80a33d-bf0f-4da3-a652-b9e7a7895eeb";

struct AttacksFixture : ShapesFixture
{
    void SetUp() override
    {
        ShapesFixture::SetUp();
        // The battlefield camera settles after its intro: HUD points are
        // brought into the battlefield through where it stands.
        Seconds(Ravik::Battle::BattleCamera3D::IntroSeconds);
    }
    // A sample monster spawned on the lane and set down that far from its
    // tower; its behaviour takes over at the next frames.
    BattleUnit* SpawnAt(const char* monster, Lane flag, float distanceToTower)
    {
        BattleCore::LaneController* lane = LaneOf(flag);
        BattleUnit* unit = Waves()->Spawn(Monster(monster), *lane);
        EXPECT_NE(unit, nullptr) << monster;
        if (!unit) return nullptr;
        unit->GetObject()->SetPosition(lane->GetPositionForDistanceOnLane(lane->Depth() - distanceToTower));
        return unit;
    }
    // The unit's skill of that slot.
    static BattleSkill* SlotSkill(const BattleUnit* unit, Data::SkillSlot slot)
    {
        return unit->Brain()->SkillBySlot(slot);
    }
    // The live projectile of the skill, of class T; none while there is none.
    template <typename T> static T* Launched(const BattleSkill* skill)
    {
        for (BattleCore::SkillCastProjectile* rocket : skill->Rockets())
            if (auto* projectile = dynamic_cast<T*>(rocket); projectile && projectile->InProgress()) return projectile;
        return nullptr;
    }
    // Steps frames until the skill has a live projectile of class T.
    template <typename T> T* AwaitLaunch(const BattleSkill* skill, int frames = 600)
    {
        T* projectile = nullptr;
        EXPECT_TRUE(FrameUntil([&] { return (projectile = Launched<T>(skill)) != nullptr; }, frames)) << skill->ID();
        return projectile;
    }
    void ExpectNoErrors()
    {
        for (const std::string& error : log.Texts(Engine::LogLevel::Error))
            ADD_FAILURE() << error;
        log.Clear();
    }
    // A point of a HUD object and a battlefield point meet on the screen (the
    // HUD's canvas lays its world out in screen pixels), the latter at the
    // depth HUD points are brought to.
    static void ExpectSameScreenPoint(Engine::Vector3 screen, Engine::Vector3 battleWorld)
    {
        const Engine::Vector3 field = Ravik::Battle::BattleCamera3D::Camera()->WorldToScreenPoint(battleWorld);
        EXPECT_NEAR(field.x, screen.x, 0.5f);
        EXPECT_NEAR(field.y, screen.y, 0.5f);
        EXPECT_NEAR(field.z, Ravik::Battle::Abilities::MonsterAttackProjectile::HudPointDepth, 1e-3f);
    }
};

} // namespace AbilitiesTest
