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
#include "battle/flow/cards/CardButton.h"
#include "battle/flow/cards/SkillTargetingOutlineUI.h"
#include "battle/flow/cards/SlowTimeController.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle_flow/support/CardDrag.h"
#include "battle_flow/support/CardsFixture.h"
#include "foundation/services/SettingsManager.h"
#include "platform/Layers.h"
#include "platform/animation/Animator.h"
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
constexpr const char* Fireball = "3324be8b-caa3-4766-818a-752d884799bb";

struct CardAimFixture : FlowTest::CardsFixture
{
    void SetUp() override
    {
        CardsFixture::SetUp();
        // The deck the hub fills for a new player, the tower card in its
        // first slot: the new player plays it and the heal.
        Ravik::Progress::Skills::AutoFillDecks();
        const int32_t deck = Ravik::Progress::Skills::DeckIndex();
        ASSERT_TRUE(Ravik::Progress::Skills::SetSkillIdInDeckSlot(deck, 0, "skill_tower_rage"));
        EnterFirst();
        slow = runtime->FindComponentOfType<SlowTimeController>();
    }
    SlowTimeController* slow = nullptr;
};

using TargetingOutline = CardAimFixture;

// The scene's own hand, its provider switched off: the test deals the cards.
// Every release, cast count and used card is recorded.
struct CardAim : CardAimFixture
{
    void SetUp() override
    {
        CardAimFixture::SetUp();
        if (HasFatalFailure()) return;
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
    SkillCardItem* Deal(const char* id) { return Deal(DeckSkill(id)); }
    SkillCardItem* Deal(const std::shared_ptr<Data::Skill>& definition)
    {
        if (Provider()->Enabled()) Provider()->SetEnabled(false);
        BattleCore::BattleSkill* skill = Player()->CreateOrReturnBattleSkill(definition, BattleCore::SkillType::Active);
        sceneCards->PlaceCard(skill, 0, 1);
        SkillCardItem* card = sceneCards->Card(sceneCards->CardsCount() - 1);
        EXPECT_TRUE(FrameUntil([card] { return card->AcceptsTouches(); })) << definition->id;
        return card;
    }
    static BattleCore::LaneController* LaneAt(size_t index)
    {
        return BattleCore::LevelController::Current()->lanes.at(index);
    }
    static float Alpha(const SkillCardItem& card) { return card.cardGroup ? card.cardGroup->Alpha() : -1; }
    static void ExpectAt(Engine::Vector2 point, Engine::Vector2 expected, float pixels = 0.1f)
    {
        EXPECT_NEAR(point.x, expected.x, pixels);
        EXPECT_NEAR(point.y, expected.y, pixels);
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

using SlowTime = CardAim;

TEST_F(SlowTime, HoldingACardEasesTheScaleDownAndTheReleaseEasesItBackToTheRunningSpeed)
{
    ASSERT_NE(slow, nullptr) << "the battle scene holds the controller";
    EXPECT_EQ(Battle()->slowTimeController.Get(), slow);
    EXPECT_TRUE(slow->Enabled()) << "on while the battle runs";
    SkillCardItem* heal = Deal(HealSelf);
    ASSERT_NE(heal, nullptr);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax()) << "the battle runs at its speed";
    // A running speed of 1, reached at once by a frame of 1/8 s.
    TimeManager::SetTimeScaleMax(1);
    runtime->Step(1.0 / 8);
    ASSERT_FLOAT_EQ(TimeManager::TimeScale(), 1);
    const Engine::Vector2 off = Drag::WorldPoint(Engine::Vector3(0, 0, -10));
    const auto letGo = [off]
    {
        Engine::PointerInput::Move(off);
        Engine::PointerInput::Release(off);
    };

    // The finger holds the card; the sample settings hold the scale at 0.2;
    // 60 frames a second.
    Engine::PointerInput::Press(Drag::CardPoint(*heal));
    ASSERT_TRUE(slow->Slow());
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
    letGo();
    EXPECT_FALSE(slow->Slow());
    Frame(5);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0);
    TimeManager::Unpause();

    // The speed button raised the running speed: the release eases back to it.
    TimeManager::SetTimeScaleMax(2);
    Engine::PointerInput::Press(Drag::CardPoint(*heal));
    runtime->Step(1.0 / 8);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), 0.2f) << "a frame of 1/8 s reaches the target at once";
    letGo();
    Frame(1);
    EXPECT_GT(TimeManager::TimeScale(), 0.2f);
    EXPECT_LT(TimeManager::TimeScale(), 2.0f);
    Frame(120);
    EXPECT_NEAR(TimeManager::TimeScale(), 2, 1e-3);
    TimeManager::ResetToDefultMaxTimeScale();
    EXPECT_EQ(casts, 0);
}

TEST_F(SlowTime, AControllerSwitchedOffByThePauseNeitherEasesNorRecordsPicks)
{
    ASSERT_NE(slow, nullptr);
    SkillCardItem* heal = Deal(HealSelf);
    ASSERT_NE(heal, nullptr);
    const Engine::Vector2 off = Drag::WorldPoint(Engine::Vector3(0, 0, -10));
    Battle()->LevelPause();
    EXPECT_FALSE(slow->Enabled());
    Engine::PointerInput::Press(Drag::CardPoint(*heal));
    ASSERT_TRUE(heal->IsTargeting());
    EXPECT_FALSE(slow->Slow());
    Battle()->LevelUnpause();
    ASSERT_TRUE(slow->Enabled());
    Frame(30);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), TimeManager::TimeScaleMax()) << "the pick while off is not held";
    Engine::PointerInput::Move(off);
    Drag::Release(off);
    ASSERT_FALSE(heal->IsTargeting());

    Drag::PickAndDrag(*heal, off);
    slow->SetEnabled(false);
    const float held = TimeManager::TimeScale();
    ASSERT_LT(held, TimeManager::TimeScaleMax());
    Drag::Release(off);
    Frame(10);
    EXPECT_FLOAT_EQ(TimeManager::TimeScale(), held) << "off: no easing";
    EXPECT_TRUE(slow->Slow()) << "the release while off is not recorded";
}

TEST_F(CardAim, ABattlePlaysItsDrawnCardsByDragsAndTaps)
{
    // The battle deals the heal and the tower card from the player's deck.
    SkillCardItem* heal = nullptr;
    SkillCardItem* rage = nullptr;
    ASSERT_TRUE(FrameUntil(
        [&]
        {
            heal = Drag::ReadyCard(*sceneCards, HealSelf);
            rage = Drag::ReadyCard(*sceneCards, RageTower);
            return heal && rage;
        },
        1200));
    BattleCore::BattleMonster* player = Player();
    BattleCore::BattleMonster* tower = LaneAt(1)->tower->unit->Brain();
    player->SetHPFraction(0.5f);
    const float speed = tower->AttackSpeed();
    const float scale = TimeManager::TimeScale();

    // Released off the field, and over the cast-blocking area above a lane.
    Drag::DragCard(*heal, Drag::WorldPoint(Engine::Vector3(0, 0, -10)));
    Drag::PickAndDrag(*rage, Drag::LanePoint(1, 0.95f));
    EXPECT_TRUE(rage->IsCastBlocked());
    Drag::Release(Drag::LanePoint(1, 0.95f));
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(cardsUsed, 0);

    // The heal dragged onto the field: time dips while it is held.
    Drag::PickAndDrag(*heal, Drag::FieldPoint(), 12);
    EXPECT_LT(TimeManager::TimeScale(), scale * 0.8f);
    Drag::Release(Drag::FieldPoint());
    EXPECT_GT(player->HPFraction(), 0.5f);
    // The tower card tapped, then the lane touched.
    Drag::TapCast(*rage, Drag::LanePoint(1, 0.5f));
    Frame();
    EXPECT_GT(tower->AttackSpeed(), speed);

    EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{
                            {heal, false}, {rage, false}, {heal, true}, {rage, true}}));
    EXPECT_EQ(casts, 2);
    Seconds(SkillCardItem::ReturnSeconds + 0.02);
    EXPECT_EQ(cardsUsed, 2);
    Frame(60);
    EXPECT_NEAR(TimeManager::TimeScale(), scale, 1e-3) << "time comes back after the releases";
}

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
    for (const Ravik::Battle::SceneEvent* event : {&heal->onCastStart, &heal->onCastEnd})
        for (const Ravik::Battle::SceneCall& call : event->calls)
            EXPECT_TRUE(Ravik::Battle::SceneCalls::Exists(call)) << call.target << "." << call.method;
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
    // Content can hold no card aimed at a monster (the content tool refuses
    // one), but the aim still has no layer for it: such a release cancels.
    auto monsterAimed = std::make_shared<Data::Skill>(*DeckSkill(Fireball));
    monsterAimed->id += "-monster-aimed";
    monsterAimed->targetingRavik = ::SkillTargetingRavik::Monster;
    const struct
    {
        const char* name;
        std::shared_ptr<Data::Skill> skill;
        Engine::Vector2 at;
    } releasesOver[] = {
        {"off the field", DeckSkill(HealSelf), Drag::WorldPoint(Engine::Vector3(0, 0, -10))},
        {"a cast-blocking area", DeckSkill(HealSelf), Drag::WorldPoint(Engine::Vector3(0, 0, 29))},
        {"a surface on no lane", DeckSkill(RageTower), Drag::WorldPoint(Engine::Vector3(0, 0, -6))},
        {"the field with a monster card", monsterAimed, Drag::FieldPoint()},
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

TEST_F(CardAim, ATapSelectsTheCardASecondTapOrAnotherCardsPressCancelsAndATouchOnTheFieldCasts)
{
    SkillCardItem* heal = Deal(HealSelf);
    SkillCardItem* rage = Deal(RageTower);
    ASSERT_NE(rage, nullptr);
    const auto lift = [](const SkillCardItem& card) { return card.rtIconRoot->AnchoredPosition().y; };

    // A tap selects: picked, held, its icon lifted 20 pixels.
    Drag::TapCard(*heal);
    EXPECT_EQ(SkillCardItem::SelectedCard(), heal);
    EXPECT_TRUE(heal->IsTargeting());
    EXPECT_EQ(Player()->PickedSkill(), heal->BattleSkill());
    EXPECT_TRUE(slow->Slow());
    Drag::Step(15);
    EXPECT_FLOAT_EQ(lift(*heal), heal->selectedUpPixels);
    // A second tap cancels.
    Drag::TapCard(*heal);
    EXPECT_EQ(SkillCardItem::SelectedCard(), nullptr);
    EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{{heal, false}}));
    EXPECT_EQ(Player()->PickedSkill(), nullptr);
    Drag::Step(15);
    EXPECT_FLOAT_EQ(lift(*heal), 0);

    // A press on another card cancels the selected one and starts its own aim.
    Drag::TapCard(*heal);
    releases.clear();
    Engine::PointerInput::Press(Drag::CardPoint(*rage));
    Drag::Step();
    EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{{heal, false}}));
    EXPECT_TRUE(rage->IsTargeting());
    EXPECT_EQ(Player()->PickedSkill(), rage->BattleSkill());
    Drag::Release(Drag::CardPoint(*rage));
    EXPECT_EQ(SkillCardItem::SelectedCard(), rage);

    // Touching the battlefield hides the card at once; the lift casts one
    // physics step later.
    const Engine::Vector2 lane = Drag::LanePoint(1, 0.6f);
    Engine::PointerInput::Press(lane);
    EXPECT_FLOAT_EQ(Alpha(*rage), 0);
    Drag::Step();
    EXPECT_EQ(SkillCardItem::CurrentLane(), LaneAt(1));
    Engine::PointerInput::Release(lane);
    EXPECT_EQ(SkillCardItem::SelectedCard(), nullptr);
    EXPECT_TRUE(rage->IsTargeting()) << "not before the next physics step";
    Drag::Step();
    EXPECT_EQ(releases.back(), std::make_pair(rage, true));
    EXPECT_EQ(casts, 1);
    EXPECT_TRUE(rage->IsReturning());
    EXPECT_FALSE(slow->Slow());
}

TEST_F(CardAim, TheCastBlockingAreaShowsOnTheIndicatorAndEveryOutlineAndClearsOnRelease)
{
    SkillCardItem* heal = Deal(HealSelf);
    ASSERT_NE(heal, nullptr);
    ASSERT_NE(heal->animatorBlocked.Get(), nullptr);
    ASSERT_FALSE(SkillTargetingOutlineUI::Actives().empty());
    SkillTargetingOutlineUI* outline = SkillTargetingOutlineUI::Actives().front().Get();
    const auto shown = [heal] { return heal->animatorBlocked->GetBool(SkillCardItem::BlockedShowParameter); };

    Drag::PickAndDrag(*heal, Drag::WorldPoint(Engine::Vector3(2, 0, 29)));
    EXPECT_TRUE(heal->IsCastBlocked());
    EXPECT_TRUE(shown());
    Drag::Step(30);
    EXPECT_FLOAT_EQ(outline->CurrentFraction(), 1);
    // Back over the open field, and over the area again.
    Engine::PointerInput::Move(Drag::FieldPoint());
    Drag::Step();
    EXPECT_FALSE(heal->IsCastBlocked());
    EXPECT_FALSE(shown());
    Engine::PointerInput::Move(Drag::WorldPoint(Engine::Vector3(-2, 0, 29)));
    Drag::Step();
    EXPECT_TRUE(heal->IsCastBlocked());
    // Released there: a cancel, everything back to normal.
    Drag::Release(Drag::WorldPoint(Engine::Vector3(-2, 0, 29)));
    EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{{heal, false}}));
    EXPECT_FALSE(heal->IsCastBlocked());
    EXPECT_FALSE(shown());
    Drag::Step(60);
    EXPECT_FLOAT_EQ(outline->CurrentFraction(), 0);
}

TEST_F(CardAim, ACardButtonCastsItsSelfSkillAtThePointedGroundPoint)
{
    // A button on the HUD's canvas, right of the hand.
    Engine::Object* hud = sceneCards->GetObject()->GetComponentInParent<Engine::Canvas>()->RootCanvas()->GetObject();
    Engine::RectTransform* rect = Engine::RectTransform::Create("HealButton", Engine::RectTransform::Of(hud));
    rect->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(0, 0));
    rect->SetPivot(Engine::Vector2(0.5f, 0.5f));
    rect->SetAnchoredPosition(Engine::Vector2(980, 100));
    rect->SetSize(Engine::Vector2(100, 100));
    rect->GetObject()->AddComponent<Engine::Image>();
    auto* button = rect->GetObject()->AddComponent<Ravik::Battle::CardButton>();
    button->skill = Data::RecordRef<Data::Skill>(DeckSkill(HealSelf));
    Frame();
    ASSERT_NE(button->Skill(), nullptr) << "the player's battle skill, made at the first frame";
    ASSERT_TRUE(FrameUntil([this] { return Player()->ManaActualFloat() >= 5; }));
    BattleCore::BattleMonster* player = Player();
    player->SetHPFraction(0.5f);
    const auto press = [](Engine::Vector2 at)
    {
        Engine::PointerInput::Press(Engine::Vector2(980, 100));
        Drag::Step();
        Engine::PointerInput::Move(at);
        Drag::Step(3);
        Engine::PointerInput::Release(at);
        Drag::Step();
    };

    const Engine::Vector2 point = Drag::FieldPoint(Engine::Vector3(3, 0, 2));
    press(point);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Message, "CastSkill.objectSelected[SkillTargetingField]"));
    // (the battlefield camera's intro moves it a little per frame)
    ExpectAt(Drag::WorldPoint(player->TargetPoint), point, 2);
    EXPECT_GT(button->Skill()->Cooldown(), 0);
    EXPECT_GT(player->HPFraction(), 0.5f);
    // Cooling down: the pick is refused.
    press(point);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Couldn't pick skill[" + std::string(HealSelf) + "]"));
    // Off the field nothing is selected.
    log.Clear();
    press(Drag::WorldPoint(Engine::Vector3(0, 0, -10)));
    EXPECT_FALSE(button->Targeting());
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(casts, 0) << "a button's cast is no card's";
}

TEST_F(CardAim, ACardBurnedWhileHeldEndsItsAimAsACancel)
{
    SkillCardItem* heal = Deal(HealSelf);
    ASSERT_NE(heal, nullptr);
    Drag::PickAndDrag(*heal, Drag::FieldPoint());
    ASSERT_TRUE(slow->Slow());
    int32_t burn = -1;
    Engine::Vector3 point;
    ASSERT_TRUE(sceneCards->BurnRandomCardStart(burn, point));
    sceneCards->BurnRandomCardComplete(burn);
    // The dissolve runs on battle time, slowed while the card is held.
    ASSERT_TRUE(FrameUntil([this] { return sceneCards->CardsCount() == 0; }, 900));
    EXPECT_EQ(releases, (std::vector<std::pair<SkillCardItem*, bool>>{{heal, false}}));
    EXPECT_EQ(Player()->PickedSkill(), nullptr);
    EXPECT_FALSE(slow->Slow()) << "the held card's slowed time is let go";
    // The finger lifted afterwards finds no card to release.
    Drag::Release(Drag::FieldPoint());
    EXPECT_EQ(casts, 0);
    EXPECT_EQ(releases.size(), 1u);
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
