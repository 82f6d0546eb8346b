// Aiming and casting the player's cards in the battle scene of a quest
// entered from the hub, by pointer gestures injected through the two battle
// cameras: the aim surfaces of each targeting kind, the release's cast or
// cancel, the cast-blocking area, tap-to-cast; and what the battle does while
// a card is held: time slows down and the targeting outline follows the
// cast-blocked state.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/clock/TimeManager.h"
#include "battle/flow/cards/SkillTargetingOutlineUI.h"
#include "battle/flow/cards/SlowTimeController.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle_flow/support/CardDrag.h"
#include "battle_flow/support/CardsFixture.h"
#include "foundation/services/SettingsManager.h"
#include "platform/Layers.h"
#include "platform/PlatformInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Graphic.h"
#include "progress/Progress.h"

namespace
{

using BattleCore::TimeManager;
using Ravik::Battle::SkillCardItem;
using Ravik::Battle::SkillTargetingOutlineUI;
using Ravik::Battle::SlowTimeController;
namespace Drag = FlowTest::CardDrag;

// The sample deck's cards by targeting kind.
constexpr const char* HealSelf = "46fc57a8-5bb7-46f6-b0a9-5c74aaa98fad";
constexpr const char* RageTower = "5f3a9c2e-7b41-4d8e-a6c3-2e9b1d4f7a58";
constexpr const char* FrostGroundPoint = "1b8eee36-fdd8-4ca9-bf6c-232aa30e9e94";
constexpr const char* FireballMonster = "3324be8b-caa3-4766-818a-752d884799bb";

struct CardAimFixture : FlowTest::CardsFixture
{
    void SetUp() override
    {
        CardsFixture::SetUp();
        EnterFirst();
        slow = runtime->FindComponentOfType<SlowTimeController>();
    }
    SlowTimeController* slow = nullptr;
};

using SlowTime = CardAimFixture;
using TargetingOutline = CardAimFixture;

// The scene's own hand, its provider switched off: the test deals the cards.
// Every release, cast count and used card is recorded.
struct CardAim : CardAimFixture
{
    void SetUp() override
    {
        CardAimFixture::SetUp();
        if (HasFatalFailure()) return;
        Provider()->SetEnabled(false);
        selected = SkillCardItem::OnCardSelected.Add([this](SkillCardItem* card) { picks.push_back(card); });
        deselected = SkillCardItem::OnCardDeselected.Add([this](SkillCardItem* card, bool casted)
                                                         { releases.emplace_back(card, casted); });
        counted = Ravik::Progress::OnTaskProgressCounted().Add(
            [this](Ravik::PlayerTaskType type, int32_t count)
            {
                if (type == Ravik::PlayerTaskType::CastSkills) casts += count;
            });
        used = sceneCards->onCardUsed.Add([this](int32_t) { ++cardsUsed; });
    }
    void TearDown() override
    {
        SkillCardItem::OnCardSelected.Remove(selected);
        SkillCardItem::OnCardDeselected.Remove(deselected);
        Ravik::Progress::OnTaskProgressCounted().Remove(counted);
        Ravik::SettingsManager::SetSkillTargetOffsetY(0);
        CardAimFixture::TearDown();
    }
    // A ready card of the skill in the hand, once the player can pay for it.
    SkillCardItem* Deal(const char* id)
    {
        BattleCore::BattleSkill* skill = Player()->CreateOrReturnBattleSkill(DeckSkill(id), BattleCore::SkillType::Active);
        sceneCards->PlaceCard(skill, 0, 1);
        SkillCardItem* card = sceneCards->Card(sceneCards->CardsCount() - 1);
        EXPECT_TRUE(FrameUntil([card] { return card->AcceptsTouches(); })) << id;
        return card;
    }
    static BattleCore::LaneController* LaneAt(size_t index) { return BattleCore::LevelController::Current()->lanes.at(index); }
    static float Alpha(const SkillCardItem& card) { return card.cardGroup ? card.cardGroup->Alpha() : -1; }
    static void ExpectAt(Engine::Vector2 point, Engine::Vector2 expected)
    {
        EXPECT_NEAR(point.x, expected.x, 0.1f);
        EXPECT_NEAR(point.y, expected.y, 0.1f);
    }
    // Where the card's pivot is on the screen.
    static Engine::Vector2 CardAt(const SkillCardItem& card)
    {
        Engine::Vector3 corners[4];
        card.RootCard()->GetWorldCorners(corners);
        const Engine::Vector2 pivot = card.RootCard()->Pivot();
        return Engine::Vector2(corners[0].x + (corners[2].x - corners[0].x) * pivot.x,
                               corners[0].y + (corners[2].y - corners[0].y) * pivot.y);
    }
    // The card is back in its slot, in play.
    static void ExpectInSlot(const SkillCardItem& card)
    {
        EXPECT_FALSE(card.IsTargeting());
        EXPECT_FALSE(card.IsReturning());
        EXPECT_TRUE(card.AcceptsTouches());
        EXPECT_EQ(card.RootCard()->ParentRect(), card.rtInner.Get());
        EXPECT_EQ(card.RootCard()->AnchoredPosition(), Engine::Vector2());
    }

    std::vector<SkillCardItem*> picks;
    std::vector<std::pair<SkillCardItem*, bool>> releases;
    int32_t casts = 0;
    int32_t cardsUsed = 0;
    Engine::ListenerId selected = 0, deselected = 0, counted = 0, used = 0;
};

TEST_F(CardAim, EachKindAimsAtItsSurfacesAndAMonsterCardAtNone)
{
    const uint32_t all = Engine::Layers::Mask({"LanesAllSkillTargeting"});
    const uint32_t lane = Engine::Layers::Mask({"LaneSkillTargeting"});
    const std::pair<::SkillTargetingRavik, uint32_t> kinds[] = {
        {::SkillTargetingRavik::Self, all},          {::SkillTargetingRavik::Tower, lane},
        {::SkillTargetingRavik::GroundPoint, all},   {::SkillTargetingRavik::Lane, lane},
        {::SkillTargetingRavik::Monster, 0},         {::SkillTargetingRavik::Battlefield, all},
        {static_cast<::SkillTargetingRavik>(9), 0},
    };
    for (const auto& [kind, mask] : kinds)
        EXPECT_EQ(SkillCardItem::AimMask(kind), mask) << int(kind);
    EXPECT_EQ(SkillCardItem::LayerSkillBlock(), Engine::Layers::Mask({"SkillCastBlocking"}));
}

TEST_F(CardAim, ADraggedHealPicksAimsAndCastsOnTheBaseAndItsCardLeavesTheHand)
{
    SkillCardItem* heal = Deal(HealSelf);
    ASSERT_NE(heal, nullptr);
    BattleCore::BattleMonster* player = Player();
    player->SetHPFraction(0.5f);
    const float scale = TimeManager::TimeScale();

    // Held over the battlefield: picked, aimed, its content faded out.
    const Engine::Vector2 field = Drag::FieldPoint();
    Drag::PickAndDrag(*heal, field);
    EXPECT_EQ(player->PickedSkill(), heal->BattleSkill());
    EXPECT_EQ(picks, (std::vector<SkillCardItem*>{heal}));
    EXPECT_TRUE(heal->IsTargeting());
    EXPECT_TRUE(slow->Slow()) << "the template wires the cast start to the slow-time controller";
    ExpectAt(Drag::WorldPoint(SkillCardItem::CurrentHitPoint()), field);
    EXPECT_EQ(SkillCardItem::CurrentLane(), nullptr) << "the battlefield's surface is on no lane";
    Drag::Step(15);
    EXPECT_FLOAT_EQ(Alpha(*heal), 0);
    EXPECT_LT(TimeManager::TimeScale(), scale) << "time slows while the card is held";

    // A finger at rest is aimed again: a skill's override lasts until then.
    SkillCardItem::OverrideCurrentHitPoint(Engine::Vector3(100, 0, 100));
    Drag::Step(2);
    ExpectAt(Drag::WorldPoint(SkillCardItem::CurrentHitPoint()), field);

    // Off every surface: the content fades back in and the statics stay.
    const Engine::Vector3 aimed = SkillCardItem::CurrentHitPoint();
    const Engine::Vector2 off = Drag::WorldPoint(Engine::Vector3(0, 0, -10));
    Engine::PointerInput::Move(off);
    Drag::Step(15);
    EXPECT_FLOAT_EQ(Alpha(*heal), 1);
    EXPECT_EQ(SkillCardItem::CurrentHitPoint(), aimed);

    // Released over the field again: cast on the base.
    Engine::PointerInput::Move(field);
    Drag::Step();
    Drag::Release(field);
    EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{{heal, true}}));
    EXPECT_EQ(casts, 1);
    EXPECT_FALSE(slow->Slow());
    EXPECT_GT(player->HPFraction(), 0.5f) << "the heal's effects go straight on the base";
    EXPECT_GT(heal->BattleSkill()->Cooldown(), 0);
    EXPECT_TRUE(heal->IsReturning()) << "the slot closes sideways";
    EXPECT_EQ(cardsUsed, 0);
    Seconds(SkillCardItem::ReturnSeconds + 0.02);
    EXPECT_EQ(cardsUsed, 1);
    EXPECT_EQ(sceneCards->CardsCount(), 0);
    Frame(60);
    EXPECT_NEAR(TimeManager::TimeScale(), scale, 1e-3) << "and comes back after the release";
}

TEST_F(CardAim, ATowerCardCastsOnTheTowerOfTheLaneUnderTheFinger)
{
    SkillCardItem* rage = Deal(RageTower);
    ASSERT_NE(rage, nullptr);
    BattleCore::LaneController* lane = LaneAt(2);
    BattleCore::BattleMonster* tower = lane->tower->unit->Brain();
    BattleCore::BattleMonster* other = LaneAt(1)->tower->unit->Brain();
    const float speed = tower->AttackSpeed();
    const float otherSpeed = other->AttackSpeed();

    Drag::PickAndDrag(*rage, Drag::LanePoint(2, 0.3f));
    EXPECT_EQ(SkillCardItem::CurrentLane(), lane);
    Drag::Release(Drag::LanePoint(2, 0.3f));
    EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{{rage, true}}));
    EXPECT_EQ(casts, 1);
    Frame();
    EXPECT_GT(tower->AttackSpeed(), speed);
    EXPECT_FLOAT_EQ(other->AttackSpeed(), otherSpeed);
}

TEST_F(CardAim, AGroundPointCardIsAimedAboveTheFingerAndOtherKindsAtIt)
{
    Ravik::SettingsManager::SetSkillTargetOffsetY(0.1f);
    ASSERT_EQ(Engine::PlatformInfo::ScreenHeight(), 1920);
    const Engine::Vector2 finger = Drag::FieldPoint(Engine::Vector3(2, 0, -4));
    for (const char* id : {FrostGroundPoint, HealSelf})
    {
        SkillCardItem* card = Deal(id);
        ASSERT_NE(card, nullptr);
        const float lift = id == FrostGroundPoint ? 192.0f : 0.0f;
        Drag::PickAndDrag(*card, finger);
        SCOPED_TRACE(id);
        ExpectAt(Drag::WorldPoint(SkillCardItem::CurrentHitPoint()), finger + Engine::Vector2(0, lift));
        ExpectAt(CardAt(*card), finger + Engine::Vector2(0, lift));
        Drag::Release(Drag::WorldPoint(Engine::Vector3(0, 0, -10)));
    }
    EXPECT_EQ(casts, 0);
}

TEST_F(CardAim, AReleaseWithNothingToCastOnCancelsAndTheCardStaysInPlay)
{
    // An aim surface of the lanes' layer outside every lane.
    Engine::Object* stray = runtime->CreateObject("StrayLaneSurface");
    stray->SetLayer(Engine::Layers::NameToLayer("LaneSkillTargeting"));
    stray->SetPosition(Engine::Vector3(0, 0, -6));
    stray->AddComponent<Engine::Collider>()->SetLocalBounds({Engine::Vector3(), Engine::Vector3(10, 0.1f, 1)});
    const struct
    {
        const char* name;
        const char* skill;
        Engine::Vector2 at;
    } releasesOver[] = {
        {"off the field", HealSelf, Drag::WorldPoint(Engine::Vector3(0, 0, -10))},
        {"a cast-blocking area", HealSelf, Drag::WorldPoint(Engine::Vector3(0, 0, 29))},
        {"a surface on no lane", RageTower, Drag::WorldPoint(Engine::Vector3(0, 0, -6))},
        {"the field with a monster card", FireballMonster, Drag::FieldPoint()},
    };
    for (const auto& release : releasesOver)
    {
        SCOPED_TRACE(release.name);
        SkillCardItem* card = Deal(release.skill);
        ASSERT_NE(card, nullptr);
        releases.clear();
        Drag::PickAndDrag(*card, release.at);
        EXPECT_EQ(Player()->PickedSkill(), card->BattleSkill());
        Drag::Release(release.at);
        EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{{card, false}}));
        EXPECT_EQ(Player()->PickedSkill(), nullptr) << "the skill is un-picked";
        EXPECT_FALSE(card->IsCastBlocked());
        EXPECT_FALSE(slow->Slow());
        Drag::Step(15);
        ExpectInSlot(*card);
        EXPECT_FLOAT_EQ(Alpha(*card), 1);
    }
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(cardsUsed, 0);
    EXPECT_EQ(sceneCards->CardsCount(), 4);
}

TEST_F(CardAim, APickTheBrainRefusesIsLoggedAndItsReleaseOverATargetReturnsTheCard)
{
    SkillCardItem* first = Deal(HealSelf);
    SkillCardItem* second = Deal(HealSelf);
    ASSERT_NE(second, nullptr);
    Drag::DragCard(*first, Drag::FieldPoint());
    ASSERT_EQ(casts, 1);
    // The heal cools down: the second card is refused its pick.
    log.Clear();
    Drag::PickAndDrag(*second, Drag::FieldPoint());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Unable to select skill[" + std::string(HealSelf) + "]!"));
    EXPECT_TRUE(second->IsTargeting()) << "the aim goes on";
    EXPECT_TRUE(slow->Slow());
    Drag::Release(Drag::FieldPoint());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Skill[" + std::string(HealSelf) + "] is not picked!"));
    EXPECT_EQ(releases.back(), std::make_pair(second, false));
    EXPECT_EQ(casts, 1);
    Drag::Step(15);
    EXPECT_FALSE(second->IsReturning());
    EXPECT_EQ(second->RootCard()->AnchoredPosition(), Engine::Vector2());
}

TEST_F(SlowTime, HoldingACardEasesTheScaleDownAndTheReleaseEasesItBackToTheRunningSpeed)
{
    ASSERT_NE(slow, nullptr) << "the battle scene holds the controller";
    EXPECT_EQ(Battle()->slowTimeController.Get(), slow);
    EXPECT_TRUE(slow->Enabled()) << "on while the battle runs";
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax()) << "the battle runs at its speed";
    // A running speed of 1, reached at once by a frame of 1/8 s.
    TimeManager::SetTimeScaleMax(1);
    runtime->Step(1.0 / 8);
    ASSERT_FLOAT_EQ(TimeManager::TimeScale(), 1);

    // The sample settings hold the scale at 0.2; 60 frames a second.
    slow->CardPicked();
    const struct
    {
        int frames;
        float scale;
    } steps[] = {{1, 0.8933f}, {4, 0.5912f}, {5, 0.3913f}};
    for (const auto& step : steps)
    {
        Frame(step.frames);
        EXPECT_NEAR(TimeManager::TimeScale(), step.scale, 5e-4);
    }

    // A paused clock keeps its scale whether a card is held or not.
    TimeManager::Pause();
    Frame(5);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0);
    slow->CardReleased();
    Frame(5);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0);
    TimeManager::Unpause();

    // The speed button raised the running speed: the release eases back to it.
    TimeManager::SetTimeScaleMax(2);
    slow->CardPicked();
    runtime->Step(1.0 / 8);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0.2f) << "a frame of 1/8 s reaches the target at once";
    slow->CardReleased();
    Frame(1);
    EXPECT_GT(TimeManager::TimeScale(), 0.2f);
    EXPECT_LT(TimeManager::TimeScale(), 2.0f);
    Frame(120);
    EXPECT_NEAR(TimeManager::TimeScale(), 2, 1e-3);
    TimeManager::ResetToDefultMaxTimeScale();
}

TEST_F(SlowTime, AControllerSwitchedOffByThePauseNeitherEasesNorRecordsPicks)
{
    ASSERT_NE(slow, nullptr);
    Battle()->LevelPause();
    EXPECT_FALSE(slow->Enabled());
    slow->CardPicked();
    EXPECT_FALSE(slow->Slow());
    Battle()->LevelUnpause();
    ASSERT_TRUE(slow->Enabled());
    Frame(30);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax()) << "the pick while off is not held";

    slow->CardPicked();
    Frame(3);
    slow->SetEnabled(false);
    const float held = TimeManager::TimeScale();
    slow->CardReleased();
    Frame(10);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), held) << "off: no easing";
    EXPECT_TRUE(slow->Slow()) << "the release while off is not recorded";
}

TEST_F(TargetingOutline, ActiveOutlinesBlendOnUnscaledTimeAndADeactivationResetsAtOnce)
{
    Engine::Object* object = nullptr;
    for (const auto& handle : SkillTargetingOutlineUI::Actives())
        if (handle) object = handle->GetObject();
    ASSERT_NE(object, nullptr) << "the battle scene holds an active outline";
    auto* outline = object->GetComponent<SkillTargetingOutlineUI>();
    auto* image = object->GetComponent<Engine::Image>();
    ASSERT_TRUE(outline->settings);
    ASSERT_NE(image, nullptr);
    const auto& settings = *outline->settings.Get();
    const float in = settings.curveColorIn.Keys().back().time;
    const float out = settings.curveColorOut.Keys().back().time;

    // Half way to blocked, on unscaled time while the battle is slowed down.
    ASSERT_NE(slow, nullptr);
    slow->CardPicked();
    Frame(30);
    SkillTargetingOutlineUI::SetBlocked(true);
    Frame(int(in * 30));
    EXPECT_NEAR(outline->CurrentFraction(), 0.5f, 0.1f);
    // Back to the default in half the out curve's length.
    SkillTargetingOutlineUI::SetBlocked(false);
    const float from = outline->CurrentFraction();
    const double back = out * from;
    Frame(int(back * 60) - 1);
    EXPECT_GT(outline->CurrentFraction(), 0.0f) << "from " << from << " over " << back << " s";
    Frame(2);
    EXPECT_FLOAT_EQ(outline->CurrentFraction(), 0.0f);
    EXPECT_EQ(image->GetColor(), settings.colorDefault);

    // Fully blocked, then switched off: the default colour at once.
    SkillTargetingOutlineUI::SetBlocked(true);
    Frame(int(in * 60) + 2);
    EXPECT_EQ(image->GetColor(), settings.colorBlocked);
    object->SetActive(false);
    EXPECT_EQ(image->GetColor(), settings.colorDefault);
    EXPECT_FLOAT_EQ(outline->CurrentFraction(), 0.0f);
    // Activated while blocked: it keeps its colour until the state next changes.
    object->SetActive(true);
    Frame(30);
    EXPECT_EQ(image->GetColor(), settings.colorDefault);
    SkillTargetingOutlineUI::SetBlocked(true);
    Frame(int(in * 60) + 2);
    EXPECT_EQ(image->GetColor(), settings.colorBlocked);
    SkillTargetingOutlineUI::SetBlocked(false);
}

} // namespace
