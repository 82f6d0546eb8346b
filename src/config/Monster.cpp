/*
 * Looks up a unit's texts by their keys on each call and gathers its skill ids.
 */
#include "config/Monster.h"

#include "config/battle/Skill.h"
#include "foundation/services/TextLookup.h"

namespace Data
{

std::string Monster::Title() const { return Kelvo::TextLookup::Get(title); }

std::string Monster::Description() const { return Kelvo::TextLookup::Get(description); }

std::vector<std::string> Monster::AllSkillIDs() const
{
    // An empty passive reference adds an empty string, so callers must expect blank ids.
    std::vector<std::string> ids = skillsActive.SkillIDs();
    for (const auto& skill : skillsPassive)
        ids.push_back(skill ? skill->id : std::string());
    return ids;
}

} // namespace Data
