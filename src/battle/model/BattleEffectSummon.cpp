/*
 * Spawns pooled units for an effect and tracks them through handles, oldest first. Both
 * multi-spawn paths check the cap before each unit and end in Summon(Vector3), which sets the unit
 * up, hooks its death and enforces the cap itself for direct callers. Counts and lookups prune the
 * list first, so they see only units that are still initialised.
 */
#include "battle/model/BattleEffectSummon.h"

#include <algorithm>
#include <cmath>

#include "battle/lanes/BattleScene.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/navigation/BattleUnitNavigation.h"
#include "battle/pools/ObjectPoolBattleUnit.h"
#include "battle/unit/BattleUnit.h"
#include "config/Monster.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"

namespace BattleCore
{

BattleEffectSummon::BattleEffectSummon(std::shared_ptr<const Data::Effect> info, BattleSkill* parentSkill,
                                       BattleMonster* caster)
    : BattleEffect(std::move(info), parentSkill, caster)
{
}

void BattleEffectSummon::Prune() const
{
    // A handle is dropped when its unit no longer exists or has been disposed. The second test
    // matters because a disposed unit object can still be reachable.
    std::erase_if(summons,
                  [](const Engine::Handle<BattleMonster>& h)
                  {
                      const BattleMonster* unit = h.Get();
                      return !unit || !unit->Initialized();
                  });
}

int32_t BattleEffectSummon::SummonsCount() const
{
    Prune();
    return static_cast<int32_t>(summons.size());
}

BattleMonster* BattleEffectSummon::SummonAt(int32_t index) const
{
    Prune();
    if (index < 0 || index >= static_cast<int32_t>(summons.size())) return nullptr;
    return summons[static_cast<size_t>(index)].Get();
}

bool BattleEffectSummon::IsRelevantToCast() const { return SummonsCount() < summonsMax(); }

BattleMonster* BattleEffectSummon::Summoner() const
{
    if (BattleSkill* skill = ParentSkill())
        if (BattleMonster* skillCaster = skill->Caster()) return skillCaster;
    return Caster();
}

void BattleEffectSummon::PutOn(BattleMonster& target, int32_t castId)
{
    (void)target;
    (void)castId;
    // The cap is checked again on each round: with summonCount 3, summonsMax 4 and 2 alive, two
    // units spawn and the third round does nothing.
    for (int32_t i = 0; i < summonCount(); ++i)
        if (SummonsCount() < summonsMax()) Summon(GetRandomPosition());
}

void BattleEffectSummon::Summon(const std::function<Engine::Vector3()>& positionSource)
{
    for (int32_t i = 0; i < summonCount(); ++i)
        if (SummonsCount() < summonsMax()) Summon(positionSource ? positionSource() : GetRandomPosition());
}

Engine::Vector3 BattleEffectSummon::GetRandomPosition() const
{
    BattleMonster* summoner = Summoner();
    float minimum = 0;
    if (!summonIgnoreParentRadius())
        minimum = (summoner && summoner->info() ? summoner->info()->radius : 0) + ParentRadiusMargin;
    // A range shorter than the minimum would turn the ring inside out; raising it shrinks the ring
    // to a circle at the minimum distance.
    const float maximum = std::max(range(), minimum);
    // Uniform over the ring's area: the squared distance is uniform between the bounds' squares.
    const float angle = Engine::Random::Value() * 2 * Engine::Math::Pi;
    // With radius 0.5 and range 2 the bounds are 0.6 and 2; a random value of 0.5 gives sqrt(0.36
    // + 0.5 * 3.64), about 1.48.
    const float distance =
        std::sqrt(minimum * minimum + Engine::Random::Value() * (maximum * maximum - minimum * minimum));
    Engine::Object* at = summoner ? summoner->transform() : nullptr;
    const Engine::Vector3 centre = at ? at->Position() : Engine::Vector3();
    Engine::Vector3 point = centre + Engine::Vector3(std::cos(angle), 0, std::sin(angle)) * distance;
    // The lane constraint comes last, so the final point may lie off the ring.
    if (BattleUnit* body = summoner ? summoner->Behaviour() : nullptr)
        if (LaneController* lane = body->GetLaneController()) point = lane->ConstraintPosition(point);
    return point;
}

BattleUnit* BattleEffectSummon::Summon(Engine::Vector3 position)
{
    // 1.-2.
    auto monster = Kelvo::ResourceManager::Load<Data::Monster>(summonID(), Kelvo::ResourceType::Monster);
    BattleUnit* unit = ObjectPoolBattleUnit::Pool();
    if (!unit) return nullptr;
    unit->GetObject()->SetName(summonID());
    unit->GetObject()->SetPosition(position);
    // 3.
    BattleMonster* summoner = Summoner();
    BattleMonster* caster = Caster();
    // The team comes from this effect's caster, while level and parent come from Summoner(), which
    // prefers the parent skill's caster.
    const Data::TeamMember team = summonUseParentTeam() && caster ? caster->Team() : summonTeam();
    unit->Initialize(monster, team, summoner ? summoner->Level() : 0, summoner, this, summonLifeSpan());
    // 4.
    if (BattleUnitNavigation* navigation = unit->Navigation())
        navigation->SyncRotation(position + Engine::Vector3(0, 0, -1), true);
    BattleMonster* brain = unit->Brain();
    // A unit without a brain is returned but not announced or counted.
    if (!brain) return unit;
    // 5. The effect may go before its summon: the handler holds it weakly.
    std::weak_ptr<BattleEffect> self = weak_from_this();
    brain->OnDeathFinal.Add(
        [self](BattleMonster* dead)
        {
            if (auto effect = self.lock()) static_cast<BattleEffectSummon&>(*effect).OnSummonDeath(dead);
        });
    // 6.
    if (!OnSummonAny.Empty()) OnSummonAny.Raise(this, brain);
    // 7.
    summons.emplace_back(brain);
    // 8.
    Prune();
    // Reached over the cap when Summon is called directly: with summonsMax 3, a fourth unit joins
    // the list and the first one is killed.
    if (static_cast<int32_t>(summons.size()) > summonsMax())
        if (BattleMonster* oldest = summons.front().Get()) oldest->Kill();
    return unit;
}

void BattleEffectSummon::OnSummonDeath(BattleMonster* unit)
{
    std::erase_if(summons, [unit](const Engine::Handle<BattleMonster>& h) { return h.Get() == unit; });
}

} // namespace BattleCore
