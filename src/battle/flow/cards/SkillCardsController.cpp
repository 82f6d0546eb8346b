/*
 * Keeps the hand as a list of card handles: a card's position shifts down when an earlier card
 * leaves, while its slot index stays fixed. PlaceCard picks a slot, pulls an object from the pool
 * built on first use, passes it the shared parts, then initializes and starts it. ReturnCard
 * reverses this and reports the position the card had. A burn takes two calls: the start marks a
 * card and issues an id, and the completion uses that id up.
 */
#include "battle/flow/cards/SkillCardsController.h"

#include <algorithm>

#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/SkillCardPointer.h"
#include "battle/model/BattleSkill.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace Ravik::Battle
{

// A copy is a new scene's hand: its values; its parts are found anew.
SkillCardsController::SkillCardsController(const SkillCardsController& other)
    : Component(other), cardTemplate(other.cardTemplate), slotsCount(other.slotsCount)
{
}

void SkillCardsController::OnCreate()
{
    Engine::Object* own = GetObject();
    if (own->IsTemplate()) return;
    // Parts that are already set are kept. The strip is settled first, falling back to the hand's
    // own object, because the overlay falls back to the strip.
    if (!rtContent)
        if (Engine::Object* content = own->Find(ContentPath)) rtContent = Engine::RectTransform::Of(content);
    if (!rtContent) rtContent = Engine::RectTransform::Of(own);
    if (!cardOverlayParent)
        if (Engine::Object* overlay = own->Find(OverlayPath)) cardOverlayParent = Engine::RectTransform::Of(overlay);
    if (!cardOverlayParent) cardOverlayParent = rtContent;
}

Kelvo::UI::UIPool* SkillCardsController::CardsPool()
{
    // An existing pool is reused; without a template name there is none, and PlaceCard then places
    // nothing.
    if (pool || cardTemplate.empty()) return pool.Get();
    Engine::Object* own = GetObject();
    Engine::Object* sample = Kelvo::ResourceManager::Instantiate(cardTemplate, Kelvo::ResourceType::MiscTemplate);
    Engine::RectTransform* row = sample ? Engine::RectTransform::Of(sample) : nullptr;
    if (!row) return nullptr;
    // The template's copy stays parked below the hand, switched off, and is
    // never handed out: cards are copies of it, never of a card in flight.
    sample->SetParent(own, false);
    sample->SetActive(false);
    Kelvo::UI::UIPool* cardsPool = own->AddComponent<Kelvo::UI::UIPool>();
    cardsPool->pool_on = Engine::RectTransform::Of(own);
    cardsPool->useSample = false;
    cardsPool->sample = row;
    pool = cardsPool;
    return cardsPool;
}

float SkillCardsController::SlotWidth() const
{
    const Engine::RectTransform* strip = rtContent.Get();
    // Zero without a strip or with no slots, which also avoids dividing by zero.
    return strip && slotsCount > 0 ? strip->Width() / static_cast<float>(slotsCount) : 0;
}

SkillCardItem* SkillCardsController::Card(int32_t position) const
{
    return position >= 0 && position < CardsCount() ? cards[size_t(position)].Get() : nullptr;
}

int32_t SkillCardsController::FreeSlot() const
{
    // Tries slots from the left and takes the first that no live card holds: with 0, 2 and 3 taken
    // it gives 1, although the new card goes to the end of the list.
    for (int32_t slot = 0; slot < slotsCount; ++slot)
        if (std::none_of(cards.begin(), cards.end(), [slot](const Engine::Handle<SkillCardItem>& card)
                         { return card && card->Index() == slot; }))
            return slot;
    return -1;
}

int32_t SkillCardsController::FindFirstEmptyCardIndex() const
{
    const int32_t slot = FreeSlot();
    if (slot < 0) Engine::Log::Error(NoEmptyIndexText);
    return slot;
}

void SkillCardsController::PlaceCard(BattleCore::BattleSkill* skill, float duration, float fraction)
{
    // The slot first: a card object taken for a full hand would stay out of
    // both the hand and the pool.
    const int32_t slot = FindFirstEmptyCardIndex();
    if (slot < 0)
    {
        Engine::Log::Error(IndexNegativeText);
        return;
    }
    Kelvo::UI::UIPool* cardsPool = CardsPool();
    Engine::RectTransform* strip = rtContent.Get();
    Engine::RectTransform* row = cardsPool ? cardsPool->Pull(strip) : nullptr;
    SkillCardItem* card = row ? row->GetObject()->GetComponent<SkillCardItem>() : nullptr;
    if (!card)
    {
        // A pulled object without a card component goes straight back to the pool, and the hand
        // stays unchanged.
        if (row) cardsPool->Push(row);
        return;
    }
    Engine::Object* object = card->GetObject();
    object->SetName(CardNamePrefix + std::to_string(slot));
    // ReturnCard switches objects off, so a reused one must be on again before its placement
    // starts.
    object->SetActive(true);
    card->controller = this;
    card->cardOverlayParent = cardOverlayParent;
    // Searched only while the handle is empty, so a catcher that has gone is looked for again at
    // the next card.
    if (!cardPointer)
        if (const Engine::Runtime* runtime = Engine::Runtime::Current())
            cardPointer = runtime->FindComponentOfType<SkillCardPointer>();
    card->cardPointer = cardPointer;
    card->rtransPool = rtransPool;
    if (Engine::RectTransform* root = card->Root())
    {
        // Anchors and pivot at the lower left make the position an offset from the strip's corner:
        // in a strip 800 wide with 4 slots, slot 2 starts at 400.
        root->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(0, 0));
        root->SetPivot(Engine::Vector2(0, 0));
        root->SetAnchoredPosition(Engine::Vector2(SlotWidth() * static_cast<float>(slot), 0));
    }
    card->Initialize(skill, slot, SlotWidth(), strip ? strip->Height() : 0);
    // The card joins the hand before it starts, so code reached from PlaceWith already finds it
    // there and its slot taken.
    cards.emplace_back(card);
    card->PlaceWith(duration, fraction);
}

void SkillCardsController::ReturnCard(SkillCardItem* card)
{
    auto it = std::find_if(cards.begin(), cards.end(),
                           [card](const Engine::Handle<SkillCardItem>& held) { return held.Get() == card; });
    // A card that is not in the hand is ignored, so a repeated return neither pushes it twice nor
    // raises the event again.
    if (it == cards.end()) return;
    // Taken before the erase, which moves later cards down: when position 1 leaves, the card at 2
    // becomes 1, and 1 is reported.
    const int32_t position = static_cast<int32_t>(it - cards.begin());
    cards.erase(it);
    if (Kelvo::UI::UIPool* cardsPool = pool.Get())
        if (Engine::RectTransform* row = card->Root()) cardsPool->Push(row);
    // Parked cards are switched off: their routines and tweens end with that.
    card->GetObject()->SetActive(false);
    // Raised last, once the hand and pool are up to date; a listener that places a card at once
    // may get this same object, and switching it off afterwards would stop it.
    onCardUsed.Raise(position);
}

bool SkillCardsController::IsSkillOnDeck(const BattleCore::BattleSkill* skill) const
{
    return std::any_of(cards.begin(), cards.end(), [skill](const Engine::Handle<SkillCardItem>& card)
                       { return card && card->BattleSkill() == skill; });
}

bool SkillCardsController::BurnRandomCardStart(int32_t& id, Engine::Vector3& screenPoint)
{
    size_t count = 0;
    for (const Engine::Handle<SkillCardItem>& held : cards)
        if (const SkillCardItem* card = held.Get();
            card && !card->IsPlacing() && !card->IsBurning() && count < cardsReadyToBurn.size())
            cardsReadyToBurn[count++] = card->Index();
    if (count == 0)
    {
        id = -1;
        screenPoint = Engine::Vector3();
        return false;
    }
    const int32_t slot = cardsReadyToBurn[size_t(Engine::Random::Range(0, static_cast<int32_t>(count)))];
    // Slots are unique within the hand and nothing has changed since the collection, so the search
    // finds the card.
    auto it = std::find_if(cards.begin(), cards.end(),
                           [slot](const Engine::Handle<SkillCardItem>& card) { return card && card->Index() == slot; });
    SkillCardItem* card = it->Get();
    screenPoint = card->BurnCardStart();
    id = nextBurnId++;
    cardsBurning[id] = card;
    return true;
}

void SkillCardsController::BurnRandomCardComplete(int32_t id)
{
    auto it = cardsBurning.find(id);
    if (it == cardsBurning.end())
    {
        Engine::Log::Error(Engine::Format(NoBurningCardText, id));
        return;
    }
    Engine::Handle<SkillCardItem> card = it->second;
    // The id is used up even if the card's object has gone meanwhile, so completing it a second
    // time logs the error.
    cardsBurning.erase(it);
    if (card) card->BurnCardComplete();
}

} // namespace Ravik::Battle
