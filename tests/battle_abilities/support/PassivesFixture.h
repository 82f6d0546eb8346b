#pragma once
// The passive abilities in the first sample quest (its waves held, its towers
// silent): the sample passive records launched the way talents, items and
// cards launch them, through an effect of kind Skill put on their holder, or
// as a skill of the holder cast on itself when a test changes a parameter.
// Monsters stand where a test places them; every draw of the battle's random
// can be set exactly.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "config/battle/Effect.h"
#include "config/battle/EffectEnums.h"
#include "config/battle/Skill.h"
#include "foundation/services/ResourceManager.h"
#include "config/battle/Talent.h"
#include "config/enums/EquipmentSlot.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "progress/Progress.h"

namespace AbilitiesTest
{

// The sample passive records.
namespace PassiveRecords
{
inline constexpr const char* LightningAddition = "1f0af9e6-f5c4-5891-bae2-f5291cf2d178";
inline constexpr const char* QuadShotWithFrenzy = "fdd20453-bc1f-5e6f-b88d-a8cc49160d45";
inline constexpr const char* SlowWithMeteor = "095209a6-9e83-5af9-808c-e8831e6394fe";
inline constexpr const char* StunOnSilence = "671faf84-6603-5626-bab7-d8fa737b5396";
inline constexpr const char* Mines = "988dc9f7-d204-5b77-a1ed-da53affa93d9";
inline constexpr const char* SpawnBoulders = "54d27836-6228-5c27-9775-8b212a4e5e1f";
inline constexpr const char* TowerAdditionalShot = "788d68d0-6c32-59cd-bcb6-8fbc06ad3968";
inline constexpr const char* AbsorbFirstHits = "36103456-f69a-5fd0-9c90-54f57865a0dc";
inline constexpr const char* DeathShield = "b5808569-b628-5d00-b599-a26e9730ce11";
inline constexpr const char* CritChanceOnHPAbove = "e877b88c-9194-594a-9a5c-eda1c0b532c4";
inline constexpr const char* SlowTargets = "bada96b7-9f10-53b0-895d-efe562ac4116";
inline constexpr const char* HealOnCardUse = "06ddd466-e607-5ca9-b611-c5f0d681599f";
inline constexpr const char* IncreaseOverTime = "b781f59f-b642-5729-9101-938062fb6562";
inline constexpr const char* Regeneration = "ea02b534-4dce-5fb8-b2ce-76b424b2f08c";
inline constexpr const char* InstantKill = "19874698-b06e-58f2-86df-527a11fe30f6";
inline constexpr const char* InstantKillV2 = "db4c0159-bfea-5b61-b37e-43a31d9a1d11";
inline constexpr const char* LightningBolt = "9b44f79c-294c-5b39-88d8-cec27116ccfd";
// The sample holders.
inline constexpr const char* StormCharm = "4b681f89-5e96-5273-919f-9977b8cdbc85";
inline constexpr const char* QuarryCharm = "71644d30-7b37-5f58-b44e-b33e1896bb9e";
inline constexpr const char* WardenMail = "205f75eb-48e0-5d36-afb9-c2da0880000d";
inline constexpr const char* HunterBow = "7baf47f1-a242-51a7-8af6-26122bd2303a";
inline constexpr const char* RegenerationTalent = "passives_talent_regeneration";
inline constexpr const char* InstantKillTalent = "passives_talent_instant_kill";
inline constexpr const char* GiantSlayerTalent = "passives_talent_giant_slayer";
} // namespace PassiveRecords

struct PassivesFixture : ShapesFixture
{
    using BattleMonster = BattleCore::BattleMonster;
    using SkillCastProjectile = BattleCore::SkillCastProjectile;

    void SetUp() override
    {
        ShapesFixture::SetUp();
        NoEvasion();
    }

    static std::shared_ptr<Data::Skill> Record(const std::string& id) { return SampleSkill(id); }

    // A skill of `from` whose one effect deals `amount` at once to a hostile unit.
    BattleSkill* Weapon(BattleMonster* from, float amount)
    {
        auto definition = std::make_shared<Data::Skill>();
        definition->id = "test_weapon_" + std::to_string(skills.size());
        definition->target = Data::SkillTarget::Hostile;
        Data::Effect row;
        row.type = Data::EffectType::Immediate;
        row.property = Data::PropertyType::HP;
        row.target = Data::SkillTarget::Hostile;
        row.value = -amount;
        definition->effects = {row};
        skills.push_back(std::make_unique<BattleSkill>(definition, from));
        return skills.back().get();
    }
    static BattleMonster* Tower(Lane flag) { return Battle()->TowerOf(*LaneOf(flag))->Unit()->Brain(); }
    std::vector<std::string> Errors() { return log.Texts(Engine::LogLevel::Error); }

    // --- A battle of the first level entered with a progress of its own ---
    // Leaves the fixture's battle, lets `progress` change the player's
    // progress, and enters the first level again, its waves and towers running.
    void Reenter(const std::function<void()>& progress)
    {
        Quit();
        progress();
        EnterFirst();
        log.Clear();
    }
    static void RaiseTalent(const std::string& talent, int32_t level)
    {
        for (int32_t i = 0; i < level; ++i)
            Ravik::Progress::instance().talents().addTalentPoint();
        Ravik::Progress::Talents::TalentAddPoints(talent, level);
        ASSERT_EQ(Ravik::Progress::Talents::GetTalentLevel(talent), level) << talent;
    }
    static void Equip(const char* itemId, Data::EquipmentSlot slot)
    {
        const std::string id = Ravik::Progress::instance().items().addItem(itemId, 1, 1, Data::ItemRarity::Normal, 0);
        bool equipped = false;
        ASSERT_TRUE(Ravik::Progress::Items::SetItemInSlot(slot, id, equipped)) << itemId;
    }
    // The live projectiles of class T launched by skills of that caster.
    template <class T> static size_t LiveOn(const BattleMonster* caster)
    {
        size_t count = 0;
        for (SkillCastProjectile* p : SkillCastProjectile::actives())
            if (dynamic_cast<T*>(p) && p->skill() && p->skill()->Caster() == caster) ++count;
        return count;
    }
    // A copy of a sample record with other parameters, under its own id.
    static std::shared_ptr<Data::Skill> WithParameters(const std::string& id, const std::string& params)
    {
        auto copy = std::make_shared<Data::Skill>(*Record(id));
        copy->id += "_test";
        copy->rocketCustomParams = params;
        return copy;
    }

    // What a talent, an item or a card does: an effect of kind Skill of the
    // holder's, naming the record, put on the holder; chance is the effect's
    // chanceToExecute (a talent's strength); put on another unit (a monster
    // the holder hits) when `on` is given. The carrier skill stays alive
    // with the fixture.
    BattleSkill* Carry(const std::string& recordId, BattleMonster* holder, float chance = 1,
                       BattleMonster* on = nullptr)
    {
        auto carrier = std::make_shared<Data::Skill>();
        carrier->id = "carrier_" + recordId;
        Data::Effect row;
        row.type = Data::EffectType::Skill;
        row.target = on ? Data::SkillTarget::Hostile : Data::SkillTarget::Self;
        row.skillID = recordId;
        row.chanceToExecute = chance;
        carrier->effects = {row};
        skills.push_back(std::make_unique<BattleSkill>(carrier, holder));
        skills.back()->PutOn_NoneCollisionBasedEffects(on ? on : holder);
        return skills.back().get();
    }
    // A skill of the holder's cast on itself, as a passive in a unit's definition.
    BattleSkill* Launch(std::shared_ptr<Data::Skill> definition, BattleMonster* holder)
    {
        skills.push_back(std::make_unique<BattleSkill>(std::move(definition), holder));
        skills.back()->Cast(holder);
        return skills.back().get();
    }
    // The latest live projectile of class T; null when none is live.
    template <class T> static T* Live()
    {
        const auto& live = SkillCastProjectile::actives();
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            if (auto* found = dynamic_cast<T*>(*it)) return found;
        return nullptr;
    }
    template <class T> static size_t LiveCount()
    {
        size_t count = 0;
        for (SkillCastProjectile* p : SkillCastProjectile::actives())
            if (dynamic_cast<T*>(p)) ++count;
        return count;
    }
    // The battle's draws from now on, in order, repeating.
    static void Draws(std::vector<uint32_t> words)
    {
        Engine::Random::SetSource(std::make_shared<Engine::SequenceSource>(std::move(words)));
    }
    // A goblin of the monsters' team on that lane at that distance along it.
    BattleUnit* OnLane(Lane flag, float distance)
    {
        BattleCore::LaneController* lane = LaneOf(flag);
        return MonsterAt(lane->GetPositionForDistanceOnLane(distance));
    }
    // Projectiles of a skill launched from now on, whatever their caster.
    void CountLaunches(BattleMonster* caster)
    {
        listeners.emplace_back(caster->OnSkillProjectileLaunchInitialized,
                               caster->OnSkillProjectileLaunchInitialized.Add(
                                   [this](SkillCastProjectile* p)
                                   {
                                       if (p && p->skill()) launches.push_back({p->skill()->ID(), p->point});
                                   }));
    }
    size_t Launched(const std::string& skillId) const
    {
        size_t count = 0;
        for (const auto& l : launches)
            if (l.skill == skillId) ++count;
        return count;
    }

    struct Launch_
    {
        std::string skill;
        Engine::Vector3 point;
    };

    std::vector<Launch_> launches;
};

} // namespace AbilitiesTest
