#pragma once
// Plays the player's cards as a finger does, for the battle tests of the
// flow and of the abilities: screen points of a hand card (through its
// canvas's camera) and of battlefield points (through the battlefield
// camera), and pointer gestures injected into the battle scene with frames
// of 1/60 s stepped between them, the worker threads idle, as the fixtures
// step theirs.
//
//   SkillCardItem* card = CardDrag::ReadyCard(*hand, skillId);
//   CardDrag::DragCard(*card, CardDrag::LanePoint(1));   // press, drag, release
//   CardDrag::TapCast(*card, CardDrag::FieldPoint());     // tap, then touch and lift

#include <string>

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/flow/cards/SkillCardsController.h"
#include "battle/lanes/BattleScene.h"
#include "platform/WorkerPool.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace FlowTest::CardDrag
{

using Ravik::Battle::SkillCardItem;

inline void Step(int frames = 1)
{
    for (int i = 0; i < frames; ++i)
    {
        Engine::WorkerPool::Shared().WaitIdle();
        Engine::Runtime::Current()->Step(1.0 / 60);
    }
    Engine::WorkerPool::Shared().WaitIdle();
}

// The first card of the hand that takes touches (placed, affordable), of
// that skill when one is named; none without one.
inline SkillCardItem* ReadyCard(const Ravik::Battle::SkillCardsController& hand, const std::string& skillId = {})
{
    for (int32_t i = 0; i < hand.CardsCount(); ++i)
        if (SkillCardItem* card = hand.Card(i);
            card && card->AcceptsTouches() && !card->IsReturning() && (skillId.empty() || card->SkillID() == skillId))
            return card;
    return nullptr;
}

// The centre of the card's slot on the screen.
inline Engine::Vector2 CardPoint(const SkillCardItem& card)
{
    const Engine::RectTransform* slot = card.Root();
    Engine::Vector3 corners[4];
    slot->GetWorldCorners(corners);
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    const Engine::Canvas* canvas = slot->GetObject()->GetComponentInParent<Engine::Canvas>();
    const Engine::Camera* camera = canvas ? canvas->RootCanvas()->WorldCamera() : nullptr;
    if (!camera) return Engine::Vector2(centre.x, centre.y);
    const Engine::Vector3 screen = camera->WorldToScreenPoint(centre);
    return Engine::Vector2(screen.x, screen.y);
}

// A battlefield point on the screen.
inline Engine::Vector2 WorldPoint(Engine::Vector3 world)
{
    const Engine::Vector3 screen = Ravik::Battle::BattleCamera3D::Camera()->WorldToScreenPoint(world);
    return Engine::Vector2(screen.x, screen.y);
}

// A point on the ground of a lane (0 to 3, the scene's order), `along` of
// the way from its tower (0) to its start (1).
inline Engine::Vector2 LanePoint(size_t lane, float along = 0.5f)
{
    const Engine::Bounds box = BattleCore::LevelController::Current()->lanes.at(lane)->Bounds();
    const float z = box.Min().z + (box.Max().z - box.Min().z) * along;
    return WorldPoint(Engine::Vector3(box.center.x, 0, z));
}

// The battlefield's centre on the ground, or a point `offset` from it.
inline Engine::Vector2 FieldPoint(Engine::Vector3 offset = {})
{
    Engine::Vector3 centre = BattleCore::LevelController::Current()->Bounds().center;
    centre.y = 0;
    return WorldPoint(centre + offset);
}

// Presses the card and drags it to `to` in `moves` steps, a frame after each.
inline void PickAndDrag(const SkillCardItem& card, Engine::Vector2 to, int moves = 6)
{
    const Engine::Vector2 from = CardPoint(card);
    Engine::PointerInput::Press(from);
    Step();
    for (int i = 1; i <= moves; ++i)
    {
        Engine::PointerInput::Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
        Step();
    }
}

// Lifts the finger where it is.
inline void Release(Engine::Vector2 at)
{
    Engine::PointerInput::Release(at);
    Step();
}

// A whole drag: press on the card, drag to `to`, release there.
inline void DragCard(const SkillCardItem& card, Engine::Vector2 to, int moves = 6)
{
    PickAndDrag(card, to, moves);
    Release(to);
}

// A tap on the card: it becomes the selected card (a second tap cancels).
inline void TapCard(const SkillCardItem& card)
{
    Engine::PointerInput::Tap(CardPoint(card));
    Step();
}

// Tap-to-cast: a tap on the card, then a touch on the battlefield at `to`
// and its lift; the cast follows one physics step later.
inline void TapCast(const SkillCardItem& card, Engine::Vector2 to)
{
    TapCard(card);
    Engine::PointerInput::Press(to);
    Step();
    Engine::PointerInput::Release(to);
    Step(2);
}

} // namespace FlowTest::CardDrag
