/*
 * Deals a battle's cards from a deck into one ordered pool whose front entries mirror the hand.
 * OnCreate wires the parts and leaves the component off, SetSkills then installs the deck, and
 * Launch starts a routine that waits, deals the starting cards and enters the draw loop. Every
 * draw passes through PlaceCard_PickRandom, which picks, checks, records and places a card, and
 * which stops the loop once the pool is full. OnCardUsed takes the used card out, moves a waiting
 * card up and restarts a loop that a full pool had stopped. OnFrame mainly turns this state into
 * the pool display.
 */
#include "battle/flow/cards/SkillCardsProvider.h"

#include <algorithm>

#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/PartOf.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/level/PlayController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/battle/Skill.h"
#include "config/battle/Talent.h"
#include "foundation/services/R.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/input/Keyboard.h"
#include "platform/math/Math.h"
#include "progress/BattleCardProvider.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

namespace
{
// The progress's view of the card count: the current provider's, while one is.
class CurrentCardCount : public BattleCardProvider
{
  public:
    int32_t CardsAvailable() const override
    {
        // Looked up on each call, so the adapter holds no pointer to a provider that may be gone.
        const SkillCardsProvider* provider = SkillCardsProvider::Current();
        return provider ? provider->CardsAvailable() : 0;
    }
};
} // namespace

// A copy is a new scene's provider: its values; parts and state are its own.
SkillCardsProvider::SkillCardsProvider(const SkillCardsProvider& other)
    : Component(other), poolDisplay(other.poolDisplay), cardsPoolSize(other.cardsPoolSize),
      cardPlacementInitialDelay(other.cardPlacementInitialDelay), cardPlacementDelay(other.cardPlacementDelay),
      cardRepeatedDropDelay(other.cardRepeatedDropDelay), instantCardDropChance(other.instantCardDropChance),
      startingCards(other.startingCards), curvePop(other.curvePop), curveFlash(other.curveFlash),
      durationPop(other.durationPop)
{
}

// The pop tween's step captures this object, so the tween has to end before the object does.
SkillCardsProvider::~SkillCardsProvider() { ftPop.Kill(); }

SkillCardsController* SkillCardsProvider::Controller() const { return controller.Get(); }

void SkillCardsProvider::FindParts()
{
    Engine::Object* own = GetObject();
    if (!controller) controller = own->GetComponentInChildren<SkillCardsController>(true);
    // An empty path or a missing display leaves the display handles unset; their users test them,
    // so dealing goes on without a display.
    Engine::Object* display = poolDisplay.empty() ? nullptr : own->Find(poolDisplay);
    if (!display) return;
    cardsPoolRect = Engine::RectTransform::Of(display);
    cardsPoolCanvas = display->GetComponent<Engine::Canvas>();
    cardsPoolCooldown = PartOf<Engine::Image>(display, CooldownPath);
    cardsGlowGroup = PartOf<Engine::CanvasGroup>(display, GlowPath);
    cardsPoolCanvasForeground = PartOf<Engine::Canvas>(display, ForegroundPath);
    cardsPoolCountLabel = PartOf<Engine::TextLabel>(display, CountPath);
    iconNextCard = PartOf<Engine::Image>(display, NextCardPath);
    iconNextCardMana = PartOf<Engine::Image>(display, NextCardManaPath);
    labelNextCardManaCost = PartOf<Engine::TextLabel>(display, NextCardCostPath);
}

void SkillCardsProvider::SetCanvas(const Engine::Handle<Engine::Canvas>& canvas, bool on)
{
    if (Engine::Canvas* layer = canvas.Get()) layer->SetEnabled(on);
}

void SkillCardsProvider::OnCreate()
{
    // A template must not become Current or take over the progress's card count, so it leaves
    // before any registration.
    if (GetObject()->IsTemplate()) return;
    current = this;
    BattleCardProvider::SetInstance(std::make_shared<CurrentCardCount>());
    // A new battle's flights are spaced from its own clock.
    SkillCardItem::lastCardMoveFromPoolTime = 0;
    // Has to come before the lines below: the listener, the hand's pool rectangle and the blank
    // starting display use the handles filled here.
    FindParts();
    if (SkillCardsController* cards = controller.Get())
    {
        cards->rtransPool = cardsPoolRect;
        usedListener = cards->onCardUsed.Add([this](int32_t index) { OnCardUsed(index); });
    }
    SetCanvas(cardsPoolCanvas, false);
    SetCanvas(cardsPoolCanvasForeground, false);
    if (Engine::Image* fill = cardsPoolCooldown.Get()) fill->SetFillAmount(0);
    if (Engine::TextLabel* label = cardsPoolCountLabel.Get()) label->SetText("");
    if (Engine::CanvasGroup* glow = cardsGlowGroup.Get()) glow->SetAlpha(0);
    if (PlayController::self()) ReadTalents();
    // Launch reads the enabled flag as "already launched", so creation has to end with the
    // component off.
    SetEnabled(false);
}

// Talent values replace the current ones instead of adding to them, so a starting-cards talent
// would discard an earlier AddStartingCards. If two talents share a target, the later entry wins.
// The starting count loses its fraction: 2.9 gives 2 cards.
void SkillCardsProvider::ReadTalents()
{
    auto configuration = RootSettings::Configuration();
    if (!configuration) return;
    for (const auto& entry : configuration->talents.talents)
    {
        const std::shared_ptr<Data::Talent>& talent = entry.talent.Get();
        if (!talent) continue;
        const int32_t level = Progress::Talents::GetTalentLevel(entry.id);
        if (talent->target == Data::TalentTarget::ChanceInstantCardDropOnCast)
            instantCardDropChance = talent->GetValue(level);
        // The battle tutorial deals its lesson cards in their order itself: a
        // card dealt before them would put its lessons out of order and leave
        // it waiting for a target that never comes. The configuration's own
        // starting cards wait for the tutorial's end in the same way.
        else if (talent->target == Data::TalentTarget::StartingCards &&
                 Progress::Tutorial::IsFinished(TutorialStep::BattleTutorial))
            startingCards = static_cast<int32_t>(talent->GetValue(level));
    }
}

void SkillCardsProvider::OnDestroyed()
{
    if (SkillCardsController* cards = controller.Get()) cards->onCardUsed.Remove(usedListener);
    // Another provider may have become Current since; its registration then has to stay.
    if (current.Get() != this) return;
    current.Reset();
    BattleCardProvider::SetInstance(nullptr);
}

// Either routine may be the one running: coInitialDelay until the starting cards are dealt, coLoop
// after that. Both are ended so that no further draw follows.
void SkillCardsProvider::OnDeactivate()
{
    ftPop.Kill();
    LoopStop();
    StopRoutine(coInitialHandle);
}

// Worked out at each call, so a changed cooldown reduction takes effect in the middle of an
// interval. A delay of 3 with a reduction of 0.25 gives 2.25 seconds; a reduction of 1 gives 0,
// which the minimum raises to 0.1. The minimum also keeps the result above zero where OnCardUsed
// and OnFrame divide by it.
float SkillCardsProvider::CardPlacementDelay() const
{
    float delay = cardPlacementDelay;
    if (const BattleCore::PlayerController* player = BattleCore::PlayerController::Instance())
        if (player->unit)
            if (const BattleCore::BattleMonster* brain = player->unit->Brain())
                delay = cardPlacementDelay * (1 - brain->CooldownReduction());
    return std::max(delay, MinPlacementDelay);
}

// usedSkills, battleSkills and skillsDropCount share one index, so they are cleared and filled
// together. A battle skill that cannot be made is stored as null to keep the positions aligned,
// and IndexOf passes over it. The player's unit has to exist by now: without its brain every entry
// is null and no card can be drawn.
void SkillCardsProvider::SetSkills(std::shared_ptr<Data::SkillSet> deck)
{
    skillSet = std::move(deck);
    usedSkills.clear();
    battleSkills.clear();
    skillsDropCount.clear();
    if (!skillSet) return;
    cardsPoolSize = skillSet->cardsPoolSize;
    cardPlacementInitialDelay = skillSet->cardPlacementInitialDelay;
    cardPlacementDelay = skillSet->cardPlacementDelay;
    cardRepeatedDropDelay = skillSet->cardRepeatedDropDelay;
    const BattleCore::PlayerController* player = BattleCore::PlayerController::Instance();
    BattleCore::BattleMonster* brain = player && player->unit ? player->unit->Brain() : nullptr;
    for (const Data::SkillSet::Item& item : skillSet->items)
    {
        if (!item.used) continue;
        std::shared_ptr<const Data::Skill> skill = item.skill.Get();
        usedSkills.push_back(skill);
        battleSkills.push_back(brain && skill ? brain->CreateOrReturnBattleSkill(skill, BattleCore::SkillType::Active)
                                              : nullptr);
        skillsDropCount.push_back(0);
    }
}

void SkillCardsProvider::Launch()
{
    if (Enabled())
    {
        Engine::Log::Error(AlreadyLaunchedText);
        return;
    }
    SetEnabled(true);
    // Lets the first RefreshPoolNumbers through even when its count is 0.
    lastPoolCardCount = -1;
    coInitialHandle = StartRoutine(coInitialDelay());
}

// The starting cards get no waiting time and a full fraction, so they come in ready, and they obey
// the pool limit like other draws. Their number is read after the wait, so AddStartingCards still
// counts until then. The loop comes last because its first draw is immediate: 2 starting cards are
// followed by a third that has to charge.
Engine::Routine SkillCardsProvider::coInitialDelay()
{
    co_await Engine::WaitSeconds(cardPlacementInitialDelay);
    for (int32_t i = 0; i < startingCards; ++i)
        PlaceCard_PickRandom(0, 1);
    LoopStart();
}

// Keeps at most one loop: a call while looping changes nothing, not even timeToNextCard.
void SkillCardsProvider::LoopStart()
{
    if (looping) return;
    looping = true;
    timeToNextCard = Engine::Time::TimeSinceStart() + CardPlacementDelay();
    coLoopHandle = StartRoutine(coLoop());
}

void SkillCardsProvider::LoopStop()
{
    looping = false;
    // A draw of the loop itself that finds the pool full stops it: the loop
    // then ends by itself, never from inside its own step.
    if (!drawingInLoop && coLoopHandle.IsRunning()) StopRoutine(coLoopHandle);
    coLoopHandle = {};
}

// The flag spans exactly the draws made from inside coLoop, which is how LoopStop tells them from
// a stop requested elsewhere.
void SkillCardsProvider::DrawInLoop()
{
    drawingInLoop = true;
    PlaceCard();
    drawingInLoop = false;
}

// Draws first and waits afterwards, so the interval is the new card's charging time. The
// accumulator restarts from 0: the part of a frame beyond the interval is not carried over.
Engine::Routine SkillCardsProvider::coLoop()
{
    double accumulator = 0;
    DrawInLoop();
    while (looping)
    {
        if (CardPlacementDelay() <= accumulator)
        {
            accumulator = 0;
            DrawInLoop();
            // Ends before the next wait. If the stopped loop slept one more frame, a LoopStart in
            // between would set the flag again and two loops would draw.
            if (!looping) break;
        }
        accumulator += Engine::Time::DeltaTime();
        co_await Engine::EndOfFrame{};
    }
}

// The hand's cards are the first pool entries, so their count is also the index of the first entry
// outside the hand. With 2 cards in 4 slots and 3 in the pool, only entry 2 is placed.
void SkillCardsProvider::FillSlots()
{
    SkillCardsController* cards = controller.Get();
    if (!cards) return;
    for (int32_t i = cards->CardsCount(); i < std::min(cards->SlotsCount(), CardsAvailable()); ++i)
        cards->PlaceCard(cardsPool[size_t(i)], 0, 1);
}

void SkillCardsProvider::PlaceCard() { PlaceCard_PickRandom(CardPlacementDelay(), 0); }

void SkillCardsProvider::PlaceCard_MoveIntoSlot(BattleCore::BattleSkill* skill, float delay, float fraction)
{
    if (SkillCardsController* cards = controller.Get()) cards->PlaceCard(skill, delay, fraction);
}

// Matches by id because the deck picks Data::Skill records while the pool holds battle skills. -1
// covers both an unknown id and a skill without a battle skill.
int32_t SkillCardsProvider::IndexOf(const std::string& id) const
{
    for (size_t i = 0; i < battleSkills.size(); ++i)
        if (battleSkills[i] && battleSkills[i]->ID() == id) return static_cast<int32_t>(i);
    return -1;
}

void SkillCardsProvider::PlaceCard_PickRandom(float duration, float fraction)
{
    SkillCardsController* cards = controller.Get();
    const int32_t slots = cards ? cards->SlotsCount() : 0;
    // A full pool ends the loop until OnCardUsed starts it again. By then every waiting card is
    // charged and counted: 10 cards with 4 slots show +6, where the draw of the tenth showed +5.
    if (CardsAvailable() >= cardsPoolSize)
    {
        RefreshPoolNumbers(CardsAvailable() - slots);
        LoopStop();
        return;
    }
    // A deck without cards (a player who has none in the deck) deals nothing.
    if (!skillSet || battleSkills.empty()) return;
    BattleCore::BattleSkill* card = nullptr;
    int32_t at = -1;
    int32_t attempts = 0;
    while (true)
    {
        bool ignoreValidation = false;
        std::shared_ptr<Data::Skill> pick =
            skillSet->PickRandomSkill(ignoreValidation, static_cast<int32_t>(placedSkillsHistory.size()));
        if (++attempts >= PickAttempts)
        {
            Engine::Log::Error(FailedToPickText);
            return;
        }
        if (!pick) return;
        at = IndexOf(pick->id);
        // Ends this draw without a card; a running loop tries again after its next interval.
        if (at < 0) return;
        card = battleSkills[size_t(at)];
        if (ignoreValidation || IsGoodToPlace(card)) break;
    }
    // Recorded only after the pick is accepted, so a failed draw leaves the limits and histories
    // untouched. placedSkillsHistory runs oldest first, dropHistory newest first.
    cardsPool.push_back(card);
    placedSkillsHistory.push_back(card);
    dropHistory.insert(dropHistory.begin(), card->ID());
    ++skillsDropCount[size_t(at)];
    if (cards && cards->HasFreeSlots()) cards->PlaceCard(card, duration, fraction);
    // The newest card now charges behind the hand, so the interval restarts and the counter leaves
    // that card out. With 4 slots the fifth card gives 5 - 4 - 1 = 0, an empty label, and the
    // sixth gives +1.
    if (CardsAvailable() > slots)
    {
        timeToNextCard = Engine::Time::TimeSinceStart() + CardPlacementDelay();
        SetCanvas(cardsPoolCanvas, true);
        SetCanvas(cardsPoolCanvasForeground, true);
        RefreshPoolNumbers(CardsAvailable() - slots - 1);
    }
}

bool SkillCardsProvider::IsGoodToPlace(const BattleCore::BattleSkill* skill) const
{
    // A repeat delay of 0 accepts the card before the limits below are looked at, as does the
    // first draw of a battle.
    if (cardRepeatedDropDelay == 0 || placedSkillsHistory.empty()) return true;
    const std::string& id = skill->ID();
    const int32_t at = IndexOf(id);
    const int32_t dropLimit = skillSet ? skillSet->GetDropLimit(id) : 0;
    // The drop limit counts draws over the whole battle, the parallel limit further down counts
    // copies now in the hand or waiting. For both, 0 means no limit.
    if (dropLimit > 0 && at >= 0 && skillsDropCount[size_t(at)] >= dropLimit) return false;
    auto used = std::find_if(usedSkills.begin(), usedSkills.end(),
                             [&id](const std::shared_ptr<const Data::Skill>& s) { return s && s->id == id; });
    const int32_t parallelLimit = used != usedSkills.end() ? (*used)->dropParallelLimit : 0;
    if (parallelLimit > 0 && std::count(cardsPool.begin(), cardsPool.end(), skill) >= parallelLimit) return false;
    // Refuses a card found among the last cardRepeatedDropDelay draws. With a delay of 2 and a
    // history of A, B, C, both B and C are refused and A is accepted.
    const size_t recent = std::min(placedSkillsHistory.size(), static_cast<size_t>(std::max(0, cardRepeatedDropDelay)));
    return std::find(placedSkillsHistory.end() - static_cast<std::ptrdiff_t>(recent), placedSkillsHistory.end(),
                     skill) == placedSkillsHistory.end();
}

// A hand position is also a pool index, so the used card is erased directly. The first waiting
// card then sits at s - 1: with 4 slots, the former entry 4 becomes entry 3. When fewer cards than
// slots remain, the pool was not full and no instant draw comes, nothing moves and the slot waits
// for the loop's next draw.
void SkillCardsProvider::OnCardUsed(int32_t index)
{
    if (index < 0 || index >= CardsAvailable()) return;
    cardsPool.erase(cardsPool.begin() + index);
    SkillCardsController* cards = controller.Get();
    const int32_t n = CardsAvailable();
    const int32_t s = cards ? cards->SlotsCount() : 0;
    // The chance is tested against 0 first because a roll of exactly 0 would otherwise pass the
    // comparison.
    const bool instant = instantCardDropChance > 0 && Engine::Random::Value() <= instantCardDropChance;
    if (instant && n < s)
    {
        PlaceCard_PickRandom(0, 1);
        return;
    }
    if (n + 1 == cardsPoolSize || (instant && n >= s))
    {
        // The first waiting card comes in ready. With an instant draw the new
        // card then waits behind the others, so the hand stays the first
        // entries of the pool.
        PlaceCard_MoveIntoSlot(cardsPool[size_t(s - 1)], 0, 0);
        if (instant)
        {
            // Leaves without LoopStart: from a full pool of 10 the use leaves 9 and the draw makes
            // it 10 again, so the loop would have nothing to add.
            PlaceCard_PickRandom(0, 1);
            return;
        }
        // The cards left behind a full pool are all charged, so none is subtracted: 9 cards with 4
        // slots show +5. The restarted loop then draws the replacement.
        RefreshPoolNumbers(n - s);
        LoopStart();
    }
    else if (n == s)
    {
        // The only waiting card was still charging and takes its progress into the hand: 1.2
        // seconds left of 3 give a wait of 1.2 and a fraction of 0.6. Nothing waits after that, so
        // the display goes off.
        const double now = Engine::Time::TimeSinceStart();
        const float left = static_cast<float>(timeToNextCard - now);
        PlaceCard_MoveIntoSlot(cardsPool[size_t(s - 1)], std::max(0.0f, left),
                               1 - Engine::Math::Clamp01(left / CardPlacementDelay()));
        SetCanvas(cardsPoolCanvas, false);
    }
    else if (n > s)
    {
        PlaceCard_MoveIntoSlot(cardsPool[size_t(s - 1)], 0, 0);
        SetCanvas(cardsPoolCanvasForeground, true);
        RefreshPoolNumbers(n - s - 1);
    }
}

// An unchanged count returns early, so the pop plays only for a new number. The old tween is
// killed first, or two would drive the same scale and glow.
void SkillCardsProvider::RefreshPoolNumbers(int32_t count)
{
    if (count == lastPoolCardCount) return;
    lastPoolCardCount = count;
    if (Engine::TextLabel* label = cardsPoolCountLabel.Get())
        label->SetText(count > 0 ? Engine::Format(PoolCountFormat, count) : std::string());
    ftPop.Kill();
    ftPop = Engine::Tween::To(0, 1, durationPop)
                .SetLink(GetObject())
                .OnStep(
                    [this](double value)
                    {
                        const float v = static_cast<float>(value);
                        const float scale = curvePop.Evaluate(v);
                        if (Engine::RectTransform* rect = cardsPoolRect.Get())
                            rect->GetObject()->SetLocalScale(Engine::Vector3(scale, scale, scale));
                        if (Engine::CanvasGroup* glow = cardsGlowGroup.Get()) glow->SetAlpha(curveFlash.Evaluate(v));
                    })
                .OnComplete([this] { ftPop = {}; });
}

void SkillCardsProvider::OnFrame()
{
    // The fill grows as the interval runs out: 0.75 seconds left of 3 give 0.75. Once the time has
    // passed it drops to 0.
    const double now = Engine::Time::TimeSinceStart();
    if (Engine::Canvas* display = cardsPoolCanvas.Get(); display && display->Enabled())
        if (Engine::Image* fill = cardsPoolCooldown.Get())
            fill->SetFillAmount(now <= timeToNextCard
                                    ? 1 - Engine::Math::Clamp01(static_cast<float>(timeToNextCard - now) /
                                                                CardPlacementDelay())
                                    : 0);
    const int32_t drawn = static_cast<int32_t>(placedSkillsHistory.size());
    if (drawn != lastCardsDropCount)
    {
        lastCardsDropCount = drawn;
        const SkillCardsController* cards = controller.Get();
        if (cards && cards->SlotsCount() < cardsPoolSize)
        {
            // With a full pool the waiting cards are the latest ones drawn, so this finds the
            // first of them: 4 slots, a pool of 10 and 10 draws give 4, the fifth card drawn.
            // Fewer than 6 draws give a negative index and leave the badge as it is.
            const int32_t i = cards->SlotsCount() + drawn - cardsPoolSize;
            if (i >= 0 && i < drawn)
            {
                const int32_t cost = placedSkillsHistory[size_t(i)]->cost();
                if (Engine::Image* badge = iconNextCardMana.Get()) badge->GetObject()->SetActive(cost > 0);
                if (Engine::TextLabel* label = labelNextCardManaCost.Get(); label && cost > 0)
                    label->SetText(std::to_string(cost));
            }
        }
    }
    // The developer's burn: started and completed, as a monster's would be.
    if (R::DeveloperSwitchesHonoured() && Engine::Keyboard::WasPressedThisFrame(Engine::Key::K))
        if (SkillCardsController* cards = controller.Get())
        {
            int32_t id = -1;
            Engine::Vector3 point;
            if (cards->BurnRandomCardStart(id, point)) cards->BurnRandomCardComplete(id);
        }
}

} // namespace Ravik::Battle
