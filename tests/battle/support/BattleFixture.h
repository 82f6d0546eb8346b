#pragma once
// The battle tests' world: the battle installed as the host installs it (its
// services and the clock's start-up hook), a started engine runtime with the
// clock, a configuration loaded through the root settings and the asset system,
// a seeded generator, and small builders of definitions, effects and slots.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/BundleFixture.h"
#include "battle/BattleComponents.h"
#include "battle/abilities/AbilityComponents.h"
#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/BattleUtils.h"
#include "battle/services/BattleHooks.h"
#include "config/Configuration.h"
#include "config/Monster.h"
#include "config/RootSettings.h"
#include "config/battle/Effect.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillSlots.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/BuiltinResources.h"

namespace BattleTest
{

using Data::EffectType;
using Data::PropertyType;
using Data::PropertyValueType;

// The colours and speeds the fixture's configuration sets.
inline const char* ConfigurationJson =
    R"({"id":"battle","general":{"timeScaleNormal":1.25,"timeScaleMax":2.5,)"
    R"("effectFutureValueColorPositive":{"r":0,"g":1,"b":0,"a":1},)"
    R"("effectFutureValueColorNegative":{"r":1,"g":0,"b":0,"a":1}}})";
inline constexpr const char* ConfigurationGuid = "7c3e1d0a-2b4f-4a61-9e57-0d8c6b1a2f33";

struct BattleFixture : AssetsTest::BundleFixture
{
    void SetUp() override
    {
        BattleCore::BattleHooks::Install();
        Engine::Random::InitState(7);
        Engine::BuiltinResources::Clear();
        Ravik::RootSettings::Reset();
        BundleFixture::SetUp();
        BattleCore::RegisterComponents();
        // The sample content's visuals and shots are ability classes: the
        // battle's tests register them as the host does.
        Ravik::Battle::Abilities::RegisterComponents();
        auto root = std::make_shared<Ravik::RootSettings>();
        root->configuration.guid = ConfigurationGuid;
        root->configuration.localId = 1;
        root->configuration.isMainAsset = true;
        Engine::BuiltinResources::Register(Ravik::RootSettings::ResourceName, root);
        AddBundle({"configuration",
                   {{"Maelon/Data/Configurations/battle.json", ConfigurationJson, {}, ConfigurationGuid}}});
        log.Clear();
    }
    void TearDown() override
    {
        units.clear();
        BundleFixture::TearDown();
        Ravik::RootSettings::Reset();
        Engine::BuiltinResources::Clear();
        BattleCore::BattleHooks::Uninstall();
        Engine::Random::ResetSource();
    }

    static std::shared_ptr<Data::Monster> Definition(std::initializer_list<std::pair<PropertyType, float>> properties,
                                                     float startMana = 0)
    {
        auto monster = std::make_shared<Data::Monster>();
        monster->id = "unit";
        monster->startMana = startMana;
        for (const auto& [type, value] : properties)
            monster->properties.list.emplace_back(type, value);
        return monster;
    }
    // A skill definition of that id, targeting and target rule with these effect rows.
    static std::shared_ptr<Data::Skill> SkillDef(std::string id, Data::SkillTargeting targeting,
                                                 Data::SkillTarget target, std::vector<Data::Effect> rows = {})
    {
        auto skill = std::make_shared<Data::Skill>();
        skill->id = std::move(id);
        skill->targeting = targeting;
        skill->target = target;
        skill->effects = std::move(rows);
        return skill;
    }
    // The definition with the skill in that slot.
    static std::shared_ptr<Data::Monster> WithSlot(std::shared_ptr<Data::Monster> definition, Data::SkillSlot slot,
                                                   std::shared_ptr<Data::Skill> skill)
    {
        definition->skillsActive.Add(slot, std::move(skill));
        return definition;
    }
    // A headless unit, initialised.
    BattleCore::BattleMonster& Headless(std::shared_ptr<Data::Monster> definition,
                                        Data::TeamMember team = Data::TeamMember::Player)
    {
        auto& unit = *units.emplace_back(std::make_unique<BattleCore::BattleMonster>());
        unit.Initialize(BattleCore::BMInit(std::move(definition), team));
        return unit;
    }
    // A unit embodied by a bare scene object, initialised.
    BattleCore::BattleMonster& Embodied(std::shared_ptr<Data::Monster> definition,
                                        Data::TeamMember team = Data::TeamMember::Monsters)
    {
        auto& unit = *units.emplace_back(std::make_unique<BattleCore::BattleMonster>());
        unit.SetTransform(runtime->CreateObject("unit"));
        unit.Initialize(BattleCore::BMInit(std::move(definition), team));
        return unit;
    }
    static std::shared_ptr<Data::Effect> Row(EffectType type, PropertyType property, float value)
    {
        auto row = std::make_shared<Data::Effect>();
        row->type = type;
        row->property = property;
        row->value = value;
        return row;
    }
    static std::shared_ptr<BattleCore::BattleEffect> Make(std::shared_ptr<Data::Effect> row,
                                                          BattleCore::BattleMonster* caster = nullptr,
                                                          BattleCore::BattleSkill* skill = nullptr)
    {
        return BattleCore::BattleUtils::BattleEffectGenerationForSkill(skill, std::move(row), caster);
    }
    // An enabled slot of a new effect of that row, attached to the unit.
    static std::shared_ptr<BattleCore::BattleEffectSlot> Attach(BattleCore::BattleMonster& unit,
                                                                std::shared_ptr<Data::Effect> row,
                                                                int32_t castId = 0)
    {
        auto slot = std::make_shared<BattleCore::BattleEffectSlot>(&unit, Make(std::move(row)), 0.0f, castId, true);
        unit.AttachPassiveEffect(slot);
        return slot;
    }
    static std::shared_ptr<BattleCore::BattleEffectSlot> Buff(BattleCore::BattleMonster& unit, PropertyType property,
                                                              float value, EffectType type = EffectType::Passive)
    {
        return Attach(unit, Row(type, property, value));
    }

    std::vector<std::unique_ptr<BattleCore::BattleMonster>> units;
};

} // namespace BattleTest
