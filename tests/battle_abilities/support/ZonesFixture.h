#pragma once
// The trap, sweep and zone spells in the sample battle scene: the shapes'
// fixture (its waves held, its towers silent, no hit evaded) with the sample
// zone deck's skills, copied so a test may change their numbers, cast from
// the player's unit or dealt as cards of the scene's hand, and monsters that
// stand or walk where a test puts them.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillSet.h"
#include "platform/physics/Collider.h"

namespace AbilitiesTest
{

struct ZonesFixture : ShapesFixture
{
    using SkillCastProjectile = BattleCore::SkillCastProjectile;
    using BattleMonster = BattleCore::BattleMonster;

    void SetUp() override
    {
        ShapesFixture::SetUp();
        NoEvasion();
    }

    // The sample zone deck.
    std::shared_ptr<Data::SkillSet> ZoneDeck()
    {
        const auto& decks = Configuration()->skills.sampleSkillsets;
        EXPECT_FALSE(decks.empty());
        return decks.empty() ? nullptr : decks[0].Get();
    }
    // A copy of the zone deck's skill whose cast template is "zone_{name}".
    std::shared_ptr<Data::Skill> ZoneSkill(const std::string& name)
    {
        if (auto deck = ZoneDeck())
            for (const auto& item : deck->items)
                if (item.skill && item.skill->rocketCastEffect == "zone_" + name)
                    return std::make_shared<Data::Skill>(*item.skill.Get());
        ADD_FAILURE() << "no zone skill " << name;
        return nullptr;
    }
    // The copy's effects replaced by one small hit, so a goblin outlives it.
    static void SmallHit(Data::Skill& skill)
    {
        Data::Effect hit;
        hit.type = Data::EffectType::Immediate;
        hit.property = Data::PropertyType::HP;
        hit.target = Data::SkillTarget::Hostile;
        hit.source = Data::EffectPowerSource::CasterPowerSkill;
        hit.value = -0.01f;
        skill.effects = {hit};
    }
    template <typename T> T* Cast(BattleSkill* skill, Engine::Vector3 point)
    {
        const size_t before = skill->Rockets().size();
        skill->Cast(point);
        EXPECT_EQ(skill->Rockets().size(), before + 1) << skill->ID() << " launched nothing";
        if (skill->Rockets().size() <= before) return nullptr;
        T* projectile = dynamic_cast<T*>(skill->Rockets().back());
        EXPECT_NE(projectile, nullptr);
        return projectile;
    }
    template <typename T> T* CastOnPlayer(BattleSkill* skill)
    {
        const size_t before = skill->Rockets().size();
        skill->Cast(Player());
        EXPECT_EQ(skill->Rockets().size(), before + 1) << skill->ID() << " launched nothing";
        return skill->Rockets().size() > before ? dynamic_cast<T*>(skill->Rockets().back()) : nullptr;
    }
    static bool Live(const SkillCastProjectile* projectile)
    {
        return projectile && projectile->InProgress() && projectile->GetObject()->ActiveSelf();
    }
    // A goblin walking its lane from the point on, toward the tower.
    BattleUnit* WalkerAt(Engine::Vector3 point)
    {
        BattleUnit* unit = MonsterAt(point);
        unit->SetForceLockPosition(false);
        unit->MoveTo(Engine::Vector3(point.x, point.y, 0));
        return unit;
    }
    // A lasting push-pull resistance on the unit.
    void Resist(BattleUnit* unit, float value)
    {
        auto resist = std::make_shared<Data::Skill>();
        resist->id = "test_resist";
        resist->target = Data::SkillTarget::Hostile;
        Data::Effect row;
        row.type = Data::EffectType::Passive;
        row.property = Data::PropertyType::ResistPushPull_;
        row.target = Data::SkillTarget::Hostile;
        row.value = value;
        resist->effects = {row};
        Skill(resist)->PutOn_NoneCollisionBasedEffects(unit->Brain());
        EXPECT_FLOAT_EQ(unit->Brain()->ResistToPushPull(), value);
    }
    // The skill's card in the scene's hand, once the player can pay for it.
    SkillCardItem* DealSkill(std::shared_ptr<Data::Skill> definition)
    {
        Provider()->SetEnabled(false);
        BattleSkill* skill = Player()->CreateOrReturnBattleSkill(std::move(definition), BattleCore::SkillType::Active);
        sceneCards->PlaceCard(skill, 0, 1);
        SkillCardItem* card = sceneCards->Card(sceneCards->CardsCount() - 1);
        EXPECT_TRUE(FrameUntil([card] { return card->AcceptsTouches(); }));
        return card;
    }
    // How far beyond a trigger's edge the unit's body touches it.
    static float Reach(const BattleUnit* unit)
    {
        const auto* body = unit->GetObject()->GetComponentInChildren<Engine::CapsuleCollider>();
        if (!body) return 0;
        const Engine::Vector3 scale = body->GetObject()->LossyScale();
        return body->Radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    }
    static bool Affected(const BattleUnit* unit, const BattleSkill* skill)
    {
        return unit->Brain() && unit->Brain()->IsAffectedBySkill(skill->ID());
    }
};

} // namespace AbilitiesTest
