#pragma once
// Scene units as the battle makes them: the battle fixture's world with the
// sample unit template from the content folder, a skin with a materials
// handler ("orc") and one without ("bare"), effect visuals, a marker, a spawn
// visual and monster records answered by name, and builders of definitions.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "battle/model/BattleMonster.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/support/BattleFixture.h"
#include "battle/support/SkinTemplates.h"
#include "battle/support/TemplateLoader.h"
#include "battle/unit/BattleUnit.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "platform/engine/Time.h"
#include "support/TestSupport.h"

namespace BattleTest
{

inline std::string ContentText(const std::string& path)
{
    std::ifstream in(RavikTest::SourceDir() / "content" / path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample battle scene, registered under its content path as the game's
// content registers it, then loaded (beside what runs, or alone).
inline Engine::Scene* LoadSampleBattleScene(Engine::Runtime& runtime,
                                            Engine::LoadSceneMode mode = Engine::LoadSceneMode::Additive)
{
    if (!Kelvo::Content::ObjectTreeData::RegisterScene(runtime, "Maelon/Scenes/Battle",
                                                       ContentText("Maelon/Scenes/Battle.scene"),
                                                       "Maelon/Scenes/Battle.scene"))
        return nullptr;
    return runtime.LoadScene("Battle", mode);
}

// A skin whose model has no materials handler.
inline std::string BareSkinTemplate()
{
    std::string s = SkinTemplate();
    const std::string handler = R"({"type":"BattleUnitSkin3DMaterialsHandler")";
    const size_t at = s.find(handler);
    const size_t end = s.find("]}}", at) + 3;
    // With the comma before it.
    s.erase(at - 1, end - at + 1);
    return s;
}

struct UnitFixture : BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        std::map<std::string, std::string> templates = {
            {"Maelon/Templates/Misc/monster", ContentText("Maelon/Templates/Misc/monster.json")},
            {"Maelon/Templates/MonsterSkins/orc", SkinTemplate()},
            {"Maelon/Templates/MonsterSkins/bare", BareSkinTemplate()},
            {"Maelon/Templates/Projectiles_Effect/poison", R"({"components":[{"type":"EffectProjectile"}]})"},
            {"Maelon/Templates/Projectiles_SkillTargeting/ring",
             R"({"components":[{"type":"SkillTargetingProjectile"}]})"},
            {"Maelon/Templates/MonsterSpawnEffects/puff", R"({"components":[{"type":"MonsterSpawnEffect"}]})"},
            {"LocalizationSettings",
             R"({"defaultOption":"en","options":[{"id":"en","enabled":true,"systemLanguage":10,"title":"English"}],)"
             R"("sources":[{"projectPath":"Maelon/Data/Language"}]})"},
            {"Maelon/Data/Language/en", R"({"battle_miss":"Miss"})"},
            {"Maelon/Data/Monsters/imp", MonsterRecord("imp")},
            {"Maelon/Data/Monsters/orc", MonsterRecord("orc")},
        };
        for (auto& [path, text] : extraTemplates)
            templates[path] = text;
        loader = TemplateLoader::Install(std::move(templates));
        Step();
        log.Clear();
    }
    void TearDown() override
    {
        BattleCore::BattleUnit::DisposeAll();
        Kelvo::ContentLoader::Install(nullptr);
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        BattleFixture::TearDown();
    }

    // A record as content writes it: HP 100, move and attack speed 1.
    static std::string MonsterRecord(const std::string& id, const std::string& skin = "orc")
    {
        return R"({"id":")" + id + R"(","skinTemplate":")" + skin +
               R"(","radius":0.5,"shadowRadius":1.5,"shadowFadeDuration":1,"targetingRadius":2,)"
               R"("properties":{"list":[{"type":0,"value":100},{"type":3,"value":1},{"type":4,"value":1}]}})";
    }
    static std::shared_ptr<Data::Monster> Monster(const std::string& skin = "orc", bool boss = false)
    {
        auto monster = Definition({{PropertyType::HP, 100}, {PropertyType::AttackSpeed, 1}, {PropertyType::MoveSpeed, 1}});
        monster->id = "orc";
        monster->skinTemplate = skin;
        monster->radius = 0.5f;
        monster->shadowRadius = 1.5f;
        monster->shadowFadeDuration = 1;
        monster->targetingRadius = 2;
        monster->isBoss = boss;
        return monster;
    }
    BattleCore::BattleUnit* Spawn(std::shared_ptr<const Data::Monster> monster = Monster(),
                                  Data::TeamMember team = Data::TeamMember::Monsters, float lifeSpan = 0)
    {
        BattleCore::BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool();
        EXPECT_NE(unit, nullptr);
        if (!unit) return nullptr;
        return unit->Initialize(std::move(monster), team, 1, nullptr, nullptr, lifeSpan);
    }
    void Step(int frames = 1, double dt = 1.0 / 60)
    {
        for (int i = 0; i < frames; ++i)
            runtime->Step(dt);
    }
    // Steps until the scaled clock has moved on by `seconds`.
    void Advance(double seconds, double dt = 1.0 / 60)
    {
        const double end = Engine::Time::TimeSinceStart() + seconds - 1e-9;
        while (Engine::Time::TimeSinceStart() < end)
            runtime->Step(dt);
    }

    std::map<std::string, std::string> extraTemplates;
    std::shared_ptr<TemplateLoader> loader;
};

} // namespace BattleTest
