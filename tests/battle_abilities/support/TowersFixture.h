#pragma once
// The tower abilities' world: the sample battle scene running alone (as the
// bench runs it), set up by its LevelPlayController with the tower the test
// builds on every lane, the shot, skin and unit templates of the content
// folder, the battle's and the abilities' components registered as the host
// registers them, and monsters placed on the lanes from the unit pool. Frames
// are stepped at 1/60 s; hits are recorded from the damage events.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/AbilityComponents.h"
#include "battle/flow/FlowComponents.h"
#include "battle/flow/level/LevelPlayController.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/model/HitInfo.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/services/BattleHooks.h"
#include "battle/support/TemplateLoader.h"
#include "battle/support/TowerDefinitions.h"
#include "battle/support/UnitFixture.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "config/RootSettings.h"
#include "config/Tower.h"
#include "config/battle/AIBehaviours.h"
#include "config/battle/Skill.h"
#include "config/levels/Level.h"
#include "foundation/content/BuiltinResourceFolder.h"
#include "foundation/content/FoundationComponents.h"
#include "foundation/json/Deserializer.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Event.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/BuiltinResources.h"

namespace AbilitiesTest
{

using BattleCore::BattleMonster;
using BattleCore::BattleUnit;
using Data::PropertyType;

// The sample's tower skills, by file.
inline constexpr const char* BallistaSkill = "56afa2d0-3b79-5fc9-8a0b-759fc9479cc8";
inline constexpr const char* SlaveSkill = "ecd1f8c7-4502-594d-9d55-958e0452a176";
inline constexpr const char* MortarSkill = "64dcdf87-b97c-5044-9802-fd8e08047488";
inline constexpr const char* SkullSkill = "d5de5679-3011-573d-8e37-5aa2af0d2cd1";
// The sample's tower cards.
inline constexpr const char* QuadDamageCard = "f660344f-faa9-51a9-a39b-5f57330ab191";
inline constexpr const char* PowerCard = "c08796bf-b408-50e6-a943-05a901755810";
inline constexpr const char* FrenzyCard = "9d181b19-16b8-573c-97a3-e865f6c4819c";
inline constexpr const char* TurnCard = "d87a5d0c-1de2-54bf-bfb7-00cb4a8c229e";

struct TowersFixture : ::testing::Test
{
    struct Hit
    {
        const BattleMonster* target;
        float value;
        const BattleMonster* caster;
    };

    static std::string SkillText(const std::string& id)
    {
        return BattleTest::ContentText("Maelon/Data/Skills/" + id + ".json");
    }
    // A sample skill as its file gives it; parameters replaced when given.
    static std::shared_ptr<Data::Skill> SampleSkill(const std::string& id, const std::string& params = {})
    {
        const std::string text = SkillText(id);
        auto skill = Kelvo::JSON::Deserializer::Deserialize<Data::Skill>(std::string_view(text));
        if (!params.empty()) skill->rocketCustomParams = params;
        return skill;
    }
    // A tower of the AI kind K firing that Main skill; no critical hits.
    template <class K> static std::shared_ptr<Data::Monster> TowerDefinition(std::shared_ptr<Data::Skill> main)
    {
        return BattleTest::TowerDefinition<K>(std::move(main));
    }
    // A monster that stands where it is placed.
    static std::shared_ptr<Data::Monster> Standing(float hp = 1000)
    {
        auto monster = std::make_shared<Data::Monster>();
        monster->id = "standing";
        monster->skinTemplate = "orc";
        monster->radius = 0.5f;
        for (auto [type, value] : {std::pair{PropertyType::HP, hp}, {PropertyType::AttackSpeed, 1.0f}})
            monster->properties.list.emplace_back(type, value);
        return monster;
    }

    // The content loader with the templates and records the tower abilities
    // use, and the components registered as the host registers them.
    static std::shared_ptr<BattleTest::TemplateLoader> InstallContent()
    {
        BattleCore::BattleHooks::Install();
        Engine::BuiltinResources::Register(Ravik::RootSettings::ResourceName, std::make_shared<Ravik::RootSettings>());
        std::map<std::string, std::string> texts{
            {"Maelon/Audio/AudioManager.json", BattleTest::ContentText("Maelon/Audio/AudioManager.json")},
            {"Maelon/Data/Skills/" + std::string(SlaveSkill), SkillText(SlaveSkill)},
        };
        // Every template of the sample content: the battle scene names many.
        const std::filesystem::path content = RavikTest::SourceDir() / "content";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "Maelon/Templates"))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
            {
                const std::string path = entry.path().lexically_relative(content).generic_string();
                texts[path.substr(0, path.size() - 5)] = BattleTest::ContentText(path);
            }
        auto installed = BattleTest::TemplateLoader::Install(std::move(texts));
        // The built-in templates (the setup's graphics warm-up) as the host has them.
        Kelvo::Content::BuiltinResourceFolder::Install(content / Kelvo::Content::BuiltinResourceFolder::FolderName);
        Kelvo::Content::RegisterFoundationComponents();
        Ravik::Battle::RegisterComponents();
        Ravik::Battle::Abilities::RegisterComponents();
        return installed;
    }
    static void UninstallContent()
    {
        Kelvo::ContentLoader::Install(nullptr);
        BattleCore::BattleHooks::Uninstall();
        Engine::BuiltinResources::Clear();
        Ravik::RootSettings::Reset();
        Engine::Random::ResetSource();
    }
    // The sample battle scene loaded in that runtime and its battle started,
    // running alone with that tower on every lane and no waves due; none (a test
    // failure) when it does not start.
    static Ravik::Battle::LevelPlayController* StartBattle(Engine::Runtime& runtime, std::shared_ptr<Data::Monster> tower)
    {
        if (!BattleTest::LoadSampleBattleScene(runtime)) return nullptr;
        auto* battle = Ravik::Battle::LevelPlayController::Current();
        if (!battle) return nullptr;
        auto player = std::make_shared<Data::Monster>();
        player->id = "player";
        player->skinTemplate = "orc";
        player->properties.list.emplace_back(PropertyType::HP, 1000.0f);
        auto towerRecord = std::make_shared<Data::Tower>();
        towerRecord->towerMonster = Data::RecordRef<Data::Monster>(std::move(tower));
        battle->player = Data::RecordRef<Data::Monster>(player);
        battle->tower = Data::RecordRef<Data::Tower>(towerRecord);
        // One wave slot of no monsters far beyond any test: the level's length
        // keeps it from being won while a test runs.
        auto level = std::make_shared<Data::Level>();
        level->waveTemplates.emplace_back().monsters.emplace_back();
        Data::Level::WaveSlot never;
        never.time = 100000;
        never.formula = "1";
        level->waveSlots.push_back(never);
        battle->level = Data::RecordRef<Data::Level>(level);
        battle->skillSet = {};
        battle->startDelay = 0;
        Ravik::Battle::LevelPlayController::WarmPools(16, {{"orc", 12}, {"tower_archer", 4}});
        for (int i = 0; i < 2 && !battle->started; ++i)
            runtime.Step(1.0 / 60);
        return battle->started ? battle : nullptr;
    }
    // A monster from the unit pool at that distance along its lane, sideways
    // by x; the lane's walk volume takes it in at the next physics step.
    static BattleMonster* Place(::Lane flag, float distanceOnLane, float x = 0,
                                std::shared_ptr<Data::Monster> definition = Standing())
    {
        BattleCore::LaneController* lane = BattleCore::LevelController::GetLane(flag);
        BattleUnit* unit = lane ? BattleCore::ObjectPoolBattleUnit::Pool() : nullptr;
        if (!unit) return nullptr;
        const Engine::Vector3 at = lane->GetPositionForDistanceOnLane(distanceOnLane) + Engine::Vector3(x, 0, 0);
        unit->GetObject()->SetName(definition->id);
        unit->GetObject()->SetPosition(at);
        unit->Initialize(definition, Data::TeamMember::Monsters, 1, nullptr, nullptr, 0);
        return unit->Brain();
    }

    void SetUp() override
    {
        loader = InstallContent();
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Start();
        log.Clear();
    }
    void TearDown() override
    {
        hitListener.reset();
        runtime.reset();
        UninstallContent();
    }

    // Loads the scene and starts its battle with that tower on every lane.
    void Start(std::shared_ptr<Data::Monster> tower, uint64_t seed = 3)
    {
        Engine::Random::InitState(seed);
        controller = StartBattle(*runtime, std::move(tower));
        ASSERT_NE(controller, nullptr);
        hitListener = std::make_unique<Engine::Subscription>(
            BattleMonster::OnDamagedAny,
            BattleMonster::OnDamagedAny.Add([this](BattleCore::HitInfo* hit) {
                hits.push_back({hit->target, hit->valueFinal, hit->effect ? hit->effect->Caster() : nullptr});
            }));
    }

    BattleCore::LaneController* Lane(Lane flag) const { return BattleCore::LevelController::GetLane(flag); }
    BattleUnit* TowerUnit(::Lane flag) const
    {
        const BattleCore::LaneController* lane = Lane(flag);
        const BattleCore::TowerController* tower = lane ? controller->TowerOf(*lane) : nullptr;
        return tower ? tower->Unit() : nullptr;
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            runtime->Step(1.0 / 60);
    }
    // The damage the target took, from that caster only when one is given.
    std::vector<float> HitsOn(const BattleMonster* target, const BattleMonster* from = nullptr) const
    {
        std::vector<float> values;
        for (const Hit& h : hits)
            if (h.target == target && (!from || h.caster == from)) values.push_back(h.value);
        return values;
    }
    bool LoggedError(std::string_view part) const
    {
        for (const std::string& error : log.Texts(Engine::LogLevel::Error))
            if (error.find(part) != std::string::npos) return true;
        return false;
    }
    void ExpectNoErrors()
    {
        for (const std::string& error : log.Texts(Engine::LogLevel::Error))
            ADD_FAILURE() << error;
        log.Clear();
    }

    Engine::LogCapture log;
    std::shared_ptr<BattleTest::TemplateLoader> loader;
    std::unique_ptr<Engine::Runtime> runtime;
    Ravik::Battle::LevelPlayController* controller = nullptr;
    std::vector<Hit> hits;
    std::unique_ptr<Engine::Subscription> hitListener;
};

} // namespace AbilitiesTest
