#include "config/levels/LevelMutation.h"

#include "foundation/json/Deserializer.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/Serializer.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

std::shared_ptr<LevelMutation> LevelMutation::FromJSON(const Kelvo::JSON::JSONNodePtr& node)
{
    using Kelvo::JSON::Deserializer;
    if (!node || node->Type() != Kelvo::JSON::NodeType::Object)
    {
        Engine::Log::Error(Engine::Format(UnknownTypeText, "<not an object>"));
        return nullptr;
    }
    const Kelvo::JSON::JSONNodePtr typeNode = node->Get(TypeKey);
    const std::string type = typeNode ? typeNode->AsString() : std::string();
    if (type == LevelMutationEffectBased().TypeName())
        return Deserializer::Deserialize<LevelMutationEffectBased>(node);
    if (type == LevelMutationStats().TypeName()) return Deserializer::Deserialize<LevelMutationStats>(node);
    if (type.empty() || type == LevelMutation().TypeName())
        return Deserializer::Deserialize<LevelMutation>(node);
    Engine::Log::Error(Engine::Format(UnknownTypeText, type));
    return nullptr;
}

Kelvo::JSON::JSONNodePtr LevelMutation::ToJSON(const LevelMutation& mutation)
{
    using Kelvo::JSON::Serializer;
    Kelvo::JSON::JSONNodePtr members;
    if (const auto* effectBased = dynamic_cast<const LevelMutationEffectBased*>(&mutation))
        members = Serializer::Serialize(*effectBased);
    else if (const auto* stats = dynamic_cast<const LevelMutationStats*>(&mutation))
        members = Serializer::Serialize(*stats);
    else
        members = Serializer::Serialize(mutation);
    Kelvo::JSON::JSONNodePtr result = std::make_shared<Kelvo::JSON::JSONClass>();
    result->Add(TypeKey, Kelvo::JSON::JSONNodePtr(mutation.TypeName()));
    members->Iterate([&](const Kelvo::JSON::JSONKey& key, const Kelvo::JSON::JSONNodePtr& value)
                     { result->Add(key.name, value); });
    return result;
}

} // namespace Ravik
