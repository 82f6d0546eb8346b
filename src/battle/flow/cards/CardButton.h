#pragma once
// A self-contained card button of the battle HUD: press it, point at the
// battlefield and lift the finger to cast its skill there. Unlike a hand card
// it has no mana display, no slot and no tap-to-cast; a Self or GroundPoint
// skill is cast at the pointed ground point, a Tower skill on the tower of
// the pointed lane, other kinds not at all.

#include <memory>

#include "battle/model/BattleSkill.h"
#include "config/RecordRef.h"
#include "config/battle/Skill.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/PointerEvents.h"

namespace Engine
{
class Image;
}

namespace Ravik::Battle
{

class CardButton : public Engine::Component,
                   public Engine::IPressHandler,
                   public Engine::IReleaseHandler,
                   public Engine::IDragStepHandler
{
  public:
    static constexpr const char* ObjectSelectedText = "CastSkill.objectSelected[{0}]";
    static constexpr const char* CouldNotPickText = "Couldn't pick skill[{0}]";

    CardButton() = default;
    CardButton(const CardButton& other) : Component(other), skill(other.skill) {}

    // The button's skill, set on the scene object.
    Data::RecordRef<Data::Skill> skill;

    bool Targeting() const { return targeting; }
    BattleCore::BattleSkill* Skill() const { return battleSkill.Get(); }

    void OnPress(Engine::PointerEventData& data) override;
    // A drag keeps the press on the button: the finger points on.
    void OnDragStep(Engine::PointerEventData& data) override { pointer = data.position; }
    void OnRelease(Engine::PointerEventData& data) override;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(CardButton, KELVO_FIELD(skill))

  private:
    // The player's battle skill of the button, made once the player is there.
    BattleCore::BattleSkill* EnsureSkill();
    void Aim();

    // The skill's icon, on this object.
    Engine::Handle<Engine::Image> icon;
    Engine::Handle<BattleCore::BattleSkill> battleSkill;
    bool targeting = false;
    uint32_t targetingLayer = 0;
    Engine::Vector2 pointer;
    Engine::Handle<Engine::Object> hitGO;
    Engine::Vector3 hitPoint;
};

} // namespace Ravik::Battle
