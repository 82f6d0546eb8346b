/*
 * Answers questions about effect rows from their enum values and, for triggers, from the running
 * battle. The type predicates all read one bit table through Has, so a type's behaviour is changed
 * in its table row and not in the predicates. The two RightSource checks first ask BattleServices
 * for the effect's condition, let it pass if the filter does not apply to it, and only then
 * compare skills or look up a slot through SlotIn. The remaining helpers are plain mappings from a
 * value to a slot, a text or a yes or no, with a defined answer for unknown numbers.
 */
#include "config/battle/EffectHelpers.h"

#include <array>
#include <string_view>

#include "config/battle/Effect.h"
#include "foundation/services/TextLookup.h"

namespace Data
{

namespace
{
// Each flag is one bit, so a type's row is an OR of flags. Passive is 1 + 2 + 256 + 512 = 771;
// testing Timed gives 771 & 8 = 0, hence false. The enum is unscoped so that | and & work without
// casts, and uint16_t leaves room for sixteen flags.
enum Column : uint16_t
{
    Attachable = 1 << 0,
    Statable = 1 << 1,
    NoneStatable = 1 << 2,
    Timed = 1 << 3,
    OverTime = 1 << 4,
    Temporal = 1 << 5,
    Stackable = 1 << 6,
    Conditional = 1 << 7,
    TalentOrItem = 1 << 8,
    Synergy = 1 << 9,
};

// One row per EffectType, by number.
constexpr std::array<uint16_t, 10> TypeTable = {
    Attachable | Statable | TalentOrItem | Synergy,                             // Passive
    Attachable | NoneStatable | Timed | Stackable | Conditional | TalentOrItem, // PassiveConditional
    Attachable | NoneStatable | Timed | OverTime | Stackable,                   // PassiveOverTime
    Attachable | Statable | Timed | Temporal | Stackable | Synergy,             // PassiveTemporal
    0,                                                                          // Immediate
    Attachable | NoneStatable | Timed | Conditional,                            // ImmediateConditional
    Attachable | Statable | Timed | Temporal | Stackable | Synergy,             // ImmediateTemporal
    Attachable | NoneStatable | Timed | OverTime | Stackable,                   // ImmediateOverTime
    0,                                                                          // Summon
    0,                                                                          // Skill
};

// The number may come from content, so it is checked before it is used as an index. The test for
// negatives must precede the cast, because -1 would become a huge size_t.
bool Has(EffectType t, Column column)
{
    const int32_t n = static_cast<int32_t>(t);
    if (n < 0 || n >= static_cast<int32_t>(TypeTable.size())) return false;
    return (TypeTable[static_cast<size_t>(n)] & column) != 0;
}

// Shared by HasSource and RightSource so that both agree on which conditions look at
// conditionSource.
bool UsesSource(EffectCondition c)
{
    return c == EffectCondition::OnAttack || c == EffectCondition::OnHit ||
           c == EffectCondition::OnCastSkill || c == EffectCondition::OnKill;
}

// Gives None for a missing unit, a missing skill, or a skill that none of the unit's slots holds,
// so callers can compare the result without null checks.
SkillSlot SlotIn(const BattleServices::BattleMonster* unit, const BattleServices::BattleSkill* skill)
{
    if (unit == nullptr || skill == nullptr) return SkillSlot::None;
    const SkillSlots::Slot* slot = BattleServices::Instance().SlotForSkill(*unit, *skill);
    return slot ? slot->slot : SkillSlot::None;
}
} // namespace

bool EffectTypeHelper::IsAttachable(EffectType t)
{
    return Has(t, Attachable);
}
// Statable and NoneStatable are not opposites: each attachable type has exactly one of them, but
// Immediate, Summon and Skill have neither. Do not replace one test by the negation of the other.
bool EffectTypeHelper::IsStatable(EffectType t)
{
    return Has(t, Statable);
}
bool EffectTypeHelper::IsNoneStatable(EffectType t)
{
    return Has(t, NoneStatable);
}
bool EffectTypeHelper::IsTimed(EffectType t)
{
    return Has(t, Timed);
}
// True for PassiveOverTime and ImmediateOverTime, which are NoneStatable; the Temporal pair is
// timed as well but statable.
bool EffectTypeHelper::IsOverTime(EffectType t)
{
    return Has(t, OverTime);
}
bool EffectTypeHelper::IsTemporal(EffectType t)
{
    return Has(t, Temporal);
}
// ImmediateConditional is timed yet not stackable, while PassiveConditional is both.
bool EffectTypeHelper::IsStackable(EffectType t)
{
    return Has(t, Stackable);
}
bool EffectTypeHelper::IsConditional(EffectType t)
{
    return Has(t, Conditional);
}

const Effect* FindConditionEffect(const Effect& row, const std::vector<Effect>& list)
{
    // The type is tested first, so an id left on a row of another type is ignored; the optional
    // must be known to hold a value before the loop dereferences it.
    if (!EffectTypeHelper::IsConditional(row.type) || !row.conditionEffectID) return nullptr;
    // The first match wins if ids repeat. The result points into the caller's list and dangles
    // once that vector is destroyed or reallocates.
    for (const Effect& candidate : list)
        if (candidate.ID() == *row.conditionEffectID) return &candidate;
    return nullptr;
}

bool EffectTypeHelper::IsTalentOrItem(EffectType t)
{
    return Has(t, TalentOrItem);
}
// Today these are the same three types as the statable ones, but the flag is separate and can
// change alone.
bool EffectTypeHelper::IsSynergy(EffectType t)
{
    return Has(t, Synergy);
}

bool EffectConditionHelper::HasSource(EffectCondition c)
{
    return UsesSource(c);
}

bool EffectConditionHelper::HasSourceIn(EffectCondition c)
{
    return c == EffectCondition::OnGetHit;
}

bool EffectConditionHelper::HasTargetChoice(EffectCondition c)
{
    return c == EffectCondition::OnAttack || c == EffectCondition::OnHit || c == EffectCondition::OnGetHit ||
           c == EffectCondition::OnCastSkill;
}

bool EffectConditionHelper::GoodChildPowerSource(EffectCondition c, EffectPowerSource src)
{
    switch (src)
    {
    case EffectPowerSource::DamageReceived:
        return c == EffectCondition::OnGetHit;
    case EffectPowerSource::DamageInflicted:
        return c == EffectCondition::OnAttack || c == EffectCondition::OnHit;
    // Sources that do not depend on a hit's damage fit any condition, and so do None and unknown
    // numbers.
    default:
        return true;
    }
}

std::string EffectConditionHelper::Localized(EffectCondition c)
{
    // Indexed by the condition's number, so the order must follow the enum: OnDeath is 4 and finds
    // eff_cond_on_death. The empty entry only fills the place of None.
    static constexpr std::string_view Keys[] = {
        "",
        "eff_cond_on_attack",
        "eff_cond_on_hit",
        "eff_cond_on_get_hit",
        "eff_cond_on_death",
        "eff_cond_on_levelup",
        "eff_cond_on_cast_skill",
        "eff_cond_on_kill",
    };
    const int32_t n = static_cast<int32_t>(c);
    // Starting at 1 keeps None away from the empty key; the upper bound catches a condition added
    // to the enum without a key here.
    if (n < 1 || n >= static_cast<int32_t>(std::size(Keys))) return UnimplementedText;
    return Kelvo::TextLookup::Get(Keys[n]);
}

bool EffectConditionSourceHelper::RightSource(EffectConditionSource source,
                                              const BattleServices::BattleEffect& conditional,
                                              const BattleServices::BattleSkill* castSkill)
{
    BattleServices& battle = BattleServices::Instance();
    // OnGetHit, OnDeath, OnLevelUp and None leave here, before the skill is looked at, so
    // castSkill may be null.
    if (!UsesSource(battle.Condition(conditional))) return true;
    // A lambda, so the slot lookup runs only in the cases that need it. The slot is sought among
    // those of the conditional effect's caster, whose own skill is being judged.
    const auto slot = [&] { return SlotIn(battle.Caster(conditional), castSkill); };
    switch (source)
    {
    case EffectConditionSource::ThisSkill:
        // A hit without a skill is "this skill" of a conditional without one too.
        return castSkill == battle.ParentSkill(conditional);
    case EffectConditionSource::AnySkill:
        return true;
    case EffectConditionSource::MainSkill:
        return slot() == SkillSlot::Main;
    case EffectConditionSource::Slot1Skill:
        return slot() == SkillSlot::Slot1;
    case EffectConditionSource::Slot2Skill:
        return slot() == SkillSlot::Slot2;
    case EffectConditionSource::Slot3Skill:
        return slot() == SkillSlot::Slot3;
    case EffectConditionSource::Slot4Skill:
        return slot() == SkillSlot::Slot4;
    case EffectConditionSource::SlotSpecialSkill:
        return slot() == SkillSlot::Special;
    }
    // Every enumerator returns above; only a number outside the enum gets here, and it never
    // triggers.
    return false;
}

bool EffectConditionSourceInHelper::RightSource(EffectConditionSourceIn source,
                                                const BattleServices::BattleEffect& conditional,
                                                const BattleServices::BattleSkill* incomingSkill)
{
    BattleServices& battle = BattleServices::Instance();
    if (battle.Condition(conditional) != EffectCondition::OnGetHit) return true;
    // The skill belongs to the other side, so its own caster's slots are searched. The null test
    // must come first because the skill is dereferenced to find that caster.
    const auto slot = [&]
    { return incomingSkill ? SlotIn(battle.SkillCaster(*incomingSkill), incomingSkill) : SkillSlot::None; };
    switch (source)
    {
    case EffectConditionSourceIn::AnySkill:
        return true;
    case EffectConditionSourceIn::MainSkill:
        return slot() == SkillSlot::Main;
    case EffectConditionSourceIn::AnyButMainSkill:
        // Relies on the order of SkillSlot: whatever is numbered below Slot1 is refused, the rest
        // passes.
        return static_cast<int32_t>(slot()) >= static_cast<int32_t>(SkillSlot::Slot1);
    }
    return false;
}

const std::vector<EffectFloatField>& EffectFloatFieldHelper::Values()
{
    return Ravik::EnumValues<EffectFloatField>();
}

std::string EffectPowerSourceHelper::Localized(EffectPowerSource src)
{
    switch (src)
    {
    case EffectPowerSource::CasterHPMax:
        return Kelvo::TextLookup::Get("eff_src_max_hp");
    case EffectPowerSource::CasterPower:
        return Kelvo::TextLookup::Get("eff_src_pwr");
    default:
        return UnimplementedText;
    }
}

SkillSlot EffectSkillSlotHelper::Slot(EffectSkillSlot ess)
{
    switch (ess)
    {
    case EffectSkillSlot::MainSkill:
        return SkillSlot::Main;
    case EffectSkillSlot::Slot1Skill:
        return SkillSlot::Slot1;
    case EffectSkillSlot::Slot2Skill:
        return SkillSlot::Slot2;
    case EffectSkillSlot::Slot3Skill:
        return SkillSlot::Slot3;
    case EffectSkillSlot::Slot4Skill:
        return SkillSlot::Slot4;
    case EffectSkillSlot::SlotSpecialSkill:
        return SkillSlot::Special;
    // SpecificSkill, AllSkills and AllButMainSkill name no single slot.
    default:
        return SkillSlot::None;
    }
}

bool EffectSkillSlotHelper::IsValid(EffectSkillSlot ess, SkillSlot slot)
{
    switch (ess)
    {
    case EffectSkillSlot::MainSkill:
    case EffectSkillSlot::Slot1Skill:
    case EffectSkillSlot::Slot2Skill:
    case EffectSkillSlot::Slot3Skill:
    case EffectSkillSlot::Slot4Skill:
    case EffectSkillSlot::SlotSpecialSkill:
        // Goes through Slot so that the pairing of names and slots is kept in one place.
        return slot == Slot(ess);
    case EffectSkillSlot::AllSkills:
        return true;
    case EffectSkillSlot::AllButMainSkill:
        // Accepts SkillSlot::None as well, so a skill in no slot counts as not being the main one.
        return slot != SkillSlot::Main;
    default:
        return false;
    }
}

} // namespace Data
