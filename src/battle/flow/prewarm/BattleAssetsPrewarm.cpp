#include "battle/flow/prewarm/BattleAssetsPrewarm.h"

#include <set>
#include <string>
#include <string_view>

#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "config/levels/LevelMutation.h"
#include "foundation/json/JSONClass.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik::Battle
{

namespace
{

template <class Pool> void PreloadOne(const std::string& name)
{
    if (!name.empty()) Pool::Instance()->Preload(name, 1);
}

// One walk: the records it has entered, by identity (membership only; the
// walk's order is the content's).
class Walk
{
  public:
    void Level(const Data::Level& level)
    {
        for (const Data::Level::Mutation& entry : level.mutations)
        {
            if (!entry.used) continue;
            const Ravik::LevelMutation* mutation = entry.mutation.Get().get();
            if (const auto* stats = dynamic_cast<const Ravik::LevelMutationStats*>(mutation))
            {
                Effects(stats->effects);
                Effects(stats->effectsConditional);
            }
            else if (const auto* based = dynamic_cast<const Ravik::LevelMutationEffectBased*>(mutation))
            {
                for (const auto& item : based->items)
                {
                    Effect(&item.effect);
                    Effects(item.effectsConditional);
                }
            }
            else
            {
                const std::string shown =
                    mutation ? mutation->ObjectName() + " (" + mutation->TypeName() + ")" : std::string("null");
                Engine::Log::Error(Engine::Format(BattleAssetsPrewarm::UnimplementedMutationText, shown));
            }
        }
        for (const auto& wave : level.waveTemplates)
            for (const auto& set : wave.monsters)
                if (set.used) Monster(set.monster.Get().get());
    }

    void SkillSet(const Data::SkillSet& skillSet)
    {
        for (const auto& item : skillSet.items)
            if (item.used) Skill(item.skill.Get().get());
    }

    void Monster(const Data::Monster* monster)
    {
        if (!monster || !entered.insert(monster).second) return;
        PreloadOne<BattleCore::ObjectPoolMonsterSkin>(monster->skinTemplate);
        for (const auto& slot : monster->skillsActive.list)
            Skill(slot.skill.Get().get());
        for (const auto& skill : monster->skillsPassive)
            Skill(skill.Get().get());
    }

    void Skill(const Data::Skill* skill)
    {
        if (!skill || !entered.insert(skill).second) return;
        PreloadOne<BattleCore::ObjectPoolSkillTargetingProjectile>(skill->rocketTargetingEffect);
        // A skill without a rocket type launches nothing, whatever template it names.
        if (skill->rocketType != Data::RocketType::None)
            PreloadOne<BattleCore::ObjectPoolSkillCastProjectile>(skill->rocketCastEffect);
        Effects(skill->effects);
        Effects(skill->conditionEffects);
        // Skills a projectile class casts by a parameter (a master arrow's follow-ups).
        if (const Kelvo::JSON::JSONClassPtr& parameters = skill->RocketCustomValues())
            for (const auto& [key, value] : *parameters)
                if (key.ends_with(SkillParameterSuffix) && value && value->Type() == Kelvo::JSON::NodeType::String)
                    Loaded(value->AsString());
    }

    void Effect(const Data::Effect* effect)
    {
        if (!effect || !effect->used) return;
        PreloadOne<BattleCore::ObjectPoolSkillEffectProjectile>(effect->rocket);
        if (effect->type == Data::EffectType::Summon && !effect->summonID.empty())
            Monster(Kelvo::ResourceManager::Load<Data::Monster>(effect->summonID, Kelvo::ResourceType::Monster).get());
        else if (effect->type == Data::EffectType::Skill)
            Loaded(effect->skillID);
    }

  private:
    // Parameter keys naming a skill by id end so ("slaveArrowSkillID").
    static constexpr std::string_view SkillParameterSuffix = "SkillID";

    void Loaded(const std::string& skillID)
    {
        if (!skillID.empty()) Skill(Kelvo::ResourceManager::Load<Data::Skill>(skillID, Kelvo::ResourceType::Skill).get());
    }
    void Effects(const std::vector<Data::Effect>& effects)
    {
        for (const Data::Effect& effect : effects)
            Effect(&effect);
    }

    std::set<const void*> entered;
};

} // namespace

void BattleAssetsPrewarm::PrewarmLevel(const Data::Level* level)
{
    if (level) Walk().Level(*level);
}

void BattleAssetsPrewarm::PrewarmSkillSet(const Data::SkillSet* skillSet)
{
    if (skillSet) Walk().SkillSet(*skillSet);
}

void BattleAssetsPrewarm::PrewarmMonster(const Data::Monster* monster) { Walk().Monster(monster); }

void BattleAssetsPrewarm::PrewarmSkill(const Data::Skill* skill) { Walk().Skill(skill); }

void BattleAssetsPrewarm::PrewarmSkillEffect(const Data::Effect* effect) { Walk().Effect(effect); }

} // namespace Ravik::Battle
