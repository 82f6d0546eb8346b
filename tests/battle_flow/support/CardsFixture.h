#pragma once
// A quest battle of the sample content with its cards: the first sample level
// entered from the hub, the scene's provider and hand. For decks of its own a
// test builds a second hand as the battle HUD holds one (a provider over a
// hand of four slots 800 wide and a pool display, on the HUD's canvas at its
// bottom left), which takes over as the current provider; the scene's own is
// switched off first.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/flow/cards/SkillCardsProvider.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/FlowFixture.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillSet.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace FlowTest
{

struct CardsFixture : FlowFixture
{
    using SkillCardsProvider = Ravik::Battle::SkillCardsProvider;
    using SkillCardsController = Ravik::Battle::SkillCardsController;
    using SkillCardItem = Ravik::Battle::SkillCardItem;

    static SkillCardsProvider* Provider() { return SkillCardsProvider::Current(); }
    static SkillCardsController* Hand() { return Provider() ? Provider()->Controller() : nullptr; }
    static BattleCore::BattleMonster* Player() { return BattleCore::PlayerController::Instance()->unit->Brain(); }
    // The sample deck's skill of that id.
    std::shared_ptr<Data::Skill> DeckSkill(const std::string& id)
    {
        for (const auto& item : Configuration()->skills.skillset->items)
            if (item.skill && item.skill->id == id) return item.skill.Get();
        return nullptr;
    }
    // A deck of these skills (copies of the sample's, so limits can be set).
    static std::shared_ptr<Data::SkillSet> Deck(const std::vector<std::shared_ptr<Data::Skill>>& skills,
                                                int32_t repeatDelay)
    {
        auto deck = std::make_shared<Data::SkillSet>();
        deck->cardRepeatedDropDelay = repeatDelay;
        for (const auto& skill : skills)
        {
            Data::SkillSet::Item item;
            item.skill = Data::RecordRef<Data::Skill>(skill);
            deck->items.push_back(std::move(item));
        }
        return deck;
    }
    static std::shared_ptr<Data::Skill> Copy(const std::shared_ptr<Data::Skill>& skill, std::string id)
    {
        auto copy = std::make_shared<Data::Skill>(*skill);
        copy->id = std::move(id);
        return copy;
    }
    static Engine::RectTransform* Rect(const std::string& name, Engine::RectTransform* parent)
    {
        Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
        rect->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(1, 1));
        rect->SetSizeDelta(Engine::Vector2());
        return rect;
    }
    // A hand and provider of their own, the deck installed but not launched.
    SkillCardsProvider* OwnHand(std::shared_ptr<Data::SkillSet> deck)
    {
        if (SkillCardsProvider* scene = Provider()) scene->SetEnabled(false);
        // On the HUD's canvas, where touches reach the cards.
        Engine::Canvas* hud = sceneCards ? sceneCards->GetObject()->GetComponentInParent<Engine::Canvas>() : nullptr;
        Engine::RectTransform* root = Engine::RectTransform::Create(
            "OwnCards", hud ? Engine::RectTransform::Of(hud->RootCanvas()->GetObject()) : nullptr);
        root->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(0, 0));
        root->SetPivot(Engine::Vector2(0, 0));
        root->SetAnchoredPosition(Engine::Vector2());
        root->SetSize(Engine::Vector2(1000, 200));
        Engine::RectTransform* hand = Engine::RectTransform::Create("Hand", root);
        hand->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(0, 1));
        hand->SetPivot(Engine::Vector2(0, 0.5f));
        hand->SetSizeDelta(Engine::Vector2(800, 0));
        Rect(SkillCardsController::ContentPath, hand);
        Rect(SkillCardsController::OverlayPath, hand);
        Engine::RectTransform* display = Engine::RectTransform::Create("CardsPool", root);
        display->GetObject()->AddComponent<Engine::Canvas>();
        Engine::RectTransform* foreground = Rect("Foreground", display);
        foreground->GetObject()->AddComponent<Engine::Canvas>();
        Rect("Count", foreground)->GetObject()->AddComponent<Engine::TextLabel>();
        Rect("Cooldown", display)->GetObject()->AddComponent<Engine::Image>();
        auto* cards = hand->GetObject()->AddComponent<SkillCardsController>();
        // The sample's card template, as the scene's hand names it.
        cards->cardTemplate = sceneCards ? sceneCards->cardTemplate : std::string();
        ownHands.emplace_back(root->GetObject());
        auto* provider = root->GetObject()->AddComponent<SkillCardsProvider>();
        provider->SetSkills(std::move(deck));
        return provider;
    }
    void EnterFirst()
    {
        ASSERT_NE(Enter("C01D01L01"), nullptr);
        sceneCards = Hand();
    }
    void TearDown() override
    {
        for (const Engine::Handle<Engine::Object>& root : ownHands)
            if (Engine::Object* object = root.Get()) Engine::Destroy(object);
        ownHands.clear();
        FlowFixture::TearDown();
    }
    // Steps frames of `seconds` until the battle clock has moved that far.
    void Seconds(double seconds, double frame = 1.0 / 60)
    {
        const double end = Engine::Time::TimeSinceStart() + seconds - 1e-9;
        while (Engine::Time::TimeSinceStart() < end)
        {
            Engine::WorkerPool::Shared().WaitIdle();
            runtime->Step(frame);
        }
    }

    // The card leaves the hand as after a cast, its slot closed.
    void Use(SkillCardItem* card)
    {
        card->ReturnCardAfterCast();
        EXPECT_TRUE(FrameUntil([card] { return !card->IsReturning(); }, 60));
    }

    SkillCardsController* sceneCards = nullptr;
    std::vector<Engine::Handle<Engine::Object>> ownHands;
};

} // namespace FlowTest
