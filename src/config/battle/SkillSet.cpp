/*
 * Draws a random skill by weight, unless a fixed sequence names the one for this position. The
 * first draw gathers the used skills and their running weight totals, and later draws reuse them.
 * Changes to the items are seen only after ClearRuntime.
 */
#include "config/battle/SkillSet.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace Data
{

std::shared_ptr<Skill> SkillSet::PickRandomSkill(bool& ignoreValidation, int32_t skillsPlacedCount)
{
    ignoreValidation = false;
    if (!skillsUsed)
    {
        skillsUsed.emplace();
        chances.emplace();
        for (const Item& item : items)
        {
            if (!item.used) continue;
            skillsUsed->push_back(item.skill.Get());
            maxValue += item.dropWeight();
            // Weights 1, 2 and 3 are stored as the totals 1, 3 and 6, at the same positions as
            // their skills.
            chances->push_back(maxValue);
        }
    }
    if (!overrideSequence.empty() && skillsPlacedCount >= 0 &&
        static_cast<size_t>(skillsPlacedCount) < overrideSequence.size())
    {
        const std::string& wanted = overrideSequence[static_cast<size_t>(skillsPlacedCount)];
        for (const auto& skill : *skillsUsed)
            if (skill && skill->id == wanted)
            {
                // Tells the caller that the skill came from the sequence and not from a draw.
                ignoreValidation = true;
                return skill;
            }
        // A player's deck need not hold the sequence's skills: such an entry
        // is a draw like any other, or no card would ever be drawn.
    }
    if (skillsUsed->empty())
    {
        Engine::Log::Error(NoSkillsText);
        return nullptr;
    }
    const float v = Engine::Random::Value() * maxValue;
    // The intervals below leave out their upper end, so the full total would match none of them.
    // This also covers weights that are all zero.
    if (v == maxValue) return skillsUsed->back();
    for (size_t k = 0; k < skillsUsed->size(); ++k)
    {
        // With totals 1, 3 and 6, a v of 2.5 falls in 1 to 3 and picks the second skill. A weight
        // of zero makes an empty interval.
        const float prev = k == 0 ? 0.0f : (*chances)[k - 1];
        if (prev <= v && v < (*chances)[k]) return (*skillsUsed)[k];
    }
    Engine::Log::Error(Engine::Format(NotFoundText, maxValue, v));
    return nullptr;
}

int32_t SkillSet::GetDropLimit(std::string_view skillID) const
{
    for (const Item& item : items)
        if (item.skill && item.skill->id == skillID) return item.dropLimit();
    // An id that no item has reads as 0.
    return 0;
}

void SkillSet::ClearRuntime()
{
    skillsUsed.reset();
    chances.reset();
    // The total must go back to zero with the lists, since the next gathering adds onto it.
    maxValue = 0;
}

std::vector<bool> SkillSet::DealtInOrder(const std::vector<std::string>& sequence, const std::vector<std::string>& ids)
{
    std::vector<bool> dealt;
    auto from = sequence.begin();
    for (const std::string& id : ids)
    {
        // The search resumes after the last match. For the sequence a, b, c and the ids b, a, c
        // the result is true, false, true: a lies before b, and the miss leaves the position
        // unchanged for c.
        const auto at = id.empty() ? sequence.end() : std::find(from, sequence.end(), id);
        dealt.push_back(at != sequence.end());
        if (at != sequence.end()) from = at + 1;
    }
    return dealt;
}

} // namespace Data
