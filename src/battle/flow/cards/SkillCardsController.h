#pragma once
// The player's hand in the battle HUD: a strip of `slotsCount` equal slots
// holding skill cards. The provider tells it which battle skill to place and
// how the card charges; the hand takes the leftmost free slot, a card object
// from its pool (copies of the card template `cardTemplate`), and starts it.
// When a card has left the hand its object goes back to the pool and the
// card's hand position is reported through onCardUsed.
//
// Two orders live side by side: the hand order (position in `cards`, equal to
// the card's position in the provider's pool) and the slot index (the card's
// place on screen). A card entering the hand takes the lowest free slot and
// the last hand position.
//
// It also keeps the cards being burned, by burn id: unique, increasing ids,
// so a burn never replaces another.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "foundation/ui/UIPool.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/ui/RectTransform.h"

namespace BattleCore
{
class BattleSkill;
}

namespace Ravik::Battle
{

class SkillCardItem;
class SkillCardPointer;

class SkillCardsController : public Engine::Component
{
  public:
    static constexpr const char* NoEmptyIndexText = "No empty card index!";
    static constexpr const char* IndexNegativeText = "Place card, index negative!";
    static constexpr const char* NoBurningCardText = "No burning card with id[{0}] was found!";
    static constexpr const char* CardNamePrefix = "Card_";
    // The hand's parts below its object: the slots' strip and the layer above
    // it where flying cards go.
    static constexpr const char* ContentPath = "Content";
    static constexpr const char* OverlayPath = "Overlay";
    static constexpr size_t MaxBurnCandidates = 10;

    SkillCardsController() = default;
    SkillCardsController(const SkillCardsController& other);

    // The card template (a misc template name) the pool copies, from the
    // first card on.
    std::string cardTemplate;
    int32_t slotsCount = 4;
    Engine::Event<int32_t> onCardUsed;
    Engine::Handle<Engine::RectTransform> rtContent;
    Engine::Handle<Engine::RectTransform> cardOverlayParent;
    // Where the cards fly in from: the provider's pool display.
    Engine::Handle<Engine::RectTransform> rtransPool;
    Engine::Handle<Kelvo::UI::UIPool> pool;
    // The battle HUD's pointer catcher for tap-to-cast, found in the scene
    // when the first card is placed.
    Engine::Handle<SkillCardPointer> cardPointer;

    int32_t SlotsCount() const { return slotsCount; }
    int32_t CardsCount() const { return static_cast<int32_t>(cards.size()); }
    bool HasFreeSlots() const { return CardsCount() < slotsCount; }
    float SlotWidth() const;
    // The card at a hand position; none outside the hand.
    SkillCardItem* Card(int32_t position) const;

    // Puts a card of that skill into the lowest free slot; with none free,
    // logs NoEmptyIndexText and IndexNegativeText and places nothing.
    void PlaceCard(BattleCore::BattleSkill* skill, float duration, float fraction);
    // The lowest free slot index; -1 (logged) when every slot is taken.
    int32_t FindFirstEmptyCardIndex() const;
    // Takes the card out of the hand and reports its hand position.
    void ReturnCard(SkillCardItem* card);
    void OverrideSlotCount(int32_t count) { slotsCount = count; }
    bool IsSkillOnDeck(const BattleCore::BattleSkill* skill) const;

    // Marks a random hand card that is neither placing nor burning; false,
    // id -1 and a zero point when there is none.
    bool BurnRandomCardStart(int32_t& id, Engine::Vector3& screenPoint);
    // Dissolves the card of that burn; an unknown id is logged.
    void BurnRandomCardComplete(int32_t id);

    void OnCreate() override;

    KELVO_RECORD(SkillCardsController, KELVO_FIELD(cardTemplate), KELVO_FIELD(slotsCount))

  private:
    int32_t FreeSlot() const;
    // The card objects' pool, made from the template at the first card.
    Kelvo::UI::UIPool* CardsPool();

    std::vector<Engine::Handle<SkillCardItem>> cards;
    std::map<int32_t, Engine::Handle<SkillCardItem>> cardsBurning;
    std::array<int32_t, MaxBurnCandidates> cardsReadyToBurn{};
    int32_t nextBurnId = 0;
};

} // namespace Ravik::Battle
