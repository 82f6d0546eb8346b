#pragma once
// The card-deck template of a battle: how many cards are held, the placement
// delays, the skills that may be drawn and the weighted random draw. The battle
// works on a copy, whose draw cache it clears before each battle.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/Asset.h"
#include "config/RecordRef.h"
#include "config/battle/Skill.h"
#include "foundation/json/Record.h"

namespace Data
{

class SkillSet : public Asset
{
  public:
    static constexpr const char* NoSkillsText =
        "SkillSet.PickRandomSkill Error: No skills which can be used!";
    static constexpr const char* NotFoundText =
        "SkillSet.PickRandomSkill Error: Skill NOT found within range[0 - {0}] with value[{1}].";

    class Item
    {
      public:
        RecordRef<Skill> skill;
        // The row takes part in the draw.
        bool used = true;

        // The skill's values; 0 without a skill.
        float dropWeight() const { return skill ? skill->dropWeight : 0.0f; }
        int32_t dropLimit() const { return skill ? skill->dropLimit : 0; }

        KELVO_RECORD(Item, KELVO_FIELD(skill), KELVO_FIELD(used))
    };

    // Most cards held at once (hand plus waiting stack).
    int32_t cardsPoolSize = 10;
    // Seconds before the first card, and between placements.
    float cardPlacementInitialDelay = 0;
    float cardPlacementDelay = 3;
    // A skill is not placed again while among the last this-many placed cards; 0: no checks.
    int32_t cardRepeatedDropDelay = 1;
    std::vector<Item> items;
    // Skill ids of the first placements, in order, bypassing the draw and its checks.
    std::vector<std::string> overrideSequence;

    // A skill drawn by weight from the used items (the random source is the
    // engine's); the override sequence's skill while `skillsPlacedCount` is
    // within it, with `ignoreValidation` set (an entry the deck does not hold
    // is drawn as usual). None, after an error line, when no
    // item is used or the draw finds no skill.
    std::shared_ptr<Skill> PickRandomSkill(bool& ignoreValidation, int32_t skillsPlacedCount);
    // dropLimit of the first item whose skill has that id; 0 without one.
    int32_t GetDropLimit(std::string_view skillID) const;
    // Empties the draw cache.
    void ClearRuntime();
    // For each id, whether the sequence deals it after the ids before it
    // (other entries may come between); an empty id is never dealt, and one
    // not dealt leaves the next to be looked for from the same place.
    static std::vector<bool> DealtInOrder(const std::vector<std::string>& sequence,
                                          const std::vector<std::string>& ids);

    KELVO_RECORD_DERIVED(SkillSet, Asset, KELVO_FIELD(cardsPoolSize), KELVO_FIELD(cardPlacementInitialDelay),
                         KELVO_FIELD(cardPlacementDelay), KELVO_FIELD(cardRepeatedDropDelay),
                         KELVO_FIELD(items), KELVO_FIELD(overrideSequence))

  private:
    // Draw cache: the used skills, their cumulative weights and the total.
    std::optional<std::vector<std::shared_ptr<Skill>>> skillsUsed;
    std::optional<std::vector<float>> chances;
    float maxValue = 0;
};

} // namespace Data
