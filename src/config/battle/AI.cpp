/*
 * Connects AI content records to the behaviour the battle registers for them. SetRule fills one
 * table keyed by class, and Initialize, OnUpdate and Dispose look up the record's own class there
 * and pass the call on, doing nothing when the rule or that part of it is absent.
 */
#include "config/battle/AI.h"

#include <map>

#include "config/battle/AIBehaviours.h"

namespace Data
{

namespace
{
std::map<std::type_index, AI::Rule>& Rules()
{
    // Built on first use, so a registration made during static initialisation still finds a live
    // map.
    static std::map<std::type_index, AI::Rule> rules;
    return rules;
}
} // namespace

void AI::DeclareKinds(Kelvo::Content::RecordKinds::List<AI>& kinds)
{
    // These strings are matched against the "type" in content files, so renaming one breaks the
    // files that use it.
    kinds.Add<AI>(TypeName);
    kinds.Add<AIDefault>("AIDefault");
    kinds.Add<AIBoss>("AIBoss");
    kinds.Add<AIBat>("AIBat");
    kinds.Add<AIDryad>("AIDryad");
    kinds.Add<AIFrogElite>("AIFrogElite");
    kinds.Add<AIDragon>("AIDragon");
    kinds.Add<AILaserBot>("AILaserBot");
    kinds.Add<AIMammoth>("AIMammoth");
    kinds.Add<AIMushroomElite>("AIMushroomElite");
    kinds.Add<AIOgreElite>("AIOgreElite");
    kinds.Add<AIShaman>("AIShaman");
    kinds.Add<AISkullNecromancer>("AISkullNecromancer");
    kinds.Add<AISpiderElite>("AISpiderElite");
    kinds.Add<AISummoner>("AISummoner");
    kinds.Add<AIWarlock>("AIWarlock");
    kinds.Add<AIWarlockManaBased>("AIWarlockManaBased");
    kinds.Add<AIZombie>("AIZombie");
    kinds.Add<AIBossDemon>("AIBossDemon");
    kinds.Add<AIBossGolem>("AIBossGolem");
    kinds.Add<AIBossLaserBot>("AIBossLaserBot");
    kinds.Add<AIBossMushroom>("AIBossMushroom");
    kinds.Add<AIBossOgre>("AIBossOgre");
    kinds.Add<AIBossSummoner>("AIBossSummoner");
    kinds.Add<AIBossZombie>("AIBossZombie");
    kinds.Add<AITower>("AITower");
    kinds.Add<AITowerBallista>("AITowerBallista");
    kinds.Add<AITowerBombarda>("AITowerBombarda");
    kinds.Add<AITowerSkull>("AITowerSkull");
}

void AI::SetRule(std::type_index type, Rule rule)
{
    // One filled part is enough to keep a rule. Registering again replaces the whole rule, so
    // parts left empty the second time are lost.
    if (!rule.initialize && !rule.onUpdate && !rule.dispose)
        Rules().erase(type);
    else
        Rules()[type] = std::move(rule);
}

const AI::Rule* AI::GetRule() const
{
    // typeid gives the exact dynamic class with no fallback to a base: AISummoner needs its own
    // rule even if AISpiderElite has one. The returned pointer survives other registrations, since
    // map nodes do not move, but not the removal of its rule.
    auto it = Rules().find(std::type_index(typeid(*this)));
    return it == Rules().end() ? nullptr : &it->second;
}

void AI::Initialize(BattleUnit& unit, BattleUnitAIHelper& helper) const
{
    if (const Rule* rule = GetRule(); rule && rule->initialize) rule->initialize(*this, unit, helper);
}

void AI::OnUpdate(BattleUnit& unit, BattleUnitAIHelper& helper) const
{
    if (const Rule* rule = GetRule(); rule && rule->onUpdate) rule->onUpdate(*this, unit, helper);
}

void AI::Dispose(BattleUnit& unit, BattleUnitAIHelper& helper) const
{
    if (const Rule* rule = GetRule(); rule && rule->dispose) rule->dispose(*this, unit, helper);
}

} // namespace Data
