#pragma once
// The summon abilities and boss entrances in the sample battle: the first
// sample quest entered from the hub with its waves held and its towers
// silent; the test places the sample monsters of these abilities on the lanes
// (their records, skins and behaviours as the content gives them), lets them
// cast or casts their skills as their behaviours do, and watches every summon.

#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/summons/BossEntrances.h"
#include "battle/abilities/summons/SummonAbilities.h"
#include "battle/abilities/targeting/TargetingUnits.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "battle/support/BattleFixture.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"

namespace AbilitiesTest
{

// The sample monsters of the summon abilities and boss entrances, by file.
inline constexpr const char* DragonId = "f196e3df-9efb-5428-9fca-7d6be607e7ca";
inline constexpr const char* EggId = "f0413968-734a-587b-92fc-c465ab116f88";
inline constexpr const char* WhelpId = "5a0a62cb-d7e8-5454-af7d-2d0d2481fc47";
inline constexpr const char* GolemId = "a5debd32-c2f0-5c34-9cad-52d9350acbfa";
inline constexpr const char* OrcId = "212f0301-e4fa-5507-b5fa-df9bafc084f6";
inline constexpr const char* WolfId = "81149b92-d5f4-5119-a11e-0c9eb87ef562";
inline constexpr const char* NecromancerId = "2684380d-9cce-5fb1-911c-8c20594ca992";
inline constexpr const char* ArcherId = "48a72d98-2baa-5d96-86a9-0c6c64c6d5c1";
inline constexpr const char* SummonerId = "a29cd667-fc0a-5907-a081-d9efcfb1dfc5";
inline constexpr const char* GhostId = "c63566d8-ce94-53b7-89ea-9b1f3aac5552";
inline constexpr const char* DemonBossId = "8e4d812c-366e-5063-a887-13b0cb5eda91";
inline constexpr const char* GolemBossId = "207f3193-c6fa-5903-b406-e644f3794086";
inline constexpr const char* LaserBotBossId = "89719785-d9b0-57ed-b939-d839e8a78a04";
inline constexpr const char* MashroomBossId = "03c3f80b-8028-518f-bfdc-607fd79fcffe";
inline constexpr const char* OgreBossId = "64999a77-61fb-5f94-a356-2b19ac272f2c";
inline constexpr const char* ZombieBossId = "64482326-03d6-5ae1-b737-95ec62b846bf";
inline constexpr const char* SummonerBossId = "685a428d-261a-53fb-bf81-4b8643b81086";

struct SummonsFixture : ShapesFixture
{
    using BattleMonster = BattleCore::BattleMonster;
    using Skin = BattleCore::BattleUnitSkin3D;

    void SetUp() override
    {
        ShapesFixture::SetUp();
        summonListener = BattleCore::BattleEffectSummon::OnSummonAny.Add(
            [this](BattleCore::BattleEffectSummon*, BattleMonster* summon)
            {
                const Engine::Object* at = summon->transform();
                summoned.push_back({summon, summon->info() ? summon->info()->id : std::string(), Now(),
                                    at ? at->Position() : Engine::Vector3()});
            });
    }
    void TearDown() override
    {
        BattleCore::BattleEffectSummon::OnSummonAny.Remove(summonListener);
        summoned.clear();
        ShapesFixture::TearDown();
    }

    struct Summon
    {
        Engine::Handle<BattleMonster> monster;
        std::string id;
        double time = 0;
        // Where it was summoned.
        Engine::Vector3 position;
    };

    static double Now() { return Engine::Time::TimeSinceStart(); }
    // A sample monster of the monsters' team on the lane, that far along it;
    // its behaviour runs as in a wave.
    BattleUnit* Spawn(const char* id, ::Lane lane, float distance, std::shared_ptr<Data::Monster> definition = nullptr)
    {
        BattleCore::LaneController* at = LaneOf(lane);
        EXPECT_NE(at, nullptr);
        BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool();
        unit->GetObject()->SetName(id);
        unit->GetObject()->SetPosition(at->GetPositionForDistanceOnLane(distance));
        unit->Initialize(definition ? definition : Monster(id), Data::TeamMember::Monsters, 1, nullptr, nullptr, 0);
        return unit;
    }
    // The skill its record puts in that slot.
    static BattleSkill* SlotSkill(BattleUnit* unit, Data::SkillSlot slot) { return unit->Brain()->SkillBySlot(slot); }
    // The first live projectile of that class.
    template <class T> static T* Live()
    {
        for (BattleCore::SkillCastProjectile* p : BattleCore::SkillCastProjectile::actives())
            if (auto* t = dynamic_cast<T*>(p)) return t;
        return nullptr;
    }
    template <class T> static T* Part(BattleCore::SkillCastProjectile* projectile, const std::string& path)
    {
        Engine::Object* part = Ravik::Battle::Abilities::FindPart(projectile->GetObject(), path);
        return part ? part->GetComponent<T>() : nullptr;
    }
    // A sound source of the projectile given a clip, so its playing shows.
    static Engine::AudioSource* Audible(BattleCore::SkillCastProjectile* projectile, const std::string& path)
    {
        auto* source = Part<Engine::AudioSource>(projectile, path);
        if (source) source->SetClip(Engine::AudioClip::Create(path, 5));
        return source;
    }
    std::vector<Summon> SummonsOf(const std::string& id) const
    {
        std::vector<Summon> list;
        for (const Summon& s : summoned)
            if (s.id == id) list.push_back(s);
        return list;
    }
    // The monster's own copy of a sample record, to be changed by the test.
    static std::shared_ptr<Data::Monster> Copy(const char* id) { return std::make_shared<Data::Monster>(*Monster(id)); }
    // Silences the monster from the next effect tick on.
    std::shared_ptr<BattleCore::BattleEffectSlot> Silence(BattleMonster& monster)
    {
        return BattleTest::BattleFixture::Buff(monster, Data::PropertyType::Silence, 1);
    }
    bool Logged(std::string_view text) const
    {
        for (const std::string& line : log.Texts(Engine::LogLevel::Error))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<Summon> summoned;
    Engine::ListenerId summonListener = 0;
};

} // namespace AbilitiesTest
