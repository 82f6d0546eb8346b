// The lane shapes in the sample battle scene: the band's placement along the
// aimed lane, the contact marking of the units inside, the trap's lane lookup,
// the missile's launch pose per lane with its hand-over to the cast, and the
// line from the player's unit.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/abilities/targeting/LaneShapes.h"
#include "battle/flow/cameras/BattleCameras.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "platform/Random.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::LaneController;
using BattleCore::SkillTargetingProjectile;
using Engine::Vector3;

struct LaneShapes : AbilitiesTest::ShapesFixture
{
    // Lane I made 20 deep, from z = 0 to z = 20.
    LaneController* ShortLane()
    {
        LaneController* lane = LaneOf(Lane::Lane_I);
        lane->size.z = 20;
        Vector3 at = lane->GetObject()->Position();
        lane->GetObject()->SetPosition(Vector3(at.x, at.y, 10));
        return lane;
    }
    static Vector3 BandSize(const Orlut_Lane& band)
    {
        const auto* rect = band.GetObject()->Find(band.rect)->GetComponent<Engine::RectTransform>();
        return Vector3(rect->Width(), rect->Height(), 0);
    }
};

TEST_F(LaneShapes, TheBandSpansTheLaneAndSlidesWithTheAimWithoutLeavingIt)
{
    LaneController* lane = ShortLane();
    const float x = lane->Bounds().center.x;
    const struct
    {
        float radius, aimZ, z, depth;
    } cases[] = {
        {4, 0, 2, 4}, {4, 20, 18, 4}, {4, -5, 2, 4}, {4, 11, 11, 4},
        // Deeper than the lane: as deep as the lane and centred, whatever the aim.
        {25, 0, 10, 20}, {25, 19, 10, 20},
    };
    for (const auto& c : cases)
    {
        auto* band = Marker<Orlut_Lane>("targeting_lane_band");
        ASSERT_NE(band, nullptr);
        band->Enable(Skill(Definition("targeting_lane_band", c.radius)));
        EXPECT_EQ(band->GetObject()->Position(), SkillTargetingProjectile::ParkedPosition);
        AimAt(*band, lane, Vector3(x + 1, 0, c.aimZ));
        EXPECT_EQ(band->GetObject()->Position(), Vector3(x, lane->Bounds().center.y, c.z))
            << "radius " << c.radius << " aim " << c.aimZ;
        EXPECT_EQ(BandSize(*band), Vector3(4, c.depth, 0));
        const Engine::Bounds box = band->GetObject()->GetComponent<Engine::Collider>()->LocalBounds();
        EXPECT_EQ(box.Size(), Vector3(4, 2, c.depth)) << "the box keeps its own height";
        band->Disable(true);
        Return(band);
    }

    // No aimed lane: the marker stays where it was, parked right after Enable.
    auto* band = Marker<Orlut_Lane>("targeting_lane_band");
    band->Enable(Skill(Definition("targeting_lane_band", 4)));
    AimAt(*band, nullptr, Vector3(x, 0, 5));
    EXPECT_EQ(band->GetObject()->Position(), SkillTargetingProjectile::ParkedPosition);
    AimAt(*band, lane, Vector3(x, 0, 5));
    AimAt(*band, nullptr, Vector3(x, 0, 15));
    EXPECT_EQ(band->GetObject()->Position().z, 5);
    band->Disable(true);
}

TEST_F(LaneShapes, UnitsAreMarkedWhileInsideAndAUnitThatEnteredInvalidIsNeverListed)
{
    LaneController* lane = LaneOf(Lane::Lane_II);
    const float x = lane->Bounds().center.x;
    BattleUnit* near = MonsterAt(Vector3(x, 0, 6));
    BattleUnit* far = MonsterAt(Vector3(x, 0, 25));
    BattleUnit* dead = MonsterAt(Vector3(x - 1, 0, 5));
    dead->Brain()->Kill();
    auto definition = Definition("targeting_lane_band", 4);
    auto* band = Marker<Orlut_Lane>("targeting_lane_band");
    band->Enable(Skill(definition));
    AimAt(*band, lane, Vector3(x, 0, 5));
    Settle();
    EXPECT_EQ(band->units(), std::vector<BattleUnit*>{near});
    EXPECT_TRUE(near->IsTargeted());
    EXPECT_FALSE(far->IsTargeted());
    EXPECT_FALSE(dead->IsTargeted());

    // Down the lane: the first leaves and is unmarked, the second enters.
    AimAt(*band, lane, Vector3(x, 0, 24));
    Settle();
    EXPECT_EQ(band->units(), std::vector<BattleUnit*>{far});
    EXPECT_FALSE(near->IsTargeted());
    EXPECT_TRUE(far->IsTargeted());
    band->Disable(false);
    EXPECT_FALSE(far->IsTargeted()) << "Disable unmarks";
    EXPECT_TRUE(band->units().empty());
    Return(band);

    // A skill for which the monsters are no target: entering, they are not
    // listed, and a skill turned hostile while they stand inside lists none.
    definition->target = Data::SkillTarget::Friendly;
    band = Marker<Orlut_Lane>("targeting_lane_band");
    band->Enable(Skill(definition));
    AimAt(*band, lane, Vector3(x, 0, 5));
    Settle();
    definition->target = Data::SkillTarget::Hostile;
    ASSERT_TRUE(skills.back()->IsValidTarget(near->Brain()));
    AimAt(*band, lane, Vector3(x, 0, 5.5f));
    Settle();
    EXPECT_TRUE(band->units().empty());
    EXPECT_FALSE(near->IsTargeted());
    band->Disable(true);
}

TEST_F(LaneShapes, TheTrapTakesTheLaneUnderTheAimAndSnapsThePointToItsCentreLine)
{
    LaneController* second = LaneOf(Lane::Lane_II);
    auto* trap = Marker<Orlut_LaneTrap>("targeting_lane_trap");
    trap->Enable(Skill(Definition("targeting_lane_trap", 4)));
    // The card aimed at lane I, the point on lane II: the trap's lane wins.
    AimAt(*trap, LaneOf(Lane::Lane_I), Vector3(-1.5f, 0.5f, 12));
    EXPECT_EQ(SkillCardItem::CurrentLane(), second);
    EXPECT_EQ(SkillCardItem::CurrentHitPoint(), Vector3(-2.5f, 0.5f, 12));
    EXPECT_EQ(trap->GetObject()->Position(), Vector3(-2.5f, 0, 12));

    // Between the lanes' boxes there is none: the aimed lane is cleared, the band stays.
    trap->SetPosition(Vector3(0, 0, 40));
    EXPECT_EQ(SkillCardItem::CurrentLane(), nullptr);
    EXPECT_EQ(trap->GetObject()->Position(), Vector3(-2.5f, 0, 12));
    trap->Disable(true);
}

TEST_F(LaneShapes, TheMissilePosePerLaneAndItsHandOverToTheCast)
{
    auto words = std::make_shared<Engine::SequenceSource>(std::vector<uint32_t>{0u, 0xFFFFFFFFu});
    Engine::Random::SetSource(words);
    LaneController* first = LaneOf(Lane::Lane_I);
    LaneController* second = LaneOf(Lane::Lane_II);
    BattleUnit* a = MonsterAt(Vector3(-2.5f, 0, 10));
    BattleUnit* b = MonsterAt(Vector3(-2, 0, 11));
    BattleSkill* skill = Skill(Definition("targeting_lane_missile", 6));
    auto* missile = Marker<Orlut_LaneMissile>("targeting_lane_missile");
    missile->Enable(skill);
    Engine::Object* pose = missile->RocketPose();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->Position(), Orlut_LaneMissile::HiddenPose);
    EXPECT_EQ(missile->LastLane(), Lane::None);
    AimAt(*missile, nullptr, Vector3(-7.5f, 0, 10));
    EXPECT_EQ(pose->Position(), Orlut_LaneMissile::HiddenPose) << "no lane aimed yet";

    const Engine::Camera* camera = Ravik::Battle::BattleCamera3D::Camera();
    ASSERT_NE(camera, nullptr);
    // The pose of a lane is one of that lane's viewport points, looking at the origin.
    auto poseOf = [&](Lane lane) {
        for (const auto& config : missile->launchPoints)
            if (config.laneTarget == lane)
                for (Vector3 viewport : config.launchPoints)
                    if (camera->ViewportToWorldPoint(viewport) == pose->Position()) return true;
        return false;
    };
    AimAt(*missile, first, Vector3(-7.5f, 0, 10));
    EXPECT_EQ(missile->LastLane(), Lane::Lane_I);
    EXPECT_TRUE(poseOf(Lane::Lane_I));
    EXPECT_EQ(pose->Rotation() * Vector3::Forward(), (-pose->Position()).Normalized());
    const Vector3 onFirst = pose->Position();
    const size_t draws = words->Draws();
    AimAt(*missile, first, Vector3(-7.5f, 0, 20));
    EXPECT_EQ(pose->Position(), onFirst) << "the pose stays along one lane";
    EXPECT_EQ(words->Draws(), draws);
    AimAt(*missile, second, Vector3(-2.5f, 0, 10));
    EXPECT_EQ(missile->LastLane(), Lane::Lane_II);
    EXPECT_TRUE(poseOf(Lane::Lane_II));
    AimAt(*missile, first, Vector3(-7.5f, 0, 10));
    EXPECT_GT(words->Draws(), draws + 1) << "coming back draws again";
    EXPECT_TRUE(poseOf(Lane::Lane_I));

    // A lane without a config: the camera's viewport origin.
    const auto configs = missile->launchPoints;
    std::erase_if(missile->launchPoints, [](const auto& config) { return config.laneTarget == Lane::Lane_II; });
    AimAt(*missile, second, Vector3(-2.5f, 0, 10));
    EXPECT_EQ(pose->Position(), camera->ViewportToWorldPoint(Vector3()));
    missile->launchPoints = configs;

    Settle();
    const Vector3 position = pose->Position(), forward = pose->Rotation() * Vector3::Forward();
    ASSERT_EQ(missile->units(), (std::vector<BattleUnit*>{a, b}));
    missile->Disable(false);
    EXPECT_EQ(skill->GetArg<Lane>(Orlut_LaneMissile::keyRocketLane), Lane::Lane_II);
    EXPECT_EQ(skill->GetArg<Vector3>(Orlut_LaneMissile::keyRocketPosition), position);
    EXPECT_EQ(skill->GetArg<Vector3>(Orlut_LaneMissile::keyRocketForward), forward);
    ASSERT_TRUE(skill->PreselectedTargets());
    EXPECT_EQ(*skill->PreselectedTargets(),
              (std::vector<BattleCore::BattleMonster*>{a->Brain(), b->Brain()}));
    EXPECT_FALSE(a->IsTargeted());
    Return(missile);

    // A cancelled aim writes nothing and keeps the skill's previous list.
    missile = Marker<Orlut_LaneMissile>("targeting_lane_missile");
    missile->Enable(skill);
    AimAt(*missile, first, Vector3(-7.5f, 0, 25));
    Settle();
    missile->Disable(true);
    EXPECT_EQ(skill->GetArg<Lane>(Orlut_LaneMissile::keyRocketLane), Lane::Lane_II);
    EXPECT_EQ(skill->PreselectedTargets()->size(), 2u);
    // Cast with an empty band: an empty list.
    missile = Marker<Orlut_LaneMissile>("targeting_lane_missile");
    missile->Enable(skill);
    AimAt(*missile, first, Vector3(-7.5f, 0, 25));
    Settle();
    missile->Disable(false);
    EXPECT_TRUE(skill->PreselectedTargets()->empty());
    Engine::Random::ResetSource();
}

TEST_F(LaneShapes, TheLineTurnsTowardTheAimAndStretchesUpToTheCastRange)
{
    auto definition = Definition("targeting_along_line", 1);
    definition->castRange = 10;
    auto* line = Marker<Orlut_AlongTheLine>("targeting_along_line");
    line->Enable(Skill(definition));
    const Vector3 at = Player()->transform()->Position();
    EXPECT_EQ(line->GetObject()->Position(), at) << "it stands at the player's unit";
    Engine::Object* root = line->GetObject()->Find(line->root);
    const auto* icon = line->GetObject()->Find(line->ricon)->GetComponent<Engine::RectTransform>();
    const struct
    {
        Vector3 offset;
        float angle, height;
    } cases[] = {
        {{0, 0, 0}, 0, 512}, {{0, 0, 0.5f}, 0, 512}, {{3, 0, 3}, 45, 3 * std::sqrt(2.0f) * 550},
        {{-4, 0, 0}, -90, 4 * 550}, {{0, 0, -30}, -180, 10 * 550},
    };
    for (const auto& c : cases)
    {
        line->SetPosition(at + c.offset);
        const Vector3 expected = Engine::Quaternion::Euler(90, c.angle, 0) * Vector3::Forward();
        EXPECT_EQ(root->LocalRotation() * Vector3::Forward(), expected) << c.offset.x << "," << c.offset.z;
        EXPECT_NEAR(icon->Height(), c.height, 0.01f);
    }
    line->Disable(false);
}

} // namespace

namespace
{

namespace Drag = FlowTest::CardDrag;

// The sample cards that aim along a lane or a line, dragged as a finger does.
TEST_F(LaneShapes, SampleCardsAimWithTheirShapesAndStrikeWhatTheyMarked)
{
    NoEvasion();
    std::vector<BattleUnit*> second = Watched({{-2.5f, 0, 10}, {-2.5f, 0, 11.5f}});
    BattleUnit* third = Watched({{2.5f, 0, 10}})[0];

    // The missile: its band marks the two on lane II and it strikes one of them.
    SkillCardItem* card = Deal(AbilitiesTest::MissileCard);
    ASSERT_NE(card, nullptr);
    const Engine::Vector2 onSecond = Drag::LanePoint(1, 10.5f / 30);
    Drag::PickAndDrag(*card, onSecond);
    auto* missile = Aiming<Orlut_LaneMissile>();
    ASSERT_NE(missile, nullptr) << "the missile card aims with the missile's band";
    Settle();
    EXPECT_EQ(missile->LastLane(), Lane::Lane_II);
    EXPECT_EQ(missile->units(), second);
    EXPECT_TRUE(second[0]->IsTargeted());
    Drag::Release(onSecond);
    EXPECT_FALSE(second[0]->IsTargeted()) << "the cast ends the aim";
    ASSERT_TRUE(FrameUntil([&] { return Hits(second[0]) + Hits(second[1]) > 0; }, 600));
    EXPECT_EQ(Hits(second[0]) + Hits(second[1]), 1u);
    EXPECT_EQ(Hits(third), 0u);

    // The boulder: a band on lane III, then a roll down it.
    card = Deal(AbilitiesTest::BoulderCard);
    const Engine::Vector2 onThird = Drag::LanePoint(2, 0.3f);
    Drag::PickAndDrag(*card, onThird);
    auto* band = Aiming<Orlut_Lane>();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(dynamic_cast<Orlut_LaneMissile*>(band), nullptr);
    Settle();
    EXPECT_EQ(band->units(), std::vector<BattleUnit*>{third});
    Drag::Release(onThird);
    ASSERT_TRUE(FrameUntil([&] { return Hits(third) > 0; }, 300));
    EXPECT_EQ(Hits(second[0]) + Hits(second[1]), 1u) << "the boulder keeps to its lane";

    // The fire line: drawn from the player's unit to the aim, a fall at its end.
    card = Deal(AbilitiesTest::FireLineCard);
    const Engine::Vector2 atThird = Drag::WorldPoint(Vector3(2.5f, 0, 10));
    Drag::PickAndDrag(*card, atThird);
    auto* line = Aiming<Orlut_AlongTheLine>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetObject()->Parent(), BattleCore::PlayerController::Instance()->unit->TransformEffectsBottom());
    const auto* icon = line->GetObject()->Find(line->ricon)->GetComponent<Engine::RectTransform>();
    EXPECT_GT(icon->Height(), static_cast<float>(line->minHeight));
    const size_t before = Hits(third);
    Drag::Release(atThird);
    ASSERT_TRUE(FrameUntil([&] { return Hits(third) > before; }, 300));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

} // namespace
