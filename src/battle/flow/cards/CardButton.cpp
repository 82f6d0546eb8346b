/*
 * Runs a card button's gesture from press to cast. A press fixes the layers to aim at, drags move
 * the pointer, and each frame while targeting casts a ray from the battlefield camera through it.
 * Release aims once more, picks the skill on the player's brain and then casts it through the
 * player's unit at the ground point or tower that was hit. The battle skill is created on demand
 * and kept, since the player may not exist yet at the first frame.
 */
#include "battle/flow/cards/CardButton.h"

#include "battle/flow/cameras/BattleCameras.h"
#include "battle/flow/cards/CardTargets.h"
#include "battle/flow/cards/SkillCardItem.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/unit/BattleUnit.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"

namespace Ravik::Battle
{

using CardTargets::PlayerBrain;
using CardTargets::PlayerUnit;

void CardButton::OnCreate()
{
    icon = GetObject()->GetComponent<Engine::Image>();
}

void CardButton::OnFirstFrame()
{
    // May yield nothing this early; OnRelease asks again.
    EnsureSkill();
    Engine::Image* image = icon.Get();
    if (!image) return;
    std::shared_ptr<const Engine::Sprite> sprite;
    if (skill && !skill->iconSprite.guid.empty())
    {
        Kelvo::AssetSystem::SpriteRef ref = skill->iconSprite;
        if (const std::shared_ptr<Kelvo::AssetSystem::Sprite> asset = ref.Asset())
            sprite = std::make_shared<Engine::Sprite>(Engine::Sprite{asset->Name(), 0, 0});
    }
    // Without a skill, an icon or its asset the sprite is null, and that is set as well.
    image->SetSprite(sprite);
}

BattleCore::BattleSkill* CardButton::EnsureSkill()
{
    if (!battleSkill && skill)
        if (BattleCore::BattleMonster* brain = PlayerBrain())
            battleSkill = brain->CreateOrReturnBattleSkill(skill.Get(), BattleCore::SkillType::Active);
    return battleSkill.Get();
}

void CardButton::OnPress(Engine::PointerEventData& data)
{
    targeting = true;
    // Without a skill the mask holds no layers.
    targetingLayer = skill ? SkillCardItem::AimMask(skill->targetingRavik) : 0;
    hitGO = nullptr;
    pointer = data.position;
}

void CardButton::OnFrame()
{
    if (targeting) Aim();
}

void CardButton::Aim()
{
    const Engine::Camera* field = BattleCamera3D::Camera();
    Engine::PhysicsHit hit;
    if (!field ||
        !Engine::Physics::Raycast(field->ScreenPointToRay(pointer), hit, SkillCardItem::AimDistance, targetingLayer))
    {
        // A miss drops the earlier target, so a finger lifted off the field casts nothing.
        // hitPoint keeps its old value and counts only while hitGO is set.
        hitGO = nullptr;
        return;
    }
    hitGO = hit.object;
    hitPoint = hit.point;
}

void CardButton::OnRelease(Engine::PointerEventData& data)
{
    // A release without a press that began targeting is ignored.
    if (!targeting) return;
    targeting = false;
    // Where the finger is lifted counts, even between two frames' aims.
    pointer = data.position;
    Aim();
    Engine::Object* target = hitGO.Get();
    if (!target) return;
    Engine::Log::Message(Engine::Format(ObjectSelectedText, target->Name()));
    BattleCore::BattleSkill* cast = EnsureSkill();
    BattleCore::BattleUnit* unit = PlayerUnit();
    BattleCore::BattleMonster* brain = PlayerBrain();
    // The pick comes before the cast and can be refused. Once it succeeds, each branch below
    // either casts or takes the pick back.
    if (!cast || !brain || !brain->PickSkill(cast))
    {
        Engine::Log::Error(Engine::Format(CouldNotPickText, skill ? skill->id : std::string()));
        return;
    }
    switch (skill->targetingRavik)
    {
    case ::SkillTargetingRavik::Self:
    case ::SkillTargetingRavik::GroundPoint: unit->CastSkill(cast, hitPoint, false); break;
    case ::SkillTargetingRavik::Tower:
        // The ray hits some object of the lane, which is first resolved to its tower; without one
        // the pick is undone.
        if (BattleCore::BattleUnit* tower = CardTargets::TowerUnitOf(target))
            unit->CastSkill(cast, tower, false);
        else
            brain->UnPickSkill();
        break;
    default: brain->UnPickSkill(); break;
    }
}

} // namespace Ravik::Battle
