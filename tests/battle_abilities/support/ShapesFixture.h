#pragma once
// The targeting shapes and strike spells in the sample battle scene: the first
// sample quest entered from the hub with the abilities registered, its waves
// held and its towers silent, so a test places its own monsters (standing
// still where it puts them) and aims skills of its own from the player's unit
// through the markers and projectiles the sample templates name.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/cards/SkillCardItem.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/unit/BattleUnit.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle_flow/support/CardDrag.h"
#include "battle_flow/support/CardsFixture.h"
#include "battle/model/HitInfo.h"
#include "battle/support/PointSkillDefinition.h"
#include "platform/Random.h"
#include "config/Monster.h"
#include "foundation/services/ResourceManager.h"
#include "foundation/services/SettingsManager.h"
#include "config/battle/Skill.h"
#include "platform/engine/Time.h"

namespace AbilitiesTest
{

inline constexpr const char* GoblinId = "4d8250f9-4257-5deb-bd50-a4a6280fe414";
inline constexpr const char* BatId = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e10";
// The sample deck's cards by the shape they aim with.
inline constexpr const char* MissileCard = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e01";      // Orlut_LaneMissile
inline constexpr const char* MeteorCard = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e02";       // Orlut_Area
inline constexpr const char* BoulderCard = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e03";      // Orlut_Lane
inline constexpr const char* VolleyCard = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e04";       // Orlut_Battlefield
inline constexpr const char* AnvilCard = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e05";        // Orlut_Area
inline constexpr const char* FireLineCard = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e06";     // Orlut_AlongTheLine
inline constexpr const char* MendCard = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e07";         // Orlut_Self
inline constexpr const char* SmiteCard = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e08";        // Orlut_Monster
inline constexpr const char* FireballCard = "3324be8b-caa3-4766-818a-752d884799bb";     // Orlut_Area
inline constexpr const char* ChainCard = "cb074036-3b92-4aed-b533-c8a355b900d1";        // Orlut_AreaPreSelectTargets
inline constexpr const char* FrostCard = "1b8eee36-fdd8-4ca9-bf6c-232aa30e9e94";        // Orlut_Area
inline constexpr const char* RageCard = "5f3a9c2e-7b41-4d8e-a6c3-2e9b1d4f7a58";         // Orlut_Tower

struct ShapesFixture : FlowTest::CardsFixture
{
    using BattleSkill = BattleCore::BattleSkill;
    using BattleUnit = BattleCore::BattleUnit;
    using SkillCardItem = Ravik::Battle::SkillCardItem;

    void SetUp() override
    {
        CardsFixture::SetUp();
        EnterFirst();
        ASSERT_NE(Waves(), nullptr);
        Waves()->Pause();
        for (auto* lane : Battle()->levelController->lanes)
            Battle()->TowerOf(*lane)->forceSilent = true;
        SkillCardItem::OverrideCurrentLane(nullptr);
        // Ground points are aimed where the finger is.
        Ravik::SettingsManager::SetSkillTargetOffsetY(0);
        log.Clear();
    }
    void TearDown() override
    {
        SkillCardItem::OverrideCurrentLane(nullptr);
        listeners.clear();
        Engine::Random::ResetSource();
        skills.clear();
        CardsFixture::TearDown();
    }

    static Ravik::Battle::LevelWaveController* Waves() { return Battle() ? Battle()->Waves() : nullptr; }
    static BattleCore::LaneController* LaneOf(Lane flag) { return BattleCore::LevelController::GetLane(flag); }
    static std::shared_ptr<Data::Monster> Monster(const std::string& id)
    {
        return Kelvo::ResourceManager::Load<Data::Monster>(id, Kelvo::ResourceType::Monster);
    }
    static std::shared_ptr<Data::Skill> SampleSkill(const std::string& id)
    {
        return Kelvo::ResourceManager::Load<Data::Skill>(id, Kelvo::ResourceType::Skill);
    }

    // A hostile point skill of the player's aimed through the marker template.
    std::shared_ptr<Data::Skill> Definition(const std::string& marker, float radius, int32_t maxTargets = 0)
    {
        return BattleTest::PointSkillDefinition("test_", marker, radius, maxTargets);
    }
    BattleSkill* Skill(std::shared_ptr<Data::Skill> definition)
    {
        skills.push_back(std::make_unique<BattleSkill>(std::move(definition), Player()));
        return skills.back().get();
    }
    // A marker from the pool; null (a failed expectation) when the template
    // does not carry a T.
    template <typename T> T* Marker(const std::string& name)
    {
        BattleCore::SkillTargetingProjectile* marker = BattleCore::ObjectPoolSkillTargetingProjectile::Instance()->Pool(name);
        EXPECT_NE(marker, nullptr) << name;
        T* shape = dynamic_cast<T*>(marker);
        EXPECT_NE(shape, nullptr) << name << " carries no such shape";
        return shape;
    }
    static void Return(BattleCore::SkillTargetingProjectile* marker)
    {
        BattleCore::ObjectPoolSkillTargetingProjectile::Instance()->Push(marker);
    }
    // A goblin of the monsters' team standing at the point.
    BattleUnit* MonsterAt(Engine::Vector3 point, const char* monster = GoblinId)
    {
        BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool();
        unit->GetObject()->SetPosition(point);
        unit->Initialize(Monster(monster), Data::TeamMember::Monsters, 0, nullptr, nullptr, 0);
        unit->SetForceLockPosition(true);
        return unit;
    }
    // Steps frames until the battle clock has moved that far.
    void Seconds(double seconds)
    {
        const double end = Engine::Time::TimeSinceStart() + seconds - 1e-9;
        while (Engine::Time::TimeSinceStart() < end)
            Frame();
    }
    // A card of the sample deck's skill in the scene's hand (its own dealing
    // switched off), once the player can pay for it.
    SkillCardItem* Deal(const std::string& id)
    {
        Provider()->SetEnabled(false);
        BattleSkill* skill = Player()->CreateOrReturnBattleSkill(DeckSkill(id), BattleCore::SkillType::Active);
        sceneCards->PlaceCard(skill, 0, 1);
        SkillCardItem* card = sceneCards->Card(sceneCards->CardsCount() - 1);
        EXPECT_TRUE(FrameUntil([card] { return card->AcceptsTouches(); })) << id;
        return card;
    }
    // The marker the player's unit shows while it aims.
    template <typename T> static T* Aiming()
    {
        return dynamic_cast<T*>(BattleCore::PlayerController::Instance()->unit->Targeting());
    }
    // Draws at the top of the range from now on: no hit is evaded.
    static void NoEvasion()
    {
        Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::vector<uint32_t>{0xFFFFFFFFu}));
    }
    // The battle time of every hit a unit takes from now on (evaded or not).
    void Watch(BattleUnit* unit)
    {
        BattleCore::BattleMonster* monster = unit->Brain();
        listeners.emplace_back(monster->OnDamagedBegin,
                               monster->OnDamagedBegin.Add([this, monster](BattleCore::HitInfo*)
                                                           { hits[monster].push_back(Engine::Time::TimeSinceStart()); }));
    }
    std::vector<BattleUnit*> Watched(const std::vector<Engine::Vector3>& points)
    {
        std::vector<BattleUnit*> units;
        for (Engine::Vector3 point : points)
        {
            units.push_back(MonsterAt(point));
            Watch(units.back());
        }
        return units;
    }
    size_t Hits(const BattleUnit* unit) { return hits[unit->Brain()].size(); }
    // A silence of the player's on the unit, for SilenceSeconds.
    static constexpr float SilenceSeconds = 5;
    void Silence(BattleUnit* unit)
    {
        auto silence = std::make_shared<Data::Skill>();
        silence->id = "test_silence";
        silence->target = Data::SkillTarget::Hostile;
        Data::Effect row;
        row.type = Data::EffectType::PassiveTemporal;
        row.property = Data::PropertyType::Silence;
        row.target = Data::SkillTarget::Hostile;
        row.duration = SilenceSeconds;
        row.value = 1;
        silence->effects = {row};
        Skill(silence)->PutOn_NoneCollisionBasedEffects(unit->Brain());
        ASSERT_TRUE(unit->Brain()->IsSilenced());
    }
    // The contacts of a move are reported on the next physics step.
    void Settle() { Frame(2); }
    // The aim on a lane at a point.
    static void AimAt(BattleCore::SkillTargetingProjectile& marker, BattleCore::LaneController* lane,
                      Engine::Vector3 point)
    {
        SkillCardItem::OverrideCurrentLane(lane);
        SkillCardItem::OverrideCurrentHitPoint(point);
        marker.SetPosition(point);
    }

    std::vector<std::unique_ptr<BattleSkill>> skills;
    std::map<const BattleCore::BattleMonster*, std::vector<double>> hits;
    std::vector<Engine::Subscription> listeners;
};

} // namespace AbilitiesTest
