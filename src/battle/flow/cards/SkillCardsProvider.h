#pragma once
// The card dealer of one battle scene. It turns the battle's deck into the
// player's battle skills, draws a card at a fixed interval of battle time and
// keeps every drawn card not yet used in one ordered pool: the first entries
// are the hand's cards in hand order, the others wait behind the hand, shown
// by the pool display (the next card's icon and cost, a "+N" counter, a
// charge fill). When a card leaves the hand the provider refills the hand
// from the pool, or draws at once by a talent's chance.
//
// One per battle scene, reachable through Current while it lives; while it
// does it is the progress's card count (BattleCardProvider). Created disabled:
// nothing runs per frame before Launch. Main thread only; battle time.
//
// The pool display's parts are found below `poolDisplay` (a path below the
// provider's object) by the paths named here; missing parts are left out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/battle/SkillSet.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/math/Curve.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace BattleCore
{
class BattleSkill;
}

namespace Data
{
class Skill;
}

namespace Ravik::Battle
{

class SkillCardsController;

class SkillCardsProvider : public Engine::Component
{
  public:
    static constexpr const char* AlreadyLaunchedText = "SkillCardsProvider.Launch: already launched!";
    static constexpr const char* FailedToPickText = "Failed to pick a skill!";
    static constexpr const char* PoolCountFormat = "+{0}";
    // Picks per draw: the counter is advanced before a pick is looked at, so
    // the last one is never used (63 usable picks).
    static constexpr int32_t PickAttempts = 64;
    // The shortest draw interval, whatever the deck and the player's cooldown
    // reduction: a zero interval would draw every frame.
    static constexpr float MinPlacementDelay = 0.1f;
    // The pool display's parts, below `poolDisplay`.
    static constexpr const char* CooldownPath = "Cooldown";
    static constexpr const char* GlowPath = "Glow";
    static constexpr const char* ForegroundPath = "Foreground";
    static constexpr const char* CountPath = "Foreground/Count";
    static constexpr const char* NextCardPath = "Foreground/Next";
    static constexpr const char* NextCardManaPath = "Foreground/Next/Mana";
    static constexpr const char* NextCardCostPath = "Foreground/Next/Mana/Cost";

    SkillCardsProvider() = default;
    SkillCardsProvider(const SkillCardsProvider& other);
    ~SkillCardsProvider() override;

    static SkillCardsProvider* Current() { return current.Get(); }

    // --- Scene values ---
    // The hand is the first one below this object.
    std::string poolDisplay = "CardsPool";
    int32_t cardsPoolSize = 10;
    float cardPlacementInitialDelay = 0;
    float cardPlacementDelay = 3;
    int32_t cardRepeatedDropDelay = 1;
    float instantCardDropChance = 0;
    int32_t startingCards = 0;
    Engine::Curve curvePop = Engine::Curve::Constant(0, 1, 1);
    Engine::Curve curveFlash = Engine::Curve::Constant(0, 1, 0);
    float durationPop = 0.3f;

    // --- Parts (found at creation) ---
    Engine::Handle<SkillCardsController> controller;
    Engine::Handle<Engine::RectTransform> cardsPoolRect;
    Engine::Handle<Engine::Canvas> cardsPoolCanvas;
    Engine::Handle<Engine::Image> cardsPoolCooldown;
    Engine::Handle<Engine::CanvasGroup> cardsGlowGroup;
    Engine::Handle<Engine::Canvas> cardsPoolCanvasForeground;
    Engine::Handle<Engine::TextLabel> cardsPoolCountLabel;
    Engine::Handle<Engine::Image> iconNextCard;
    Engine::Handle<Engine::Image> iconNextCardMana;
    Engine::Handle<Engine::TextLabel> labelNextCardManaCost;

    SkillCardsController* Controller() const;
    // Cards in the hand and waiting.
    int32_t CardsAvailable() const { return static_cast<int32_t>(cardsPool.size()); }
    // Cards drawn in this battle, the starting ones included.
    int32_t CardsDrawn() const { return static_cast<int32_t>(placedSkillsHistory.size()); }
    // The draw interval, after the player's cooldown reduction.
    float CardPlacementDelay() const;
    const std::vector<BattleCore::BattleSkill*>& CardsPool() const { return cardsPool; }
    const std::vector<BattleCore::BattleSkill*>& PlacedSkillsHistory() const { return placedSkillsHistory; }
    const std::vector<std::string>& DropHistory() const { return dropHistory; }
    double TimeToNextCard() const { return timeToNextCard; }
    bool IsLooping() const { return looping; }
    // The counter value last shown (-1: none).
    int32_t LastPoolCardCount() const { return lastPoolCardCount; }

    // Installs the deck (once, before Launch): its draw settings and the
    // player's battle skill of every used item.
    void SetSkills(std::shared_ptr<Data::SkillSet> skillSet);
    void AddStartingCards(int32_t count) { startingCards += count; }
    // Starts dealing: the initial delay, the starting cards, the draw loop.
    // A second Launch logs AlreadyLaunchedText.
    void Launch();
    // Pool entries into free hand slots, ready.
    void FillSlots();
    // A card left the hand at that hand position (the hand's onCardUsed).
    void OnCardUsed(int32_t index);
    void PlaceCard();
    void PlaceCard_PickRandom(float duration, float fraction);
    void PlaceCard_MoveIntoSlot(BattleCore::BattleSkill* skill, float delay, float fraction);
    void RefreshPoolNumbers(int32_t count);
    void LoopStart();
    void LoopStop();
    bool IsGoodToPlace(const BattleCore::BattleSkill* skill) const;

    void OnCreate() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

    KELVO_RECORD(SkillCardsProvider, KELVO_FIELD(poolDisplay), KELVO_FIELD(curvePop),
                 KELVO_FIELD(curveFlash), KELVO_FIELD(durationPop))

  private:
    static inline Engine::Handle<SkillCardsProvider> current;

    Engine::Routine coInitialDelay();
    Engine::Routine coLoop();
    void DrawInLoop();
    int32_t IndexOf(const std::string& id) const;
    void ReadTalents();
    void FindParts();
    void SetCanvas(const Engine::Handle<Engine::Canvas>& canvas, bool on);

    std::shared_ptr<Data::SkillSet> skillSet;
    std::vector<std::shared_ptr<const Data::Skill>> usedSkills;
    std::vector<BattleCore::BattleSkill*> battleSkills;
    std::vector<int32_t> skillsDropCount;
    std::vector<std::string> dropHistory;
    std::vector<BattleCore::BattleSkill*> placedSkillsHistory;
    std::vector<BattleCore::BattleSkill*> cardsPool;
    double timeToNextCard = 0;
    int32_t lastPoolCardCount = -1;
    int32_t lastCardsDropCount = 0;
    Engine::TweenHandle ftPop;
    Engine::RoutineHandle coLoopHandle;
    bool looping = false;
    bool drawingInLoop = false;
    Engine::RoutineHandle coInitialHandle;
    Engine::ListenerId usedListener = 0;
};

} // namespace Ravik::Battle
