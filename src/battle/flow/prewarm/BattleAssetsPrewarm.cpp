#include "battle/flow/prewarm/BattleAssetsPrewarm.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "battle/pools/ObjectPoolMonsterSkin.h"
#include "battle/pools/ObjectPoolSkillCastProjectile.h"
#include "battle/pools/ObjectPoolSkillEffectProjectile.h"
#include "battle/pools/ObjectPoolSkillTargetingProjectile.h"
#include "battle/pools/ShotFollowUps.h"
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

// Template names with the copies wanted, in the order first named.
class Wanted
{
  public:
    void Add(const std::string& name, int64_t count)
    {
        if (name.empty() || count <= 0) return;
        auto [it, added] = index.emplace(name, counts.size());
        if (added) counts.emplace_back(name, 0);
        counts[it->second].second += count;
    }
    template <class Pool> void Preload() const
    {
        for (const auto& [name, count] : counts)
            Pool::Instance()->Preload(name, static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)));
    }

  private:
    std::vector<std::pair<std::string, int64_t>> counts;
    std::map<std::string, size_t> index;
};

// Seconds a shot of the skill is out of its pool: its life span, or the
// time to fly `reach` at its speed; 0 for one that does not fly.
float ShotSeconds(const Data::Skill& skill, float reach)
{
    if (skill.rocketLifeSpan > 0) return skill.rocketLifeSpan;
    return skill.rocketMoveSpeed > 0 ? reach / skill.rocketMoveSpeed : 0;
}

const std::string& CastTemplate(const Data::Skill& skill)
{
    static const std::string none;
    return skill.rocketType == Data::RocketType::None ? none : skill.rocketCastEffect;
}

// The effect rows a battle can put on units, each with the most units that
// carry it at once.
class Carriers
{
  public:
    explicit Carriers(int64_t units) : units(units) {}

    // The rows of a monster's skills (and of the skills they cast), each
    // carried by `casters` units when it targets its caster.
    void Monster(const Data::Monster& monster, int64_t casters)
    {
        std::set<const void*> entered;
        for (const auto& slot : monster.skillsActive.list)
            Skill(slot.skill.Get().get(), casters, entered);
        for (const auto& skill : monster.skillsPassive)
            Skill(skill.Get().get(), casters, entered);
    }
    void Skill(const Data::Skill* skill, int64_t casters, std::set<const void*>& entered)
    {
        if (!skill || !entered.insert(skill).second) return;
        for (const auto* rows : {&skill->effects, &skill->conditionEffects})
            for (const Data::Effect& row : *rows)
            {
                if (!row.used) continue;
                Row(row, casters);
                if (row.type == Data::EffectType::Skill && !row.skillID.empty())
                    Skill(Kelvo::ResourceManager::Load<Data::Skill>(row.skillID, Kelvo::ResourceType::Skill).get(),
                          casters, entered);
            }
    }
    void Visuals(Wanted& wanted) const
    {
        for (const auto& [row, carriers] : rows)
            wanted.Add(row->rocket, std::min(carriers, units));
    }

  private:
    void Row(const Data::Effect& row, int64_t casters)
    {
        if (row.rocket.empty()) return;
        auto it = std::find_if(rows.begin(), rows.end(), [&row](const auto& entry) { return entry.first == &row; });
        if (it == rows.end()) it = rows.insert(rows.end(), {&row, 0});
        // One visual per row and unit: on its casters, or on anyone.
        it->second = row.target == Data::SkillTarget::Self ? it->second + casters : units;
    }

    int64_t units;
    std::vector<std::pair<const Data::Effect*, int64_t>> rows;
};

} // namespace

int32_t BattleAssetsPrewarm::ShotsOut(float seconds, float cycle)
{
    if (!(cycle > 0) || !(seconds >= 0)) return 0;
    // A shot launched as the oldest one ends is out beside it for that frame.
    return static_cast<int32_t>(std::min(std::floor(seconds / cycle) + 1, 1e6f));
}

void BattleAssetsPrewarm::PrewarmCounted(const Counted& battle)
{
    const Engine::Vector3 size = battle.field.Size();
    const float across = std::sqrt(size.x * size.x + size.z * size.z);
    Wanted shots;
    int64_t units = battle.others;
    for (const auto& [monster, count] : battle.rolled)
        units += count;
    Carriers carriers(units);
    for (const Tower& tower : battle.towers)
    {
        if (!tower.skill) continue;
        const Data::Skill& main = *tower.skill;
        // The cooldown runs in battle time whatever the attack speed, which
        // only slows the cast: launches are at least a cooldown apart.
        const float cycle = tower.cooldown;
        // A straight shot flies its cast range to its target, then, passing
        // or missing it, ends on leaving the field: within once across it.
        const float reach = std::max(main.castRange, 0.0f) + across;
        const float out = ShotSeconds(main, reach);
        const std::string& shot = CastTemplate(main);
        shots.Add(shot, ShotsOut(out, cycle));
        std::set<const void*> entered;
        carriers.Skill(&main, 1, entered);
        const BattleCore::SkillCastProjectile* copy =
            shot.empty() ? nullptr : BattleCore::ObjectPoolSkillCastProjectile::Instance()->StoredCopy(shot);
        const BattleCore::ShotFollowUps::Release release = BattleCore::ShotFollowUps::Of(main, copy);
        if (release.perLaunch <= 0 || release.skillID.empty()) continue;
        const auto followUp = Kelvo::ResourceManager::Load<Data::Skill>(release.skillID, Kelvo::ResourceType::Skill);
        if (!followUp) continue;
        // A launch's follow-ups are released within its spread (at the
        // tower's attack speed), and never after the main shot is gone; each
        // starts where the main shot did and flies no farther than it could.
        const float spread = release.spread >= 0 && tower.attackSpeed > 0
                                 ? std::min(release.spread / tower.attackSpeed, out)
                                 : out;
        shots.Add(CastTemplate(*followUp),
                  int64_t(ShotsOut(spread + ShotSeconds(*followUp, reach), cycle)) * release.perLaunch);
        carriers.Skill(followUp.get(), 1, entered);
    }
    for (const auto& [monster, count] : battle.rolled)
        if (monster) carriers.Monster(*monster, count);
    shots.Preload<BattleCore::ObjectPoolSkillCastProjectile>();
    Wanted visuals;
    carriers.Visuals(visuals);
    visuals.Preload<BattleCore::ObjectPoolSkillEffectProjectile>();
}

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
