/*
 * Looks up and edits a list of skill slots. The lookups are linear scans that return a pointer
 * into the list or null, and HasSlot and GetAnimationTypeForSkill build on them. Each successful
 * Add and each Remove re-sorts the list, so a pointer or index taken earlier must not be kept
 * across an edit.
 */
#include "config/battle/SkillSlots.h"

#include <algorithm>

#include "config/battle/Skill.h"
#include "platform/Log.h"

namespace Data
{

namespace
{
bool HasSkill(const SkillSlots::Slot& slot, std::string_view skillID)
{
    // A slot without a skill matches no id, not even an empty one; the null test must stay first
    // because the id is read through the reference.
    return slot.skill && slot.skill->id == skillID;
}
} // namespace

SkillSlots::Slot::Slot(SkillSlot slot, std::shared_ptr<Skill> skill) : slot(slot), skill(std::move(skill)) {}

const SkillSlots::Slot* SkillSlots::operator[](int32_t index) const
{
    // Negative values must be rejected before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= Count()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

const SkillSlots::Slot* SkillSlots::operator[](SkillSlot slot) const
{
    for (const Slot& s : list)
        if (s.slot == slot) return &s;
    return nullptr;
}

const SkillSlots::Slot* SkillSlots::operator[](std::string_view skillID) const
{
    for (const Slot& s : list)
        if (HasSkill(s, skillID)) return &s;
    return nullptr;
}

bool SkillSlots::HasSlot(SkillSlot slot) const
{
    return (*this)[slot] != nullptr;
}

std::vector<std::string> SkillSlots::SkillIDs() const
{
    std::vector<std::string> ids;
    ids.reserve(list.size());
    // A slot without a skill still adds an entry, so position i here matches list[i].
    for (const Slot& s : list)
        ids.push_back(s.skill ? s.skill->id : std::string());
    return ids;
}

AnimationType SkillSlots::GetAnimationTypeForSkill(std::string_view skillID) const
{
    const Slot* s = (*this)[skillID];
    return s ? s->anim : AnimationType::None;
}

void SkillSlots::Add(SkillSlot slot, std::shared_ptr<Skill> skill)
{
    // Uniqueness is checked only here; the list is public and may hold duplicates, which the
    // lookups resolve to the first.
    if (HasSlot(slot))
    {
        Engine::Log::Error(std::string(DuplicateSlotText) + ToText(slot));
        return;
    }
    list.emplace_back(slot, std::move(skill));
    SortByOrdering();
}

void SkillSlots::Remove(SkillSlot slot)
{
    std::erase_if(list, [&](const Slot& s) { return s.slot == slot; });
    SortByOrdering();
}

void SkillSlots::Remove(std::string_view skillID)
{
    std::erase_if(list, [&](const Slot& s) { return HasSkill(s, skillID); });
    SortByOrdering();
}

void SkillSlots::SortBySlot()
{
    // This order lasts only until the next Add or Remove, which sorts descending again.
    std::stable_sort(list.begin(), list.end(), [](const Slot& a, const Slot& b) { return a.slot < b.slot; });
}

void SkillSlots::SortByOrdering()
{
    std::stable_sort(list.begin(), list.end(), &Slot::Before);
}

} // namespace Data
