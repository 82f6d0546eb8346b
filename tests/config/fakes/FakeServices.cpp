/*
 * Implements the battle and progress fakes on plain fields and maps that a test fills in. Battle
 * methods that create or change something add a line to `calls` and then update the objects, while
 * the plain getters return a stored field and leave no line. The progress fake works out gold from
 * a rate per minute, looks up unlock states in maps and merges items. Tests that compare recorded
 * calls depend on which methods write a line and on its exact text.
 */
#include "config/fakes/FakeServices.h"

#include <algorithm>
#include <cmath>

#include "config/enums/UnlockTargetType.h"
#include "platform/Text.h"

namespace Ravik::Testing
{

using BattleEffect = Data::BattleServices::BattleEffect;
using BattleSkill = Data::BattleServices::BattleSkill;
using BattleMonster = Data::BattleServices::BattleMonster;

namespace
{
// Null is an accepted unit here, so a call without a caster can be recorded too.
std::string Name(const BattleMonster* unit) { return unit ? unit->name : "none"; }
} // namespace

// The new effect is shared between the caller and `effects`. Skill and caster are kept as raw
// pointers and must outlive their use through the effect.
std::shared_ptr<BattleEffect> FakeBattleServices::BattleEffectGenerationForSkill(BattleSkill* skill,
                                                                               std::shared_ptr<Data::Effect> effect,
                                                                               BattleMonster* caster)
{
    calls.push_back("BattleEffectGenerationForSkill(" + Name(caster) + ")");
    auto made = std::make_shared<BattleEffect>();
    made->skill = skill;
    made->definition = std::move(effect);
    made->caster = caster;
    effects.push_back(made);
    return made;
}

void FakeBattleServices::ResetInjections(BattleEffect& effect)
{
    calls.push_back("ResetInjections");
    // Clears just the field that Inject writes; duration, chances and description stay as the test
    // set them.
    effect.value = 0;
}

// Field and mode go into the record but do not choose where the number lands: an injection into
// another field overwrites `value` as well, and the last one wins.
void FakeBattleServices::Inject(BattleEffect& effect, Data::EffectFloatField field, Data::EffectFieldMode mode,
                                float value)
{
    calls.push_back(Engine::Format("Inject({0}, {1}, {2})", int32_t(field), int32_t(mode), value));
    effect.value = value;
}

float FakeBattleServices::Value(const BattleEffect& effect) { return effect.value; }
float FakeBattleServices::Duration(const BattleEffect& effect) { return effect.duration; }
// The test double holds no range, so the answer is fixed.
float FakeBattleServices::Range(const BattleEffect&) { return 0; }
float FakeBattleServices::ChanceToExecute(const BattleEffect& effect) { return effect.chanceToExecute; }
float FakeBattleServices::ChanceForGetHit(const BattleEffect& effect) { return effect.chanceForGetHit; }
// The pointer is borrowed from the effect and is null when the effect has no definition.
const Data::Effect* FakeBattleServices::Definition(const BattleEffect& effect) { return effect.definition.get(); }
Data::EffectCondition FakeBattleServices::Condition(const BattleEffect& effect) { return effect.condition; }
BattleMonster* FakeBattleServices::Caster(const BattleEffect& effect) { return effect.caster; }
BattleSkill* FakeBattleServices::ParentSkill(const BattleEffect& effect) { return effect.skill; }

float FakeBattleServices::EffectValue(const BattleEffect& effect, BattleMonster*, BattleMonster*, HitInfo*)
{
    // Zero in effectValue means "not set". With value 20, an effectValue of 0 answers 20 and one
    // of 35 answers 35, so a test cannot get 0 from here while value is not 0.
    return effect.effectValue != 0 ? effect.effectValue : effect.value;
}

bool FakeBattleServices::HasDescription(const BattleEffect& effect) { return !effect.description.empty(); }

std::string FakeBattleServices::Description(const BattleEffect& effect, const BattleEffect* futureEffect)
{
    // With a future effect the two texts are joined: "a" and "b" give "a->b".
    return futureEffect ? effect.description + "->" + futureEffect->description : effect.description;
}

float FakeBattleServices::GetFirstDisplayableParam(const BattleEffect& effect) { return effect.value; }

void FakeBattleServices::SetCaster(BattleEffect& effect, BattleMonster* caster)
{
    calls.push_back("SetCaster(" + Name(caster) + ")");
    effect.caster = caster;
}

void FakeBattleServices::SetConditionalEffect(BattleEffect& effect, std::shared_ptr<BattleEffect> child)
{
    calls.push_back("SetConditionalEffect");
    effect.conditionalChild = std::move(child);
}

void FakeBattleServices::PutOn(BattleEffect& effect, BattleMonster& target, int32_t castId)
{
    calls.push_back(Engine::Format("PutOn({0}, {1})", target.name, castId));
    // Stores bare addresses, so effect and target must live as long as the entry is used. Putting
    // the same effect on twice adds two entries.
    attached.push_back({&effect, &target, castId});
}

// Removes the entries in which effect, target and castId all match, so the same effect attached by
// another cast stays. Without a match the list is unchanged, but the call is still recorded.
void FakeBattleServices::PutOff(BattleEffect& effect, BattleMonster& target, int32_t castId)
{
    calls.push_back(Engine::Format("PutOff({0}, {1})", target.name, castId));
    std::erase_if(attached, [&](const Attachment& a) {
        return a.effect == &effect && a.target == &target && a.castId == castId;
    });
}

std::shared_ptr<BattleSkill> FakeBattleServices::CreateBattleSkill(std::shared_ptr<Data::Skill> skill,
                                                                 BattleMonster* caster)
{
    calls.push_back("CreateBattleSkill(" + Name(caster) + ")");
    auto made = std::make_shared<BattleSkill>();
    // Only the definition and the caster are filled in. The id and the numbers keep their defaults
    // until the test sets them.
    made->definition = std::move(skill);
    made->caster = caster;
    skills.push_back(made);
    return made;
}

std::string FakeBattleServices::SkillId(const BattleSkill& skill) { return skill.id; }
float FakeBattleServices::CastRange(const BattleSkill& skill) { return skill.castRange; }
float FakeBattleServices::Radius(const BattleSkill& skill) { return skill.radius; }
float FakeBattleServices::Cooldown(const BattleSkill& skill) { return skill.cooldown; }
float FakeBattleServices::RocketLifeSpan(const BattleSkill& skill) { return skill.rocketLifeSpan; }
float FakeBattleServices::RocketMoveSpeed(const BattleSkill& skill) { return skill.rocketMoveSpeed; }
float FakeBattleServices::PositionAlterationDistance(const BattleSkill& skill)
{
    return skill.positionAlterationDistance;
}

Data::BattleServices::RocketParamValue FakeBattleServices::GetRocketParamValue(const BattleSkill&,
                                                                               std::string_view name)
{
    // The map compares std::string keys, so the view is copied into a string for the lookup. An
    // unknown name gives a default RocketParamValue.
    const auto found = rocketParams.find(std::string(name));
    return found == rocketParams.end() ? RocketParamValue{} : found->second;
}

BattleEffect* FakeBattleServices::EffectByRowID(const BattleSkill& skill, std::string_view id)
{
    const auto found = skill.effectsByRowId.find(std::string(id));
    return found == skill.effectsByRowId.end() ? nullptr : found->second;
}
BattleMonster* FakeBattleServices::SkillCaster(const BattleSkill& skill) { return skill.caster; }

BattleSkill* FakeBattleServices::SkillByID(BattleMonster& unit, std::string_view id)
{
    const auto found = unit.skillsById.find(std::string(id));
    return found == unit.skillsById.end() ? nullptr : found->second;
}

const Data::SkillSlots::Slot* FakeBattleServices::SlotForSkill(const BattleMonster& unit, const BattleSkill& skill)
{
    // Searches by the id field of the skill, so a skill whose id was not set will not match its
    // slot.
    return unit.slots[skill.id];
}

Data::TeamMember FakeBattleServices::Team(const BattleMonster& unit) { return unit.team; }
std::string FakeBattleServices::UnitName(const BattleMonster& unit) { return unit.name; }
// The units hold no property table, so each property reads as 0.
float FakeBattleServices::ValActual(const BattleMonster&, Data::PropertyType, Data::PropertyValueType) { return 0; }
int32_t FakeBattleServices::HPMax(const BattleMonster& unit) { return unit.hpMax; }
int32_t FakeBattleServices::ManaMax(const BattleMonster& unit) { return unit.manaMax; }
float FakeBattleServices::PowerTower(const BattleMonster& unit) { return unit.powerTower; }
float FakeBattleServices::PowerSkill(const BattleMonster& unit) { return unit.powerSkill; }

// Answers null for a null item and for an item not listed in goldTokenSeconds; the call is
// recorded before either check, with "null" as the name of a missing item.
FakeProgressServices::ItemPtr FakeProgressServices::ConvertGoldTokenToGoldItem(const Item* item, float countAmplifier)
{
    calls.push_back(Engine::Format("ConvertGoldTokenToGoldItem({0}, {1})", item ? item->ItemID() : "null",
                                   countAmplifier));
    if (!item)
        return nullptr;
    const auto token = goldTokenSeconds.find(item->ItemID());
    if (token == goldTokenSeconds.end())
        return nullptr;
    // Gold is rounded down twice, for one token and again for the total. At 60 per minute a token
    // of 90 seconds is worth 90, so two of them with an amplifier of 1.5 give 270.
    const double gold = std::floor(double(item->Count()) * CalculateGoldForTime(token->second) * countAmplifier);
    // A token yields at least 1 gold. At 50 per minute one second is worth 0.83, rounded down to
    // 0, and the result is still 1.
    return GenerateGoldItem(std::max(1, int32_t(gold)));
}

// Passes the count on as given; the minimum of 1 belongs to the token conversion.
FakeProgressServices::ItemPtr FakeProgressServices::GenerateGoldItem(int32_t count)
{
    auto item = std::make_shared<Item>();
    item->SetItemID(goldItemID);
    item->SetCount(count);
    return item;
}

int32_t FakeProgressServices::CalculateGoldForTime(int32_t seconds)
{
    // The product is formed as a double, so it cannot overflow int32_t before the division. At 50
    // per minute, 100 seconds give 83.33 and so 83.
    return int32_t(std::floor(double(seconds) * goldPerMinute / 60.0));
}

int32_t FakeProgressServices::AFKRewardsLevel() { return afkLevel; }
int32_t FakeProgressServices::CurrentGoldPerMinute() { return goldPerMinute; }
bool FakeProgressServices::HasLocalProgress() { return hasLocalProgress; }

bool FakeProgressServices::IsUnlocked(Data::UnlockTargetType type, std::string_view value)
{
    // The key must match the formatted text of the type, then a slash and the value.
    const auto found = unlocked.find(Engine::Format("{0}/{1}", type, value));
    return found == unlocked.end() || found->second;
}

bool FakeProgressServices::IsSkillUnlocked(std::string_view skillId)
{
    const auto found = skillUnlocked.find(std::string(skillId));
    return found == skillUnlocked.end() || found->second;
}

bool FakeProgressServices::IsSkillMaxLevel(std::string_view skillId)
{
    const auto found = skillMaxLevel.find(std::string(skillId));
    // A missing entry means false here, the reverse of the two lookups above.
    return found != skillMaxLevel.end() && found->second;
}

// Goes from the last item to the second, so an erase never moves an item that is still to be
// visited. Counts of 1, 2 and 3 for items a, b and a become a with 4 and b with 2. Lists of no or
// one item skip the loop.
void FakeProgressServices::Stack(std::vector<ItemPtr>& items)
{
    calls.push_back("Stack");
    // Test rule: items of the same itemID merge into the first earlier one.
    for (size_t i = items.size(); i-- > 1;)
    {
        for (size_t j = 0; j < i; ++j)
        {
            // Null entries match nothing and keep their place in the list.
            if (items[j] && items[i] && items[j]->ItemID() == items[i]->ItemID())
            {
                // The earlier item is changed in place, so others that share it see the new count.
                items[j]->SetCount(items[j]->Count() + items[i]->Count());
                items.erase(items.begin() + std::ptrdiff_t(i));
                // After the erase, index i names another item or the end of the list, so the inner
                // search has to stop.
                break;
            }
        }
    }
}

} // namespace Ravik::Testing
