#pragma once
// The ordered active skills of a monster definition: main skill, slots 1 to 4
// and the special slot. The game reads the authored list by index and by slot;
// the editing operations serve the authoring tools.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/RecordRef.h"
#include "config/battle/SkillEnums.h"
#include "config/enums/AnimationType.h"
#include "foundation/json/Record.h"

namespace Data
{

class Skill;

class SkillSlots
{
  public:
    static constexpr const char* DuplicateSlotText = "There already is a slot : ";

    class Slot
    {
      public:
        Slot() = default;
        Slot(SkillSlot slot, std::shared_ptr<Skill> skill);

        SkillSlot slot = SkillSlot::None;
        RecordRef<Skill> skill;
        // None: no cast animation, the skill is released at once.
        AnimationType anim = AnimationType::None;
        // Cast animation variants: one set bit below animCount is picked per cast.
        int32_t animMask = 0;
        int32_t animCount = 0;
        // Cast once when the unit is set up.
        bool castOnInit = false;

        // The slot's own ordering: the greater SkillSlot value comes first.
        static bool Before(const Slot& a, const Slot& b) { return a.slot > b.slot; }

        KELVO_RECORD(Slot, KELVO_FIELD(slot), KELVO_FIELD(skill), KELVO_FIELD(anim), KELVO_FIELD(animMask),
                     KELVO_FIELD(animCount), KELVO_FIELD(castOnInit))
    };

    std::vector<Slot> list;

    int32_t Count() const { return static_cast<int32_t>(list.size()); }
    // The slot at a position; none outside the list.
    const Slot* operator[](int32_t index) const;
    // The first slot with that value; none without one.
    const Slot* operator[](SkillSlot slot) const;
    // The first slot whose skill has that id; none without one.
    const Slot* operator[](std::string_view skillID) const;

    bool HasSlot(SkillSlot slot) const;
    // The slots' skill ids in list order (empty text for a slot without a skill).
    std::vector<std::string> SkillIDs() const;
    // The animation of the first slot whose skill has that id; None without one.
    AnimationType GetAnimationTypeForSkill(std::string_view skillID) const;

    // Appends a slot and re-sorts by the slot ordering (descending); a slot
    // value already present logs "There already is a slot : " and its name and
    // changes nothing.
    void Add(SkillSlot slot, std::shared_ptr<Skill> skill);
    // Removes every matching slot, then re-sorts by the slot ordering.
    void Remove(SkillSlot slot);
    void Remove(std::string_view skillID);
    // Ascending by SkillSlot value.
    void SortBySlot();

    KELVO_RECORD(SkillSlots, KELVO_FIELD(list))

  private:
    void SortByOrdering();
};

} // namespace Data
