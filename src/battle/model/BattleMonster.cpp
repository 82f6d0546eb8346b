/*
 * Runs one unit's life in battle: Initialize gives it a definition, clocks, parent and skills, and
 * Dispose undoes this so that the object can be initialised again. HP and mana are kept as
 * fractions of their maxima, which come from stats that the effect slots feed. Attach and Detach
 * therefore report each change of the slot lists that touches stats, and keep the silence counters
 * in step. The Callback methods raise the unit's events in a fixed order, which summons and
 * parents rely on.
 */
#include "battle/model/BattleMonster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "battle/clock/TimeManager.h"
#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleEffectSummon.h"
#include "battle/model/BattleSkill.h"
#include "config/battle/EffectHelpers.h"
#include "foundation/services/TextLookup.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace BattleCore
{

namespace
{
// A version-4 GUID from the seedable generator, so a battle's unit ids follow its seed.
std::string NewUnitID()
{
    return Engine::Guid::FromWords(Engine::Random::Source());
}
} // namespace

BattleMonster::BattleMonster()
{
    synergiesToSort.reserve(4);
}

// An initialised unit is disposed first, which empties synergySlots; the check below thus matters
// for slots attached outside an initialised life.
BattleMonster::~BattleMonster()
{
    if (initialized) Dispose();
    UnsubscribeTicks();
    // Effects this unit cast read as casterless from now on, which changes
    // their value only while it has synergies.
    if (!synergySlots.empty()) StatInputsChangedEverywhere();
    if (synergyIndex != NotStamped)
    {
        // Removal by swapping with the last entry, so the others keep their places: leaving index
        // 1 of four moves the entry at 3 to 1 and updates its synergyIndex. For the last entry
        // itself the swap changes nothing.
        BattleMonster* last = synergyStamped.back();
        synergyStamped[synergyIndex] = last;
        last->synergyIndex = synergyIndex;
        synergyStamped.pop_back();
    }
}

// Call it before Initialize, which subscribes to the clocks only when there is a transform.
// Dispose clears both values, so a reused unit needs them set again.
void BattleMonster::SetBattleUnit(BattleUnit* unit, Engine::Object* unitTransformValue)
{
    behaviour = unit;
    unitTransform = unitTransformValue;
}

void BattleMonster::Initialize(const BMInit& init)
{
    if (initialized)
    {
        Engine::Log::Error(AlreadyInitializedText);
        return;
    }
    initialized = true;
    id = NewUnitID();
    definition = init.monster;
    // The new definition changes what the stats are computed from, so remembered values must go
    // before ManaMaxFloat reads them below.
    StatInputsChanged();
    team = init.team;
    ReportMissingCriticalDamage();

    const float manaMax = ManaMaxFloat();
    const float startMana = definition ? definition->startMana : 0.0f;
    // A unit without mana starts at fraction 1, which makes OnUpdate skip it. Otherwise startMana
    // 30 of a maximum of 120 gives 0.25.
    manaFraction = manaMax == 0 ? 1.0f : std::clamp(startMana / manaMax, 0.0f, 1.0f);

    // A parent that is already set stays, and the new one is only reported, not taken.
    if (parent.Get())
    {
        Engine::Log::Error(Engine::Format(ParentAlreadySetText, definition ? definition->id : std::string()));
    }
    else if (init.parent)
    {
        parent = init.parent;
        summon = init.summonEffect;
        // The handler captures this unit as a raw pointer, so the token must be kept and removed
        // before the unit goes; Dispose and OnParentDead both do that.
        parentDeath = init.parent->OnDeathFinalEmpty.Add([this] { OnParentDead(); });
    }

    level = init.level;

    if (transform())
    {
        TimeManager::Subscribe<&BattleMonster::effectTick, &BattleMonster::OnEffectsUpdate>(
            TimeManager::OnUpdateEffects, *this);
        TimeManager::Subscribe<&BattleMonster::frameTick, &BattleMonster::OnUpdate>(TimeManager::OnUpdate, *this);
        ticking = true;
    }

    if (definition)
    {
        // A copy of the records: creating a skill may cast it, and casting may
        // reach code that reads the definition.
        const auto slots = definition->skillsActive.list;
        for (const auto& slot : slots)
            if (slot.skill) CreateOrReturnBattleSkill(slot.skill.Get(), SkillType::Active);
        const auto passive = definition->skillsPassive;
        for (const auto& skill : passive)
            if (skill) CreateOrReturnBattleSkill(skill.Get(), SkillType::Passive);
    }

    bodies.push_back(this);
}

// The flag makes a second call harmless, which the destructor needs after Dispose has already
// unsubscribed.
void BattleMonster::UnsubscribeTicks()
{
    if (!ticking) return;
    TimeManager::OnUpdateEffects.Remove(effectTick);
    TimeManager::OnUpdate.Remove(frameTick);
    effectTick = frameTick = 0;
    ticking = false;
}

void BattleMonster::Dispose()
{
    if (!initialized)
    {
        Engine::Log::Error(AlreadyDeinitializedText);
        return;
    }
    // Cleared before the teardown, so handlers that run during it see the unit as uninitialised
    // and BattleEffectSummon::Prune no longer counts it.
    initialized = false;
    ++livesEnded;
    UnsubscribeTicks();
    // Effects go before the skills are released, because PutOff and Forget still call into effects
    // that may belong to those skills.
    DetachAllEffects();
    for (auto* list : {&skillsActive, &skillsPassive, &talentSkills})
        for (const auto& skill : *list)
            skill->Release();
    pickedSkill = nullptr;
    effectsPassive.clear();
    if (!synergySlots.empty()) SynergySlotsChanged();
    synergySlots.clear();
    StatInputsChanged();
    skillsActive.clear();
    skillsPassive.clear();
    talentSkills.clear();
    // The token must be removed while the parent handle still resolves; the handle is reset only
    // further down.
    if (BattleMonster* p = parent.Get()) p->OnDeathFinalEmpty.Remove(parentDeath);
    parentDeath = 0;
    target.Reset();
    parent.Reset();
    unitTransform.Reset();
    behaviour = nullptr;
    auto it = std::find(bodies.begin(), bodies.end(), this);
    if (it != bodies.end()) bodies.erase(it);
}

void BattleMonster::Update()
{
    if (!IsAlive()) return;
    BattleMonster* current = Target();
    if (current && !current->IsAlive()) SetTarget(nullptr);
}

void BattleMonster::OnEffectsUpdate(float deltaTime)
{
    if (!IsAlive() || hpFraction >= 1) return;
    // HPRegenMax_ acts as a share of maximum HP per second and HPRegen as a flat amount. With
    // 0.02, a maximum of 500, 3 flat and a tick of 0.5 this gives 5 + 1.5 = 6.5. A sum of 0 or
    // less heals nothing.
    const float amount = ValActual(Data::PropertyType::HPRegenMax_, Data::PropertyValueType::All) * deltaTime *
                             HPMaxFloat() +
                         HPRegen() * deltaTime;
    if (amount > 0) Heal(amount);
}

void BattleMonster::OnUpdate(float deltaTime)
{
    if (!IsAlive() || manaFraction >= 1) return;
    const float amount = ManaRegen() * deltaTime;
    if (amount > 0) ManaGain(amount);
}

// Runs while the parent raises OnDeathFinalEmpty. A summon whose effect asks for it dies along
// with the parent, with no killing hit; any other unit just lets go of the parent and lives on.
void BattleMonster::OnParentDead()
{
    BattleMonster* p = parent.Get();
    if (p) p->OnDeathFinalEmpty.Remove(parentDeath);
    parentDeath = 0;
    if (summon && summon->summonDieOnParentDeath())
    {
        SetDead();
        SetHPFraction(0);
        Killed(nullptr);
        return;
    }
    parent.Reset();
}

std::string BattleMonster::Name() const
{
    return definition ? Kelvo::TextLookup::Get(definition->title) : std::string(NullName);
}

// --- HP and mana ---

void BattleMonster::SetHPFraction(float value)
{
    hpFraction = std::clamp(value, 0.0f, 1.0f);
}

void BattleMonster::SetManaFraction(float value)
{
    manaFraction = std::clamp(value, 0.0f, 1.0f);
}

// HP is worked out on reading, so a changed maximum scales it: at fraction 0.5, a maximum going
// from 200 to 300 takes HP from 100 to 150.
float BattleMonster::HPActualFloat() const
{
    return hpFraction * HPMaxFloat();
}

int32_t BattleMonster::HPActual() const
{
    // Rounding up keeps a living unit from showing 0 HP: 0.25 reads as 1.
    return static_cast<int32_t>(std::ceil(HPActualFloat()));
}

float BattleMonster::DamageTaken() const
{
    return (1 - hpFraction) * HPMaxFloat();
}

int32_t BattleMonster::HPMax() const
{
    return static_cast<int32_t>(std::ceil(HPMaxFloat()));
}

float BattleMonster::ManaActualFloat() const
{
    return manaFraction * ManaMaxFloat();
}

int32_t BattleMonster::ManaActual() const
{
    // Rounding down avoids showing mana the unit does not have yet: 29.9 reads as 29.
    return static_cast<int32_t>(std::floor(ManaActualFloat()));
}

int32_t BattleMonster::ManaMax() const
{
    return static_cast<int32_t>(std::floor(ManaMaxFloat()));
}

// Takes the total damage, not a new hit, and is the inverse of DamageTaken: 50 of a maximum of 200
// gives 0.75. Values outside 0 to the maximum are clamped.
void BattleMonster::UpdateHPFraction(float damageTaken)
{
    const float max = HPMaxFloat();
    // A maximum of 0 (content without HP) has no fraction to compute: keep it.
    if (max == 0) return;
    damageTaken = std::clamp(damageTaken, 0.0f, max);
    hpFraction = std::clamp((max - damageTaken) / max, 0.0f, 1.0f);
}

// Unlike the HP counterpart this takes the mana that remains, not what is missing: 30 of 120 gives
// 0.25. A maximum of 0 keeps the fraction as it is.
void BattleMonster::UpdateManaFraction(float mana)
{
    const float max = ManaMaxFloat();
    if (max == 0) return;
    mana = std::clamp(mana, 0.0f, max);
    manaFraction = std::clamp(mana / max, 0.0f, 1.0f);
}

// --- Effect slots ---

void BattleMonster::AttachPassiveEffect(const std::shared_ptr<BattleEffectSlot>& slot)
{
    if (!slot || !slot->effect) return;
    BattleEffect& effect = *slot->effect;
    const Data::EffectType type = effect.type();
    if (Data::EffectTypeHelper::IsStatable(type))
    {
        // Read before the counters change, so that OnSilenced is raised only on the step into
        // silence; a second Silence effect raises nothing.
        const bool wasSilenced = IsSilenced();
        effectsPassive.push_back(slot);
        StatInputsChanged();
        if (effect.property() == Data::PropertyType::Synergy)
        {
            // A raw pointer: effectsPassive owns the slot, so both lists must drop it together.
            synergySlots.push_back(slot.get());
            SynergySlotsChanged();
        }
        // Raised with the slot already in the lists but before the silence counters change, so
        // handlers still see the old silence state.
        OnEffectPutOn.Raise(slot.get());
        if (effect.property() == Data::PropertyType::ResistSilence_)
        {
            resistSilence += effect.value();
            StatInputsChanged();
        }
        else if (effect.property() == Data::PropertyType::Silence)
        {
            ++silence;
            StatInputsChanged();
            if (!wasSilenced && resistSilence <= 0) OnSilenced.Raise();
        }
    }
    else if (Data::EffectTypeHelper::IsNoneStatable(type))
    {
        // Linked slots are not stat inputs, so remembered stats stay valid here.
        effectsLinked.push_back(slot);
    }
    else
    {
        Engine::Log::Error(Engine::Format(BadEffectTypeText, effect.ClassName()));
    }
}

void BattleMonster::DetachPassiveEffect(const std::shared_ptr<BattleEffectSlot>& slot)
{
    if (!slot || !slot->effect) return;
    BattleEffect& effect = *slot->effect;
    const Data::EffectType type = effect.type();
    if (Data::EffectTypeHelper::IsStatable(type))
    {
        const bool wasSilenced = IsSilenced();
        auto it = std::find(effectsPassive.begin(), effectsPassive.end(), slot);
        if (it != effectsPassive.end())
        {
            // Keep the slot alive for the handlers.
            std::shared_ptr<BattleEffectSlot> removed = *it;
            effectsPassive.erase(it);
            StatInputsChanged();
            if (effect.property() == Data::PropertyType::Synergy)
            {
                // Attaching put the slot in both lists, so the search must find it; erase has no
                // fallback for a miss.
                synergySlots.erase(std::find(synergySlots.begin(), synergySlots.end(), removed.get()));
                SynergySlotsChanged();
            }
            OnEffectPutOff.Raise(removed.get());
        }
        if (effect.property() == Data::PropertyType::ResistSilence_)
        {
            resistSilence -= effect.value();
            StatInputsChanged();
        }
        else if (effect.property() == Data::PropertyType::Silence)
        {
            --silence;
            StatInputsChanged();
            // With two Silence effects, removing one leaves the counter at 1 and the unit
            // silenced, so the event waits for the second.
            if (wasSilenced && (silence <= 0 || resistSilence > 0)) OnUnSilenced.Raise();
        }
    }
    else if (Data::EffectTypeHelper::IsNoneStatable(type))
    {
        auto it = std::find(effectsLinked.begin(), effectsLinked.end(), slot);
        if (it != effectsLinked.end()) effectsLinked.erase(it);
    }
    else
    {
        Engine::Log::Error(Engine::Format(BadEffectTypeText, effect.ClassName()));
    }
}

// Empties both lists from the front, reading the front afresh on each pass because PutOff and
// Forget change the lists through the effect. A pass ends with its slot gone from the front, since
// new slots are added at the back, so the loop moves on.
void BattleMonster::DetachAllEffects()
{
    for (auto* list : {&effectsPassive, &effectsLinked})
    {
        while (!list->empty())
        {
            std::shared_ptr<BattleEffectSlot> slot = list->front();
            if (slot && slot->effect) slot->effect->PutOff(*this, slot->castId);
            // PutOff searches by unit and cast id and may have removed another slot or none.
            // Forget then names this exact slot, and if the effect does not know it either, the
            // entry is erased directly.
            if (!list->empty() && list->front() == slot)
            {
                if (slot && slot->effect) slot->effect->Forget(*slot);
                if (!list->empty() && list->front() == slot)
                {
                    list->erase(list->begin());
                    StatInputsChanged();
                    auto kept = std::find(synergySlots.begin(), synergySlots.end(), slot.get());
                    if (kept != synergySlots.end())
                    {
                        synergySlots.erase(kept);
                        SynergySlotsChanged();
                    }
                }
            }
        }
    }
    // Each synergy slot that went told already; a unit without any (most of
    // them, every one that dies or reaches a tower) leaves every stat as it was.
    if (!synergySlots.empty())
    {
        synergySlots.clear();
        SynergySlotsChanged();
    }
}

// Counts slots in both lists, whether they are enabled or not.
int32_t BattleMonster::EffectStackByIDCount(std::string_view effectId) const
{
    int32_t count = 0;
    for (const auto* list : {&effectsPassive, &effectsLinked})
        for (const auto& slot : *list)
            if (slot->effect && slot->effect->ID() == effectId) ++count;
    return count;
}

// Ordinals start at 0 and run through the passive slots before the linked ones. The copy also
// keeps each slot alive, so a callback may receive one that an earlier callback has detached.
void BattleMonster::EffectStackByID(std::string_view effectId,
                                    const std::function<void(int32_t, BattleEffectSlot&)>& callback) const
{
    if (!callback) return;
    // A copy: the callback may change the lists.
    std::vector<std::shared_ptr<BattleEffectSlot>> matches;
    for (const auto* list : {&effectsPassive, &effectsLinked})
        for (const auto& slot : *list)
            if (slot->effect && slot->effect->ID() == effectId) matches.push_back(slot);
    int32_t ordinal = 0;
    for (const auto& slot : matches)
        callback(ordinal++, *slot);
}

// Fills the caller's vector with raw pointers, which avoids shared ownership but makes them good
// only while the slots stay attached.
void BattleMonster::CollectStackByID(std::string_view effectId, std::vector<BattleEffectSlot*>& out) const
{
    out.clear();
    for (const auto* list : {&effectsPassive, &effectsLinked})
        for (const auto& slot : *list)
            if (slot->effect && slot->effect->ID() == effectId) out.push_back(slot.get());
}

// Looks at the skill each effect came from; an effect without a parent skill cannot match.
bool BattleMonster::IsAffectedBySkill(std::string_view skillId) const
{
    for (const auto* list : {&effectsPassive, &effectsLinked})
        for (const auto& slot : *list)
            if (slot->effect && slot->effect->ParentSkill() && slot->effect->ParentSkill()->ID() == skillId)
                return true;
    return false;
}

BattleEffectSlot& BattleMonster::GetEffectPassiveAt(int32_t index) const
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws as well.
    return *effectsPassive.at(static_cast<size_t>(index));
}

BattleEffectSlot& BattleMonster::GetEffectLinkedAt(int32_t index) const
{
    return *effectsLinked.at(static_cast<size_t>(index));
}

// --- Events ---

void BattleMonster::Callback_OnChangeTarget(BattleMonster* newTarget)
{
    OnChangeTarget.Raise(newTarget);
    OnChangeTargetEmpty.Raise();
}

void BattleMonster::Callback_OnLevelUp()
{
    OnLevelUp.Raise(this);
    OnLevelUpEmpty.Raise();
}

void BattleMonster::Callback_OnAttack(HitInfo* hit)
{
    OnAttack.Raise(hit);
    OnAttackEmpty.Raise();
}

void BattleMonster::Callback_OnHitBegin(HitInfo* hit)
{
    OnHitBegin.Raise(hit);
    OnHitBeginEmpty.Raise();
}

void BattleMonster::Callback_OnHit(HitInfo* hit)
{
    OnHit.Raise(hit);
    OnHitEmpty.Raise();
}

void BattleMonster::Callback_OnHitEnd(HitInfo* hit)
{
    OnHitEnd.Raise(hit);
    OnHitEndEmpty.Raise();
}

void BattleMonster::Callback_OnGetHit(HitInfo* hit)
{
    OnGetHit.Raise(hit);
    OnGetHitEmpty.Raise();
}

void BattleMonster::Callback_OnPreDeath()
{
    OnPreDeath.Raise(this);
    OnPreDeathEmpty.Raise();
}

void BattleMonster::Callback_OnDeath()
{
    OnDeath.Raise(this);
    OnDeathEmpty.Raise();
}

// The order matters: OnDeathFinal takes a summon off its effect's list, OnDeathFinalEmpty then
// reaches the unit's own children through OnParentDead, and the shared event comes last with the
// killing hit, which is null when a unit dies with its parent.
void BattleMonster::Callback_OnDeathFinal(HitInfo* killingHit)
{
    OnDeathFinal.Raise(this);
    OnDeathFinalEmpty.Raise();
    OnDeathFinalAny.Raise(killingHit, this);
}

// The damage and evade callbacks raise the shared event before the unit's own, the reverse of the
// final death, so shared listeners see the hit first.
void BattleMonster::Callback_OnDamagedBegin(HitInfo* hit)
{
    OnDamagedBeginAny.Raise(hit);
    OnDamagedBegin.Raise(hit);
}

void BattleMonster::Callback_OnBeforeDamaged(HitInfo* hit)
{
    OnBeforeDamagedAny.Raise(hit);
    OnBeforeDamaged.Raise(hit);
}

void BattleMonster::Callback_OnDamaged(HitInfo* hit)
{
    OnDamagedAny.Raise(hit);
    OnDamaged.Raise(hit);
}

void BattleMonster::Callback_OnDamagedEnded(HitInfo* hit)
{
    OnDamagedEndedAny.Raise(hit);
    OnDamagedEnded.Raise(hit);
}

void BattleMonster::Callback_OnEvade()
{
    OnEvadeAny.Raise(this);
    OnEvade.Raise(this);
}

void BattleMonster::Callback_OnCastSkill(BattleSkill* skill, CastTarget castTarget)
{
    OnCastSkill.Raise(skill, castTarget);
    OnCastSkillEmpty.Raise();
}

// Here the event without arguments goes first, unlike in the attack and hit callbacks.
void BattleMonster::Callback_OnKill(BattleMonster* killed, HitInfo* hit)
{
    OnKillEmpty.Raise();
    OnKill.Raise(killed, hit);
}

} // namespace BattleCore
