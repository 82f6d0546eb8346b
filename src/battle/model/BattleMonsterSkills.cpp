// The unit's side of skills: creating and finding them, what they put on the
// unit from the start, picking one for aiming, announcing a cast and releasing
// it at the animation event, talents, and the synergies that change the
// numbers of the unit's skills and effects.

#include <algorithm>

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "config/battle/EffectHelpers.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillTargetingHelper.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Time.h"

namespace BattleCore
{

using Data::EffectType;
using Data::SkillTargeting;

namespace
{
// The result goes only into log text.
const char* SkillTypeName(SkillType type)
{
    switch (type)
    {
    case SkillType::Active:
        return "Active";
    case SkillType::Passive:
        return "Passive";
    }
    // A value that matches neither case still gets a printable name for the log line.
    return "Unknown";
}

// Returns a reference, so a slot without a skill needs a string that outlives the call. A local
// one would dangle, hence the static.
const std::string& SlotSkillId(const Data::SkillSlots::Slot& slot)
{
    static const std::string none;
    return slot.skill ? slot.skill->id : none;
}
} // namespace

// --- Lookups ---

BattleSkill* BattleMonster::SkillBySlot(Data::SkillSlot slot) const
{
    if (!definition)
    {
        // A unit without a definition is logged here, while the slot and index lookups below
        // answer it quietly.
        Engine::Log::Error(Engine::Format(SkillBySlotNotFoundText, slot));
        return nullptr;
    }
    const Data::SkillSlots::Slot* record = definition->skillsActive[slot];
    if (!record || !record->skill) return nullptr;
    const std::string& skillId = SlotSkillId(*record);
    BattleSkill* found = nullptr;
    // The match must be unique: one skill with the slot's id is returned, while none or two give
    // null, so callers have to handle null even for a filled slot.
    int32_t count = 0;
    for (const auto& skill : skillsActive)
        if (skill->ID() == skillId)
        {
            found = skill.get();
            ++count;
        }
    return count == 1 ? found : nullptr;
}

// Searches the active skills only; passive and talent skills are kept in lists of their own and
// are not found here. The first match wins.
BattleSkill* BattleMonster::SkillByID(std::string_view skillId) const
{
    for (const auto& skill : skillsActive)
        if (skill->ID() == skillId) return skill.get();
    return nullptr;
}

const Data::SkillSlots::Slot* BattleMonster::SlotForSkill(const BattleSkill* skill) const
{
    if (!skill || !definition || skill->ID().empty()) return nullptr;
    return definition->skillsActive[skill->ID()];
}

bool BattleMonster::IsSkillInSlot(std::string_view skillId, Data::SkillSlot slot) const
{
    if (!definition) return false;
    const Data::SkillSlots::Slot* record = definition->skillsActive[slot];
    // Compares ids, not skill objects, so the answer does not depend on whether the skill has been
    // created yet, and one id can be in several slots.
    return record && record->skill && SlotSkillId(*record) == skillId;
}

// --- Creation ---

BattleSkill* BattleMonster::CreateOrReturnBattleSkill(std::shared_ptr<const Data::Skill> skill,
                                                      SkillType type)
{
    if (!skill)
    {
        Engine::Log::Error(Engine::Format(NullSkillText, Name(), "null", SkillTypeName(type)));
        return nullptr;
    }
    switch (type)
    {
    case SkillType::Passive:
    {
        // A passive skill is added without a search for its id, so asking twice for the same one
        // makes two. The Active case below returns the existing skill instead.
        auto& made = skillsPassive.emplace_back(std::make_shared<BattleSkill>(skill, this));
        // Taken before any effect is put on: the pointer stays good even if code run from there
        // adds skills and the list moves its elements.
        BattleSkill* battleSkill = made.get();
        if (!transform())
        {
            // Headless units wear their passive skills' stat effects without casting.
            for (int32_t i = 0; i < battleSkill->EffectsCount(); ++i)
            {
                BattleEffect& effect = battleSkill->EffectByIndex(i);
                if (effect.type() == EffectType::Passive || effect.type() == EffectType::PassiveTemporal)
                    effect.PutOn(*this, 0);
            }
        }
        else if (battleSkill->IsAuto())
        {
            // With a transform the skill is cast on the unit itself, and no effects are put on by
            // hand as in the branch above.
            battleSkill->CastAuto(this);
        }
        else
        {
            // Only logged: the skill stays in the list and is still returned, but none of its
            // effects are put on by this call.
            Engine::Log::Error(
                Engine::Format(PassiveNotAutoText, skill->id, definition ? definition->id : ""));
        }
        return battleSkill;
    }
    case SkillType::Active:
    {
        // Returning the existing skill also skips the loop below, so a skill that sits in two
        // slots does not get its triggers and synergies put on twice.
        if (BattleSkill* existing = SkillByID(skill->id)) return existing;
        auto& made = skillsActive.emplace_back(std::make_shared<BattleSkill>(skill, this));
        BattleSkill* battleSkill = made.get();
        // Self-targeted triggers and synergies hold from the moment the skill exists.
        for (int32_t i = 0; i < battleSkill->EffectsCount(); ++i)
        {
            BattleEffect& effect = battleSkill->EffectByIndex(i);
            // Effects aimed at others are left for the cast and are not logged.
            if (!Data::SkillTargetingHelper::IncludesSelf(effect.target())) continue;
            if (effect.type() == EffectType::PassiveConditional)
                effect.PutOn(*this, 0);
            else if (effect.type() == EffectType::Passive && effect.property() == Data::PropertyType::Synergy)
                effect.PutOn(*this, 0);
            else if (effect.type() == EffectType::Passive)
                Engine::Log::Error(Engine::Format(ActiveBadEffectText, skill->id, effect.type()));
        }
        return battleSkill;
    }
    }
    // Reached only when the type matches neither case, as both return. The number is logged
    // because such a value may have no name.
    Engine::Log::Error(Engine::Format(UnsupportedSkillTypeText, skill->id, static_cast<int32_t>(type)));
    return nullptr;
}

void BattleMonster::CastOnInitSkills()
{
    if (!definition) return;
    // A copy of the records: casting may reach code that reads the definition.
    const auto slots = definition->skillsActive.list;
    for (const auto& slot : slots)
    {
        if (!slot.skill) continue;
        BattleSkill* skill = CreateOrReturnBattleSkill(slot.skill.Get(), SkillType::Active);
        // Creation goes by id and casting by slot: a skill in two slots is made once, but is cast
        // once for each of them that has castOnInit set. A cast here may come before the skills of
        // later slots are made.
        if (skill && slot.castOnInit) skill->CastAuto(this);
    }
}

// --- Picking ---

bool BattleMonster::PickSkill(BattleSkill* skill)
{
    // The checks run from cheap state to the target, and the first failure ends the pick with
    // nothing changed. Silence, a blocked caster and a missing target are refused quietly; a
    // running cooldown, the main skill, a bad cost and too little mana are logged as errors, so
    // callers are expected to check those beforehand.
    if (!skill) return false;
    if (IsSilenced()) return false;
    if (skill->Cooldown() != 0)
    {
        Engine::Log::Error(CooldownNotReadyText);
        return false;
    }
    if (skill == SkillMain())
    {
        Engine::Log::Error(PickMainText);
        return false;
    }
    const int32_t cost = skill->cost();
    if (cost < 0)
    {
        Engine::Log::Error(Engine::Format(CostBelowZeroText, cost));
        return false;
    }
    // Mana is stored as a fraction of the maximum. With a fraction of 0.5 and a maximum of 80 the
    // unit has 40: a cost of 40 passes and 41 is refused. Nothing is spent here.
    const float mana = manaFraction * ManaMaxFloat();
    if (mana < static_cast<float>(cost))
    {
        Engine::Log::Error(Engine::Format(NotEnoughManaText, cost, mana));
        return false;
    }
    // An optional hook: while it is unset, it blocks nothing.
    if (freeToCastPickedSkill && !freeToCastPickedSkill()) return false;
    if (skill->targeting() == SkillTargeting::AutoTarget && !HasTargetAlive()) return false;
    // Set before the event, so handlers already find the new pick.
    pickedSkill = skill;
    Callback_OnPickSkill();
    return true;
}

// The index counts slots of the definition, not entries of skillsActive. A slot whose skill has
// not been created yet gives null, which PickSkill refuses.
bool BattleMonster::PickSkillByIndex(int32_t index)
{
    if (!definition) return false;
    const Data::SkillSlots::Slot* record = definition->skillsActive[index];
    if (!record || !record->skill) return false;
    return PickSkill(SkillByID(SlotSkillId(*record)));
}

void BattleMonster::UnPickSkill()
{
    if (!pickedSkill) return;
    // Raised before the pointer is cleared, so handlers can still see which skill is being let go.
    // Without a pick no event is raised.
    Callback_OnUnPickSkill();
    pickedSkill = nullptr;
}

// --- Casting ---

namespace
{
// Runs last in each of the three casts below, so handlers of the cast event still find the pick in
// place. Casting the main skill, or a skill other than the picked one, leaves the pick alone.
void LetGoOfPick(BattleMonster& unit, BattleSkill* skill)
{
    if (skill != unit.SkillMain() && skill == unit.PickedSkill()) unit.UnPickSkill();
}
} // namespace

void BattleMonster::CastSkillAuto(BattleSkill* skill)
{
    if (!skill) return;
    // The cooldown starts when the cast is announced, not when OnAnimationCastEvent releases it,
    // so it is already set when handlers run.
    skill->StartCooldown();
    // The empty alternative tells handlers that this cast carries neither a unit nor a point.
    Callback_OnCastSkill(skill, std::monostate{});
    LetGoOfPick(*this, skill);
}

void BattleMonster::CastSelectedSkillOnTarget(BattleSkill* skill, BattleMonster* castTarget)
{
    // A refused target leaves the cooldown, the stored target and the pick untouched.
    if (!skill || !skill->IsValidTarget(castTarget)) return;
    skill->StartCooldown();
    // Stored before the event, so handlers that look up the target of the last cast get this one.
    lastCastUnit = castTarget;
    Callback_OnCastSkill(skill, castTarget);
    LetGoOfPick(*this, skill);
}

void BattleMonster::CastSelectedSkillOnGround(BattleSkill* skill, Engine::Vector3 point)
{
    if (!skill) return;
    skill->StartCooldown();
    // OnAnimationCastEvent casts Point skills at TargetPoint, so the new point has to be in place
    // before the cast is announced.
    TargetPoint = point;
    Callback_OnCastSkill(skill, point);
    LetGoOfPick(*this, skill);
}

// The second half of a cast: the methods above announce it, and this releases the skill when the
// animation reaches its event.
void BattleMonster::OnAnimationCastEvent(BattleSkill* skill, ::AnimationEventType eventType)
{
    if (!skill)
    {
        Engine::Log::Error(Engine::Format(NoSelectedSkillText, Engine::Time::FrameCount(),
                                          definition ? definition->id : "", eventType));
        return;
    }
    // Target and Point skills use what was stored at the announcement. The two Auto kinds read
    // Target() now, so a target changed since the announcement is the one that gets hit.
    switch (skill->targeting())
    {
    case SkillTargeting::Point:
        skill->Cast(TargetPoint);
        break;
    case SkillTargeting::Target:
        skill->Cast(lastCastTarget());
        break;
    case SkillTargeting::Free:
        skill->CastAuto(nullptr);
        break;
    case SkillTargeting::AutoSelf:
    case SkillTargeting::AutoTarget:
        skill->CastAuto(Target());
        break;
    }
    // An animation may raise several events, and each one casts. Three events of which the third
    // is OnCastLast give three casts but one report.
    if (eventType == ::AnimationEventType::OnCastLast) Callback_OnAppliedSkill();
}

// --- Talents ---

void BattleMonster::PutOnTalent(std::string_view talentId)
{
    std::shared_ptr<Data::Skill> definitionOfTalent =
        Kelvo::ResourceManager::Load<Data::Skill>(talentId, Kelvo::ResourceType::Skill);
    if (!definitionOfTalent)
    {
        Engine::Log::Error(Engine::Format(TalentNotFoundText, talentId));
        return;
    }
    // No search for the id: putting a talent on twice adds two entries, and PutOffTalent removes
    // both.
    auto& skill = talentSkills.emplace_back(std::make_shared<BattleSkill>(definitionOfTalent, this));
    for (int32_t i = 0; i < skill->EffectsCount(); ++i)
    {
        BattleEffect& effect = skill->EffectByIndex(i);
        // A wrong effect type is logged and skipped, while the talent's other effects are still
        // put on.
        if (effect.type() == EffectType::Passive || effect.type() == EffectType::PassiveConditional)
            effect.PutOn(*this, 0);
        else
            Engine::Log::Error(Engine::Format(TalentBadEffectText, talentId, effect.type()));
    }
}

void BattleMonster::PutOffTalent(std::string_view talentId)
{
    // Conditional talent effects hold linked slots: walk both lists, or their
    // triggers would outlive the talent.
    for (auto* list : {&effectsPassive, &effectsLinked})
    {
        // Goes backwards by index, because PutOff may change the list while it is being walked.
        for (size_t i = list->size(); i-- > 0;)
        {
            // The list may have shrunk by more than one. If PutOff at index 4 cuts five slots to
            // two, indexes 3 and 2 are skipped and the walk resumes at 1.
            if (i >= list->size()) continue;
            // An owning copy keeps the slot alive after the list has dropped it.
            std::shared_ptr<BattleEffectSlot> slot = (*list)[i];
            if (!slot->effect || !slot->effect->ParentSkill() ||
                slot->effect->ParentSkill()->ID() != talentId)
                continue;
            slot->effect->PutOff(*this, 0);
            // Looked up by identity, since PutOff may have moved the slot or already removed it.
            auto it = std::find(list->begin(), list->end(), slot);
            if (it != list->end())
            {
                slot->effect->Forget(*slot);
                // Searched again because Forget may change the list too, which would leave the
                // earlier iterator invalid.
                it = std::find(list->begin(), list->end(), slot);
                if (it != list->end()) list->erase(it);
            }
        }
    }
    // The skills go after the slots, as the loop above recognises a talent's slots by the id of
    // their parent skill.
    for (auto it = talentSkills.begin(); it != talentSkills.end();)
    {
        if ((*it)->ID() == talentId)
        {
            (*it)->Release();
            it = talentSkills.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// --- Synergies ---

const std::vector<const Data::Effect*>& BattleMonster::SynergyEffects() const
{
    // The list is rebuilt in one shared member at each call, so the returned reference holds this
    // content only until the next call. The entries are borrowed from the effects, not owned.
    synergyEffects.clear();
    for (const BattleEffectSlot* slot : synergySlots)
        if (slot->enabled && slot->effect) synergyEffects.push_back(&slot->effect->InfoReadOnly());
    return synergyEffects;
}

float BattleMonster::SynergyzedRemembered(float value, Data::SynergyMode mode, std::string_view skillId,
                                          std::string_view effectId, SynergyMemo& memo) const
{
    memo.result = SynergyzedThroughSlots(value, mode, skillId, effectId);
    memo.stamp = synergyStamp;
    // The exact bits of the input tell whether the memo fits a later value: a NaN matches itself,
    // and 0 differs from -0. The mode and the ids are not stored, so one memo has to serve one
    // combination of them.
    memo.baseBits = std::bit_cast<uint32_t>(value);
    return memo.result;
}

void BattleMonster::JoinSynergyStamped()
{
    // Read before the push, so it is the position the unit is about to take: 0 for the first.
    synergyIndex = synergyStamped.size();
    synergyStamped.push_back(this);
    Data::SynergyItem::SetValuesChangedListener(&BattleMonster::RenewSynergyStamps);
}

void BattleMonster::RenewSynergyStamps()
{
    // Each unit gets a number of its own from the shared counter: at 7, two units become 8 and 9.
    // Memos that hold an earlier stamp then no longer match.
    for (BattleMonster* unit : synergyStamped)
        unit->synergyStamp = ++synergyStamps;
}

void BattleMonster::SetSlotEnabled(BattleEffectSlot& slot, bool enabled)
{
    // No change means no renewal, so remembered stats survive repeated calls.
    if (slot.enabled == enabled) return;
    slot.enabled = enabled;
    // The flag is already switched at this point, so stats read from here on see the new state.
    // The slot's target is told as well, since it may be another unit.
    StatInputsChanged();
    if (slot.target) slot.target->StatInputsChanged();
    if (slot.effect && slot.effect->property() == Data::PropertyType::Synergy) SynergySlotsChanged();
}

float BattleMonster::SynergyzedThroughSlots(float value, Data::SynergyMode mode, std::string_view skillId,
                                            std::string_view effectId) const
{
    const auto& effects = SynergyEffects();
    if (effects.empty()) return value;
    const Data::SynergyQuery::Rows rows = Data::SynergyQuery::Collect(effects, mode, skillId, effectId);
    return Data::SynergyQuery::ApplyFloat(rows, value);
}

void BattleMonster::EffectSynergyzed(Kelvo::JSON::JSONValue& value, Data::SynergyMode mode,
                                     std::string_view skillId, std::string_view effectId) const
{
    // Spares rebuilding the effect list for units without synergies. The second check is still
    // needed, as the slots that exist may all be disabled.
    if (synergySlots.empty()) return;
    const auto& effects = SynergyEffects();
    if (effects.empty()) return;
    const Data::SynergyQuery::Rows rows = Data::SynergyQuery::Collect(effects, mode, skillId, effectId);
    Data::SynergyQuery::Apply(rows, value);
}

// This overload and the next two wrap the value in a JSON value of the matching type and let the
// in-place overload above change it. Without an active synergy the value comes back as it was.
bool BattleMonster::EffectSynergyzed(bool value, Data::SynergyMode mode, std::string_view skillId,
                                     std::string_view effectId) const
{
    Kelvo::JSON::JSONValue v(Kelvo::JSON::JSONValueType::Boolean);
    v.SetAsBoolean(value);
    EffectSynergyzed(v, mode, skillId, effectId);
    return v.AsBoolean();
}

int32_t BattleMonster::EffectSynergyzed(int32_t value, Data::SynergyMode mode, std::string_view skillId,
                                        std::string_view effectId) const
{
    Kelvo::JSON::JSONValue v(Kelvo::JSON::JSONValueType::Int);
    v.SetAsInt(value);
    EffectSynergyzed(v, mode, skillId, effectId);
    return v.AsInt();
}

std::string BattleMonster::EffectSynergyzed(const std::string& value, Data::SynergyMode mode,
                                            std::string_view skillId, std::string_view effectId) const
{
    Kelvo::JSON::JSONValue v(Kelvo::JSON::JSONValueType::String);
    v.SetAsString(value);
    EffectSynergyzed(v, mode, skillId, effectId);
    return v.AsString();
}

} // namespace BattleCore
