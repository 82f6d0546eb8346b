// The tower cards cast by the player's unit on a lane's tower, as a card's
// cast does: the quad damage's one empowered Main shot and its end after the
// card's life span, the hammer's blow, the frenzy's effects and the turn
// flag that only an outside end clears; then the four sample cards dragged
// from the hand onto the towers of the first level.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "battle/abilities/towers/TowerArrow.h"
#include "battle/abilities/towers/TowerCards.h"
#include "battle/ai/BattleUnitAIHelper.h"
#include "battle/clock/TimeManager.h"
#include "battle/lanes/BattleScene.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle_flow/support/CardDrag.h"
#include "battle_flow/support/CardsFixture.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "support/TowersFixture.h"

namespace
{

using namespace AbilitiesTest;
using BattleCore::BattleSkill;
using BattleCore::SkillCastProjectile;
using Engine::Vector3;
using Ravik::Battle::Abilities::Orlun_TowerMasterArrow;
using Ravik::Battle::Abilities::Orlun_TowerPower;
using Ravik::Battle::Abilities::Orlun_TowerQuadDamage;
using Ravik::Battle::Abilities::Orlun_TowerTurn;

constexpr const char* Ballista =
    R"({"slaveArrowSkillID":"ecd1f8c7-4502-594d-9d55-958e0452a176","enablePenetration":false,"damageAmplifier":1})";

struct TowerCards : TowersFixture
{
    void SetUp() override
    {
        TowersFixture::SetUp();
        auto main = SampleSkill(BallistaSkill, Ballista);
        main->cooldown = 100;
        Start(TowerDefinition<Data::AITowerBallista>(main));
        tower = TowerUnit(::Lane::Lane_I)->Brain();
        tower->OnSkillProjectileLaunchInitialized.Add([this](SkillCastProjectile* p) {
            if (p->skill() && p->skill()->IsMain()) shots.push_back(static_cast<Orlun_TowerMasterArrow*>(p));
        });
    }
    BattleMonster* Player() const { return controller->playerController->unit->Brain(); }
    // The player's unit casts the card's skill on the tower, as a card's cast does.
    SkillCastProjectile* Cast(const std::string& card, std::shared_ptr<Data::Skill> definition = nullptr)
    {
        if (!definition) definition = SampleSkill(card);
        BattleSkill* skill = Player()->CreateOrReturnBattleSkill(definition, BattleCore::SkillType::Active);
        skill->Cast(tower);
        for (SkillCastProjectile* p : SkillCastProjectile::actives())
            if (p->skill() == skill) return p;
        return nullptr;
    }
    // Steps until the tower has launched that many Main shots.
    void UntilShots(size_t count)
    {
        for (int frame = 0; frame < 600 && shots.size() < count; ++frame)
            Step();
        ASSERT_EQ(shots.size(), count);
    }
    float Seconds(float battleSeconds) const
    {
        return battleSeconds / BattleCore::TimeManager::TimeScale() * 60;
    }

    BattleMonster* tower = nullptr;
    std::vector<Orlun_TowerMasterArrow*> shots;
};

TEST_F(TowerCards, QuadDamageEmpowersExactlyTheNextMainShotAndEndsItsLifeSpanAfterTheCast)
{
    // No monster yet: the forced AI step finds nothing to shoot.
    auto* card = dynamic_cast<Orlun_TowerQuadDamage*>(Cast(QuadDamageCard));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(tower->SkillMainReady()) << "the cooldown was reset";
    EXPECT_TRUE(tower->IsAffectedBySkill(QuadDamageCard));
    EXPECT_TRUE(card->trans()->Find("Vfx")->ActiveSelf());
    // A launch of another skill of the tower changes nothing.
    BattleSkill* slave = tower->CreateOrReturnBattleSkill(
        Kelvo::JSON::Deserializer::Deserialize<Data::Skill>(std::string_view(SkillText(SlaveSkill))),
        BattleCore::SkillType::Active);
    SkillCastProjectile* other = slave->PrepareRocket();
    ASSERT_NE(other, nullptr);
    other->LaunchPoint(*slave, TowerUnit(::Lane::Lane_I)->SpownBone()->Position());
    EXPECT_TRUE(tower->IsAffectedBySkill(QuadDamageCard));

    // The first Main shot carries the card's factor and look, and takes the effects off.
    Place(::Lane::Lane_I, 20);
    UntilShots(1);
    EXPECT_FLOAT_EQ(shots[0]->damageAmplifier, 4);
    EXPECT_TRUE(shots[0]->enableQuadVFX);
    EXPECT_FALSE(tower->IsAffectedBySkill(QuadDamageCard));
    EXPECT_TRUE(card->InProgress()) << "ends the card's life span after the cast, not after the shot";

    // Only that shot: the next one is the tower's own.
    tower->SkillMain()->ForceResetCooldown();
    UntilShots(2);
    EXPECT_FLOAT_EQ(shots[1]->damageAmplifier, 1);
    EXPECT_FALSE(shots[1]->enableQuadVFX);

    const float life = card->skill()->Info()->rocketLifeSpan;
    while (card->InProgress() && Engine::Time::TimeSinceStart() < card->startTime + life + 1)
        Step();
    EXPECT_FALSE(card->InProgress());
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - card->startTime, life, 0.05);
    EXPECT_FALSE(card->trans()->Find("Vfx")->ActiveSelf());
    ExpectNoErrors();
}

TEST_F(TowerCards, AQuadCardOnAFiringTowerShootsAtOnceAndOneWithoutAMatchingSynergyStillActs)
{
    Place(::Lane::Lane_I, 20);
    UntilShots(1);
    ASSERT_FALSE(tower->SkillMainReady()) << "a long cooldown";
    // What the tower carries when its next shot launches.
    float speedAtLaunch = 0;
    tower->OnSkillProjectileLaunchInitialized.Add([&](SkillCastProjectile*) { speedAtLaunch = tower->AttackSpeed(); });
    auto definition = SampleSkill(QuadDamageCard);
    definition->id = "quad_without_synergy";
    for (Data::Effect& effect : definition->effects)
        for (Data::SynergyItem& item : effect.synergies)
            item.SetRocketParameter("somethingElse");
    Data::Effect speed;
    speed.type = Data::EffectType::PassiveTemporal;
    speed.property = Data::PropertyType::AttackSpeed_;
    speed.target = Data::SkillTarget::Friendly;
    speed.value = 0.5f;
    speed.duration = 10;
    definition->effects.push_back(speed);
    ASSERT_NE(Cast("", definition), nullptr);
    // The reset cooldown and the forced AI step fire within the cast's frame or the next.
    Step();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[1]->damageAmplifier, 1);
    EXPECT_FLOAT_EQ(speedAtLaunch, 1.5f);
}

TEST_F(TowerCards, ThePowerHammerPutsTheEffectsOnAtItsBlowAndLendsTheTowerItsScale)
{
    auto* card = dynamic_cast<Orlun_TowerPower*>(Cast(PowerCard));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(tower->IsAffectedBySkill(PowerCard)) << "not before the blow";
    EXPECT_TRUE(card->trans()->Find("Hammer")->ActiveSelf());
    card->trans()->Find("Proxy")->SetLocalScale(Vector3(1.2f, 0.7f, 1.2f));
    // Past the blow and the buff counter's pop of the tower.
    Step(static_cast<int>(Seconds(1)));
    EXPECT_TRUE(tower->IsAffectedBySkill(PowerCard));
    EXPECT_EQ(tower->transform()->LocalScale(), Vector3(1.2f, 0.7f, 1.2f));
    Step(static_cast<int>(Seconds(card->skill()->Info()->rocketLifeSpan)));
    EXPECT_FALSE(card->InProgress());
    EXPECT_FALSE(card->trans()->Find("Hammer")->ActiveSelf());
    ExpectNoErrors();
}

TEST_F(TowerCards, FrenzyPutsItsEffectsOnAtOnceAndEndsAfterItsLifeSpan)
{
    const float before = tower->AttackSpeed();
    SkillCastProjectile* card = Cast(FrenzyCard);
    ASSERT_NE(card, nullptr);
    EXPECT_GT(tower->AttackSpeed(), before);
    Step(static_cast<int>(Seconds(card->skill()->Info()->rocketLifeSpan)) + 2);
    EXPECT_FALSE(card->InProgress());
    ExpectNoErrors();
}

TEST_F(TowerCards, TurnHoldsTheTurnFlagUntilEndedFromOutside)
{
    auto* helper = TowerUnit(::Lane::Lane_I)->GetObject()->GetComponent<BattleCore::BattleUnitAIHelper>();
    ASSERT_NE(helper, nullptr);
    SkillCastProjectile* card = Cast(TurnCard);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(helper->HasTowerTurnEffect);
    Step(600);
    EXPECT_TRUE(card->InProgress());
    EXPECT_TRUE(helper->HasTowerTurnEffect);
    SkillCastProjectile::ReturnAll();
    EXPECT_FALSE(helper->HasTowerTurnEffect);
    ExpectNoErrors();
}

} // namespace

// --- Dragged from the hand in the first level ---

namespace
{

namespace Drag = FlowTest::CardDrag;

// The scene's own hand, its provider switched off: the test deals the cards.
struct TowerCardsDragged : FlowTest::CardsFixture
{
    void SetUp() override
    {
        CardsFixture::SetUp();
        EnterFirst();
        if (HasFatalFailure()) return;
        Provider()->SetEnabled(false);
    }
    Ravik::Battle::SkillCardItem* Deal(const char* id)
    {
        BattleCore::BattleSkill* skill = Player()->CreateOrReturnBattleSkill(DeckSkill(id), BattleCore::SkillType::Active);
        sceneCards->PlaceCard(skill, 0, 1);
        Ravik::Battle::SkillCardItem* card = sceneCards->Card(sceneCards->CardsCount() - 1);
        EXPECT_TRUE(FrameUntil([card] { return card->AcceptsTouches(); })) << id;
        return card;
    }
    static BattleMonster* TowerOf(size_t lane)
    {
        return BattleCore::LevelController::Current()->lanes.at(lane)->tower->unit->Brain();
    }
};

TEST_F(TowerCardsDragged, EachTowerCardDraggedOntoALaneActsOnThatLanesTower)
{
    // Quad damage on lane I: that tower's next Main shot carries the factor.
    // Each Main shot's frame and factor, read as it goes off (the pooled
    // arrow serves later shots once it has landed).
    std::vector<std::pair<int64_t, float>> shots;
    TowerOf(0)->OnSkillProjectileLaunchInitialized.Add([&](SkillCastProjectile* p) {
        if (p->skill() && p->skill()->IsMain())
            shots.emplace_back(Engine::Time::FrameCount(), static_cast<Orlun_TowerMasterArrow*>(p)->damageAmplifier);
    });
    int64_t quadCast = -1;
    struct Case
    {
        const char* card;
        size_t lane;
    };
    for (const Case c : {Case{QuadDamageCard, 0}, Case{PowerCard, 1}, Case{FrenzyCard, 2}, Case{TurnCard, 3}})
    {
        Player()->SetManaFraction(1);
        Ravik::Battle::SkillCardItem* card = Deal(c.card);
        ASSERT_NE(card, nullptr) << c.card;
        Drag::PickAndDrag(*card, Drag::LanePoint(c.lane, 0.3f));
        // Cast at the release's frame: a shot the tower fired while the card
        // was still being dragged carries no factor.
        if (c.card == QuadDamageCard) quadCast = Engine::Time::FrameCount() + 1;
        Drag::Release(Drag::LanePoint(c.lane, 0.3f));
    }
    Seconds(1);
    EXPECT_TRUE(TowerOf(1)->IsAffectedBySkill(PowerCard)) << "after the hammer's blow";
    EXPECT_FALSE(TowerOf(2)->IsAffectedBySkill(PowerCard));
    EXPECT_TRUE(TowerOf(2)->IsAffectedBySkill(FrenzyCard));
    EXPECT_FALSE(TowerOf(1)->IsAffectedBySkill(FrenzyCard));
    auto* turn = BattleCore::LevelController::Current()->lanes.at(3)->tower->unit->GetObject()
                     ->GetComponent<BattleCore::BattleUnitAIHelper>();
    EXPECT_TRUE(turn->HasTowerTurnEffect);
    // The first level's monsters walk down lane I in time: the empowered shot goes off.
    auto afterCast = [&] {
        return std::find_if(shots.begin(), shots.end(), [&](const auto& shot) { return shot.first >= quadCast; });
    };
    for (int frame = 0; frame < 3000 && afterCast() == shots.end(); ++frame)
        Frame();
    ASSERT_NE(afterCast(), shots.end());
    EXPECT_FLOAT_EQ(afterCast()->second, 4);
    for (const std::string& error : log.Texts(Engine::LogLevel::Error))
        ADD_FAILURE() << error;
}

} // namespace
