#pragma once
// Lenient reads of a content tree for the checks: a member, text, number or
// array length, with the kind's empty value for what is absent or of another
// kind (the record mapping reports those itself).

#include <optional>
#include <string>
#include <string_view>

#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONNode.h"

namespace Ravik::ContentTool::JsonAccess
{

inline Kelvo::JSON::JSONNodePtr Member(const Kelvo::JSON::JSONNodePtr& node, std::string_view key)
{
    using Kelvo::JSON::NodeType;
    return node && node->Type() == NodeType::Object ? node->AsObject()->GetIfPresent(key) : Kelvo::JSON::JSONNodePtr();
}
inline std::string Text(const Kelvo::JSON::JSONNodePtr& node)
{
    return node && node->Type() == Kelvo::JSON::NodeType::String ? node->AsString() : "";
}
inline double Number(const Kelvo::JSON::JSONNodePtr& node, double absent = 0)
{
    return node && node->Type() == Kelvo::JSON::NodeType::Number ? node->AsFloat() : absent;
}
inline bool Flag(const Kelvo::JSON::JSONNodePtr& node, bool absent = false)
{
    return node && node->Type() == Kelvo::JSON::NodeType::Bool ? node->AsBool() : absent;
}
inline int Count(const Kelvo::JSON::JSONNodePtr& node)
{
    return node && node->Type() == Kelvo::JSON::NodeType::Array ? node->Count() : 0;
}

// A skill's custom parameters ("rocketCustomParams", JSON text): none (a null
// node) when absent, no value at all when unreadable (the skill's own mapping
// reports that).
inline std::optional<Kelvo::JSON::JSONNodePtr> RocketParameters(const Kelvo::JSON::JSONNodePtr& skill)
{
    try
    {
        const std::string text = Text(Member(skill, "rocketCustomParams"));
        return text.empty() ? Kelvo::JSON::JSONNodePtr() : Kelvo::JSON::JSONNode::Parse(text);
    }
    catch (const Kelvo::JSON::JSONException&)
    {
        return std::nullopt;
    }
}

} // namespace Ravik::ContentTool::JsonAccess
