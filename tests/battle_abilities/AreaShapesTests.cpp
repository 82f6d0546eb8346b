// The area and single-target shapes in the sample battle scene: the circle's
// pictures and its clamp to the battlefield, the preselecting circle's nearest
// units handed to the cast, the battlefield band, the self band, the tower
// marker and the monster sphere.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "battle/abilities/targeting/AreaShapes.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"

namespace
{

using namespace Ravik::Battle::Abilities;
using BattleCore::LevelController;
using Engine::Vector3;

using AreaShapes = AbilitiesTest::ShapesFixture;

TEST_F(AreaShapes, TheCircleShowsOnePictureByItsRadiusAndStaysInsideTheBattlefield)
{
    const struct
    {
        float radius;
        bool small;
    } cases[] = {{1, true}, {2, true}, {2.01f, false}, {5, false}};
    for (const auto& c : cases)
    {
        auto* circle = Marker<Orlut_Area>("targeting_area_circle");
        ASSERT_NE(circle, nullptr);
        circle->Enable(Skill(Definition("targeting_area_circle", c.radius)));
        Engine::Object* root = circle->GetObject();
        EXPECT_EQ(root->Find(circle->imageSmall)->ActiveSelf(), c.small) << c.radius;
        EXPECT_EQ(root->Find(circle->imageBig)->ActiveSelf(), !c.small) << c.radius;
        EXPECT_FLOAT_EQ(root->GetComponent<Engine::SphereCollider>()->Radius(), c.radius);
        EXPECT_FLOAT_EQ(root->Find(circle->rect)->GetComponent<Engine::RectTransform>()->Width(), 2 * c.radius);
        circle->Disable(true);
        Return(circle);
    }
    // The battlefield runs from (-10, 0, -1) to (10, 2, 31).
    auto* circle = Marker<Orlut_Area>("targeting_area_circle");
    circle->Enable(Skill(Definition("targeting_area_circle", 3)));
    circle->SetPosition(Vector3(4, 1, 12));
    EXPECT_EQ(circle->GetObject()->Position(), Vector3(4, 1, 12));
    circle->SetPosition(Vector3(-40, -3, 50));
    EXPECT_EQ(circle->GetObject()->Position(), Vector3(-10, 0, 31));
    circle->Disable(true);
}

TEST_F(AreaShapes, TheCircleMarksEveryValidUnitInsideAndUnmarksThemAtTheEnd)
{
    BattleUnit* in = MonsterAt(Vector3(2.5f, 0, 10));
    BattleUnit* out = MonsterAt(Vector3(2.5f, 0, 20));
    auto* circle = Marker<Orlut_Area>("targeting_area_circle");
    circle->Enable(Skill(Definition("targeting_area_circle", 3)));
    circle->SetPosition(Vector3(2.5f, 0, 11));
    Settle();
    EXPECT_EQ(circle->units(), std::vector<BattleUnit*>{in});
    EXPECT_TRUE(in->IsTargeted());
    EXPECT_FALSE(out->IsTargeted());
    circle->SetPosition(Vector3(2.5f, 0, 19));
    Settle();
    EXPECT_EQ(circle->units(), std::vector<BattleUnit*>{out});
    EXPECT_FALSE(in->IsTargeted());
    BattleSkill* skill = skills.back().get();
    circle->Disable(false);
    EXPECT_FALSE(out->IsTargeted());
    EXPECT_TRUE(circle->units().empty());
    EXPECT_FALSE(skill->PreselectedTargets()) << "the plain circle hands nothing over";
}

TEST_F(AreaShapes, ThePreselectingCircleMarksTheNearestAndHandsThemOverNearestFirst)
{
    // Five monsters on a line, the circle's centre at z = 10.
    std::vector<BattleUnit*> units;
    for (float z : {13.5f, 10.5f, 8.0f, 11.8f, 6.9f})
        units.push_back(MonsterAt(Vector3(2.5f, 0, z)));
    BattleSkill* skill = Skill(Definition("targeting_area_preselect", 4, 3));
    auto* circle = Marker<Orlut_AreaPreSelectTargets>("targeting_area_preselect");
    circle->Enable(skill);
    circle->SetPosition(Vector3(2.5f, 0, 10));
    Settle();
    for (BattleUnit* unit : units)
        EXPECT_FALSE(unit->IsTargeted()) << "listed on entering, marked by the sort";
    circle->SetPosition(Vector3(2.5f, 0, 10));
    EXPECT_EQ(circle->units(), (std::vector<BattleUnit*>{units[1], units[3], units[2], units[4], units[0]}));
    const std::vector<bool> marked{false, true, true, true, false};
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(units[i]->IsTargeted(), marked[i]) << i;

    // Moved: re-sorted, the marks follow the nearest.
    circle->SetPosition(Vector3(2.5f, 0, 11));
    Settle();
    EXPECT_TRUE(units[0]->IsTargeted());
    EXPECT_FALSE(units[4]->IsTargeted());

    // A cancelled aim hands nothing over.
    circle->Disable(true);
    EXPECT_FALSE(skill->PreselectedTargets());
    for (BattleUnit* unit : units)
        EXPECT_FALSE(unit->IsTargeted());
    Return(circle);

    circle = Marker<Orlut_AreaPreSelectTargets>("targeting_area_preselect");
    circle->Enable(skill);
    circle->SetPosition(Vector3(2.5f, 0, 7));
    Settle();
    circle->Disable(false);
    ASSERT_TRUE(skill->PreselectedTargets());
    EXPECT_EQ(*skill->PreselectedTargets(),
              (std::vector<BattleCore::BattleMonster*>{units[4]->Brain(), units[2]->Brain(), units[1]->Brain()}));
    Return(circle);

    // maxTargets 0 marks none and hands over an empty list.
    BattleSkill* none = Skill(Definition("targeting_area_preselect", 4, 0));
    circle = Marker<Orlut_AreaPreSelectTargets>("targeting_area_preselect");
    circle->Enable(none);
    circle->SetPosition(Vector3(2.5f, 0, 10));
    Settle();
    circle->SetPosition(Vector3(2.5f, 0, 10));
    for (BattleUnit* unit : units)
        EXPECT_FALSE(unit->IsTargeted());
    circle->Disable(false);
    EXPECT_TRUE(none->PreselectedTargets()->empty());
}

TEST_F(AreaShapes, TheBattlefieldBandCentresWhenTheFieldIsNoDeeperThanTwiceTheRadius)
{
    // A battlefield 10 deep, from z = 0 to z = 10.
    LevelController::Current()->bounds = Engine::Bounds{Vector3(0, 1, 5), Vector3(10, 1, 5)};
    const struct
    {
        float radius, aimZ, z;
    } cases[] = {{5, 0, 5}, {5, 9, 5}, {4, 0, 2}, {4, 10, 8}, {4, 6, 6}, {12, 1, 5}};
    for (const auto& c : cases)
    {
        auto* band = Marker<Orlut_Battlefield>("targeting_battlefield_band");
        ASSERT_NE(band, nullptr);
        band->Enable(Skill(Definition("targeting_battlefield_band", c.radius)));
        band->SetPosition(Vector3(3, 0, c.aimZ));
        EXPECT_EQ(band->GetObject()->Position(), Vector3(0, 1, c.z)) << c.radius << " at " << c.aimZ;
        const auto* rect = band->GetObject()->Find(band->rect)->GetComponent<Engine::RectTransform>();
        EXPECT_FLOAT_EQ(rect->Width(), 20);
        EXPECT_FLOAT_EQ(rect->Height(), std::min(c.radius, 10.0f));
        band->Disable(true);
        Return(band);
    }

    // It marks what stands inside, across every lane.
    BattleUnit* left = MonsterAt(Vector3(-7.5f, 0, 3));
    BattleUnit* right = MonsterAt(Vector3(7.5f, 0, 2));
    BattleUnit* behind = MonsterAt(Vector3(0, 0, 9));
    auto* band = Marker<Orlut_Battlefield>("targeting_battlefield_band");
    band->Enable(Skill(Definition("targeting_battlefield_band", 4)));
    band->SetPosition(Vector3(0, 0, 2));
    Settle();
    EXPECT_EQ(band->units(), (std::vector<BattleUnit*>{left, right}));
    EXPECT_FALSE(behind->IsTargeted());
    band->Disable(false);
    EXPECT_FALSE(left->IsTargeted());
    EXPECT_TRUE(band->units().empty());
}

TEST_F(AreaShapes, SelfTowerAndMonsterShapes)
{
    BattleUnit* monster = MonsterAt(Vector3(2.5f, 0, 15));
    // Self: at the battlefield's centre whatever the aim, marking nothing.
    auto* self = Marker<Orlut_Self>("targeting_self");
    self->Enable(Skill(Definition("targeting_self", 6)));
    self->SetPosition(Vector3(2.5f, 0, 15));
    Settle();
    EXPECT_EQ(self->GetObject()->Position(), LevelController::Current()->bounds.center);
    EXPECT_FLOAT_EQ(self->GetObject()->Find(self->rect)->GetComponent<Engine::RectTransform>()->Height(), 6);
    EXPECT_FALSE(monster->IsTargeted());
    self->Disable(false);

    // Monster: a sphere of the radius at the aim, marking nothing.
    auto* sphere = Marker<Orlut_Monster>("targeting_monster");
    sphere->Enable(Skill(Definition("targeting_monster", 1.5f)));
    EXPECT_EQ(sphere->GetObject()->Find(sphere->sphere)->LocalScale(), Vector3(1.5f, 1.5f, 1.5f));
    sphere->SetPosition(Vector3(2.5f, 0, 15));
    Settle();
    EXPECT_EQ(sphere->GetObject()->Position(), Vector3(2.5f, 0, 15));
    EXPECT_FALSE(monster->IsTargeted());
    sphere->Disable(true);

    // Tower: the aimed lane's tower, one at a time.
    auto* tower = Marker<Orlut_Tower>("targeting_tower");
    tower->Enable(Skill(Definition("targeting_tower", 1)));
    tower->SetPosition(Vector3());
    EXPECT_EQ(tower->lastTarget(), nullptr) << "no lane aimed";
    std::vector<BattleUnit*> towers;
    for (Lane flag : {Lane::Lane_I, Lane::Lane_II, Lane::Lane_I, Lane::Lane_IV})
    {
        BattleCore::LaneController* lane = LaneOf(flag);
        AimAt(*tower, lane, lane->Bounds().center);
        BattleUnit* unit = lane->tower->Unit();
        EXPECT_EQ(tower->lastTarget(), unit);
        EXPECT_EQ(tower->GetObject()->Position(), unit->Trans()->Position());
        int marked = 0;
        for (BattleCore::LaneController* each : LevelController::Current()->lanes)
            marked += each->tower->Unit()->IsTargeted();
        EXPECT_EQ(marked, 1);
        towers.push_back(unit);
    }
    // Off every lane the marking stays.
    AimAt(*tower, nullptr, Vector3());
    EXPECT_TRUE(towers.back()->IsTargeted());
    tower->Disable(false);
    EXPECT_FALSE(towers.back()->IsTargeted());
}

} // namespace

namespace
{

namespace Drag = FlowTest::CardDrag;

// The sample cards that aim at an area, the field, the base, a tower or a
// monster, dragged as a finger does.
TEST_F(AreaShapes, SampleCardsAimWithTheirShapesAndStrikeWhatTheyMarked)
{
    NoEvasion();
    // Circles on the ground: the frost's, the meteor's and the fireball's falls, the anvil.
    for (const char* id :
         {AbilitiesTest::FrostCard, AbilitiesTest::MeteorCard, AbilitiesTest::AnvilCard, AbilitiesTest::FireballCard})
    {
        std::vector<BattleUnit*> units = Watched({{2.5f, 0, 12}, {3, 0, 12.5f}});
        BattleUnit* away = Watched({{-7.5f, 0, 25}})[0];
        SkillCardItem* card = Deal(id);
        ASSERT_NE(card, nullptr) << id;
        const Engine::Vector2 at = Drag::WorldPoint(Vector3(2.5f, 0, 12));
        Drag::PickAndDrag(*card, at);
        auto* circle = Aiming<Orlut_Area>();
        ASSERT_NE(circle, nullptr) << id;
        EXPECT_EQ(dynamic_cast<Orlut_AreaPreSelectTargets*>(circle), nullptr);
        Settle();
        // Both enter at once: which come first is the contacts' order, not the circle's.
        EXPECT_THAT(circle->units(), ::testing::UnorderedElementsAreArray(units)) << id;
        Drag::Release(at);
        ASSERT_TRUE(FrameUntil([&] { return Hits(units[0]) > 0 && Hits(units[1]) > 0; }, 300)) << id;
        EXPECT_EQ(Hits(away), 0u) << id;
        Seconds(2);
        listeners.clear();
        hits.clear();
        for (BattleUnit* unit : units)
            unit->Dispose();
        away->Dispose();
    }

    // The chain: the nearest monsters of its circle, struck by the bolt.
    std::vector<BattleUnit*> near = Watched({{-2.5f, 0, 10}, {-2.5f, 0, 11}});
    SkillCardItem* card = Deal(AbilitiesTest::ChainCard);
    const Engine::Vector2 onSecond = Drag::LanePoint(1, 10.0f / 30);
    Drag::PickAndDrag(*card, onSecond);
    auto* preselect = Aiming<Orlut_AreaPreSelectTargets>();
    ASSERT_NE(preselect, nullptr);
    Settle();
    Drag::Step();
    EXPECT_TRUE(near[0]->IsTargeted());
    EXPECT_TRUE(near[1]->IsTargeted());
    Drag::Release(onSecond);
    ASSERT_TRUE(FrameUntil([&] { return Hits(near[0]) > 0 && Hits(near[1]) > 0; }, 300));

    // The volley: a band across the field at the aim, the rain at its centre.
    BattleUnit* middle = Watched({{7.5f, 0, 15}})[0];
    card = Deal(AbilitiesTest::VolleyCard);
    const Engine::Vector2 field = Drag::FieldPoint();
    Drag::PickAndDrag(*card, field);
    auto* band = Aiming<Orlut_Battlefield>();
    ASSERT_NE(band, nullptr);
    Settle();
    EXPECT_EQ(band->units(), std::vector<BattleUnit*>{middle});
    Drag::Release(field);
    ASSERT_TRUE(FrameUntil([&] { return Hits(middle) >= 2; }, 300)) << "struck in waves";

    // The mend: the band of the whole field, marking nobody, and the base healed.
    Player()->SetHPFraction(0.5f);
    card = Deal(AbilitiesTest::MendCard);
    Drag::PickAndDrag(*card, field);
    auto* self = Aiming<Orlut_Self>();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetObject()->Position(), LevelController::Current()->bounds.center);
    Settle();
    EXPECT_FALSE(middle->IsTargeted());
    Drag::Release(field);
    EXPECT_GT(Player()->HPFraction(), 0.5f);

    // The rage: the tower of the aimed lane marked, then sped up.
    BattleCore::LaneController* third = LaneOf(Lane::Lane_III);
    BattleUnit* tower = third->tower->Unit();
    const float speed = tower->Brain()->AttackSpeed();
    card = Deal(AbilitiesTest::RageCard);
    Drag::PickAndDrag(*card, Drag::LanePoint(2, 0.3f));
    auto* marker = Aiming<Orlut_Tower>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->lastTarget(), tower);
    EXPECT_TRUE(tower->IsTargeted());
    Drag::Release(Drag::LanePoint(2, 0.3f));
    EXPECT_FALSE(tower->IsTargeted());
    Frame();
    EXPECT_GT(tower->Brain()->AttackSpeed(), speed);

    // The smite: its sphere shows at the aim on the ground, and its fall
    // strikes one foe under it, never two.
    std::vector<BattleUnit*> pair = Watched({{-7.5f, 0, 18}, {-7.5f, 0, 18.5f}});
    const Engine::Vector2 onPair = Drag::WorldPoint(Vector3(-7.5f, 0, 18.25f));
    card = Deal(AbilitiesTest::SmiteCard);
    ASSERT_NE(card, nullptr);
    Drag::PickAndDrag(*card, onPair);
    ASSERT_NE(Aiming<Orlut_Monster>(), nullptr);
    Drag::Release(onPair);
    EXPECT_EQ(Aiming<Orlut_Monster>(), nullptr) << "the cast puts the sphere away";
    ASSERT_TRUE(FrameUntil([&] { return Hits(pair[0]) + Hits(pair[1]) > 0; }, 300));
    Seconds(2);
    EXPECT_EQ(Hits(pair[0]) + Hits(pair[1]), 1u);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error)[0];
}

} // namespace
