#pragma once
// The curses and the level mutations in the sample battle scene: the shapes'
// fixture (waves held, towers silent, monsters standing where a test puts
// them) with the sample curse and mutation skills, curse cards dealt into the
// scene's hand, monsters of a chosen displayed power, and the
// hits a monster takes recorded with their final value and tag.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/HitInfo.h"
#include "battle/projectiles/SkillCastProjectile.h"
#include "battle_abilities/support/ShapesFixture.h"
#include "foundation/services/ResourceManager.h"

namespace AbilitiesTest
{

inline constexpr const char* CurseDamageTakenSkill = "ad653932-92aa-5f24-912e-0dafc5a0317f"; // Orlut_Self
inline constexpr const char* CurseChainsSkill = "e6975f5f-7b78-5550-bfda-79cc3a8a15a2";      // Orlut_Area
inline constexpr const char* CurseCorpseSkill = "29624264-31e1-57de-81ff-0c295e1ab455";      // Orlut_Area
inline constexpr const char* MutationFogSkill = "b2213d67-db34-55d6-8335-baab51075b88";
inline constexpr const char* MutationHealSkill = "754a93d1-7075-5d92-91c4-d782bbf57905";
// The sample level whose mutation casts the fog and the heal burst.
inline constexpr const char* FogQuest = "C02D01L03";

struct CursesFixture : ShapesFixture
{
    struct Hit
    {
        float value;
        std::string tag;
    };

    void SetUp() override
    {
        ShapesFixture::SetUp();
        NoEvasion();
    }

    // A card of the sample curse skill in the scene's hand (its own dealing
    // switched off), ready to be dragged.
    SkillCardItem* DealCurse(const std::string& id)
    {
        std::shared_ptr<Data::Skill> definition = SampleSkill(id);
        EXPECT_NE(definition, nullptr) << id;
        if (!definition) return nullptr;
        Provider()->SetEnabled(false);
        BattleSkill* skill = Player()->CreateOrReturnBattleSkill(definition, BattleCore::SkillType::Active);
        sceneCards->PlaceCard(skill, 0, 1);
        SkillCardItem* card = sceneCards->Card(sceneCards->CardsCount() - 1);
        EXPECT_TRUE(FrameUntil([card] { return card->AcceptsTouches(); })) << id;
        return card;
    }
    // A skill of the player's with the sample definition (a copy, so a test may change it).
    BattleSkill* SampleCopy(const std::string& id)
    {
        auto definition = SampleSkill(id);
        EXPECT_NE(definition, nullptr) << id;
        return Skill(std::make_shared<Data::Skill>(*definition));
    }
    // The live projectile of the skill of type T, none when it has none.
    template <typename T> static T* Live(const BattleSkill* skill)
    {
        for (BattleCore::SkillCastProjectile* rocket : BattleCore::SkillCastProjectile::actives())
            if (rocket->skill() == skill && rocket->InProgress())
                if (T* live = dynamic_cast<T*>(rocket)) return live;
        return nullptr;
    }
    template <typename T> static std::vector<T*> AllLive()
    {
        std::vector<T*> out;
        for (BattleCore::SkillCastProjectile* rocket : BattleCore::SkillCastProjectile::actives())
            if (T* live = dynamic_cast<T*>(rocket); live && rocket->InProgress()) out.push_back(live);
        return out;
    }
    // A goblin whose definition displays that power.
    BattleUnit* MonsterOfPower(Engine::Vector3 point, int32_t power)
    {
        auto definition = std::make_shared<Data::Monster>(*Monster(GoblinId));
        definition->powerRatingDisplayed = power;
        BattleUnit* unit = BattleCore::ObjectPoolBattleUnit::Pool();
        unit->GetObject()->SetPosition(point);
        unit->Initialize(definition, Data::TeamMember::Monsters, 0, nullptr, nullptr, 0);
        unit->SetForceLockPosition(true);
        return unit;
    }
    // Records every hit the unit takes from now on (after its HP changed).
    void Record(BattleUnit* unit)
    {
        BattleCore::BattleMonster* monster = unit->Brain();
        listeners.emplace_back(monster->OnDamaged,
                               monster->OnDamaged.Add(
                                   [this, monster](BattleCore::HitInfo* hit) {
                                       taken[monster].push_back({hit->valueFinal, hit->tag});
                                   }));
    }
    std::vector<Hit>& Taken(const BattleUnit* unit) { return taken[unit->Brain()]; }

    std::map<const BattleCore::BattleMonster*, std::vector<Hit>> taken;
};

} // namespace AbilitiesTest
