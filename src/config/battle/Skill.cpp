/*
 * Gives a skill's projectile parameters as a parsed object, finds its effect rows by id and works
 * out its reduced cooldown. The parameter text is parsed once and the object kept, so edits go
 * into that object and SaveRocketCustomValues turns them back into text.
 */
#include "config/battle/Skill.h"

#include <algorithm>

#include "config/battle/EffectHelpers.h"
#include "foundation/json/JSONException.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Data
{

using Kelvo::JSON::JSONClass;
using Kelvo::JSON::JSONClassPtr;

const JSONClassPtr& Skill::RocketCustomValues() const
{
    // Once an object is held, later changes to rocketCustomParams are not noticed.
    if (rocketCustomValues.get() != nullptr) return rocketCustomValues;
    JSONClassPtr parsed;
    if (!rocketCustomParams.empty())
    {
        try
        {
            Kelvo::JSON::JSONNodePtr root = Kelvo::JSON::JSONNode::Parse(rocketCustomParams);
            if (root.get() != nullptr && root->Type() == Kelvo::JSON::NodeType::Object)
                parsed = root->AsObject();
            else
                Engine::Log::Error(Engine::Format(BadRocketParamsText, id, "not a JSON object"));
        }
        catch (const Kelvo::JSON::JSONException& e)
        {
            Engine::Log::Error(Engine::Format(BadRocketParamsText, id, e.what()));
        }
    }
    // A failed parse is stored as an empty object too, so the error is logged once and not on each
    // read, and callers get a non-null pointer.
    rocketCustomValues = parsed.get() != nullptr ? parsed : JSONClassPtr(std::make_shared<JSONClass>());
    return rocketCustomValues;
}

void Skill::SaveRocketCustomValues()
{
    if (rocketCustomValues.get() != nullptr) rocketCustomParams = rocketCustomValues->ToString();
}

const Effect* Skill::FindEffect(std::string_view effectId) const
{
    // Every row of `effects` is looked at (ids are unique, so a row after a
    // conditional one is found too); the child rows only matter to an owner
    // that has a conditional row.
    bool conditional = false;
    for (const Effect& e : effects)
    {
        if (e.ID() == effectId) return &e;
        conditional = conditional || EffectTypeHelper::IsConditional(e.type);
    }
    if (!conditional) return nullptr;
    for (const Effect& e : conditionEffects)
        if (e.ID() == effectId) return &e;
    return nullptr;
}

float Skill::CooldownAfterReduction(float reduction) const
{
    // With a cooldown of 10, a reduction of 0.25 gives 7.5 and one of 1.5 gives 0. A negative
    // reduction is clamped as well, so it cannot lengthen the cooldown.
    return cooldown * std::clamp(1.0f - reduction, 0.0f, 1.0f);
}

} // namespace Data
