#pragma once
// Battles of levels written here: the first sample quest entered from the hub
// as the world map enters it, with its level replaced by one built in the
// test from the sample's monsters (slots, templates, monster sets), so the
// wave director plays it on the real battle scene. Spawns are recorded with
// the battle's scaled time.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/level/LevelWaveController.h"
#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/unit/BattleUnit.h"
#include "battle_flow/support/FlowFixture.h"
#include "config/Monster.h"
#include "config/levels/Level.h"
#include "config/levels/WaveSkipSettings.h"
#include "foundation/services/ResourceManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace FlowTest
{

inline constexpr const char* GoblinId = "4d8250f9-4257-5deb-bd50-a4a6280fe414";
inline constexpr const char* WolfId = "81149b92-d5f4-5119-a11e-0c9eb87ef562";
inline constexpr const char* SkeletonArcherId = "48a72d98-2baa-5d96-86a9-0c6c64c6d5c1";

struct WaveFixture : FlowFixture
{
    using LevelWaveController = Ravik::Battle::LevelWaveController;
    using MonsterSet = Data::Level::MonsterSet;

    struct Spawn
    {
        BattleCore::BattleUnit* unit;
        double at; // scaled seconds since start
    };
    std::vector<Spawn> spawns;
    Engine::ListenerId spawnListener = 0;
    PlayController::Quest quest;

    void SetUp() override
    {
        FlowFixture::SetUp();
        spawnListener = BattleCore::BattleUnit::OnBattleUnitInitialized.Add([this](BattleCore::BattleUnit* unit) {
            if (unit->Brain() && unit->Brain()->Team() == Data::TeamMember::Monsters)
                spawns.push_back({unit, Engine::Time::TimeSinceStart()});
        });
    }
    void TearDown() override
    {
        BattleCore::BattleUnit::OnBattleUnitInitialized.Remove(spawnListener);
        FlowFixture::TearDown();
    }

    static std::shared_ptr<Data::Monster> Monster(const std::string& id)
    {
        return Kelvo::ResourceManager::Load<Data::Monster>(id, Kelvo::ResourceType::Monster);
    }
    static MonsterSet Set(const std::string& monster, int count, float delayStart, float delayStep, Lane lanes,
                          int limiter = 0)
    {
        MonsterSet set;
        set.monster = Data::RecordRef<Data::Monster>(Monster(monster));
        set.rangeMin = set.rangeMax = count;
        set.delayStart = delayStart;
        set.delayStep = delayStep;
        set.lanes = lanes;
        set.sequenceLimiter = limiter;
        return set;
    }
    // A level of one template per slot (slot i plays template i).
    static std::shared_ptr<Data::Level> Level(const std::vector<int>& times,
                                              const std::vector<std::vector<MonsterSet>>& templates)
    {
        auto level = std::make_shared<Data::Level>();
        level->id = "test_level";
        for (size_t i = 0; i < times.size(); ++i)
        {
            Data::Level::WaveSlot slot;
            slot.time = times[i];
            slot.formula = std::to_string(i + 1);
            level->waveSlots.push_back(slot);
        }
        for (const auto& sets : templates)
        {
            Data::Level::WaveTemplate wave;
            wave.monsters = sets;
            level->waveTemplates.push_back(wave);
        }
        return level;
    }
    static Data::RecordRef<Ravik::WaveSkipSettings> Skip(float delay, float minDuration, float maxDuration,
                                                        float goldAmplifier = 1)
    {
        auto settings = std::make_shared<Ravik::WaveSkipSettings>();
        settings->skipDelay = delay;
        settings->minSkipDuration = minDuration;
        settings->maxSkipDuration = maxDuration;
        settings->goldDropAmplifier = goldAmplifier;
        return Data::RecordRef<Ravik::WaveSkipSettings>(settings);
    }

    // Enters the first sample quest playing that level; its director.
    LevelWaveController* Play(std::shared_ptr<Data::Level> level, const std::string& questId = "C01D01L01")
    {
        quest = *Quest(questId);
        quest.level = Data::LevelRef(std::move(level));
        play->QuestStart(quest);
        EXPECT_TRUE(FrameUntil(Started)) << "the level did not start";
        return Battle() ? Battle()->Waves() : nullptr;
    }
    LevelWaveController* Waves() const { return Battle() ? Battle()->Waves() : nullptr; }
    // Steps until the level clock has passed that time.
    void RunTo(double levelTime, int limit = 20000)
    {
        FrameUntil([&] { return Waves()->Time() >= levelTime; }, limit);
    }
    static BattleCore::LaneController* LaneOf(Lane flag) { return BattleCore::LevelController::GetLane(flag); }
    // Keeps the towers from shooting, so monsters live as long as a test needs.
    void SilenceTowers()
    {
        for (auto* lane : Battle()->levelController->lanes)
            Battle()->TowerOf(*lane)->forceSilent = true;
    }
};

} // namespace FlowTest
