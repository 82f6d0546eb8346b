/*
 * Registers the mutation kinds and converts mutations to and from JSON through the shared
 * record-kind registry, which picks the concrete class.
 */
#include "config/levels/LevelMutation.h"

#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik
{

void LevelMutation::DeclareKinds(Kelvo::Content::RecordKinds::List<LevelMutation>& kinds)
{
    // Temporary instances supply the names, so each registered key is the text its class returns
    // from TypeName.
    kinds.Add<LevelMutation>(LevelMutation().TypeName());
    kinds.Add<LevelMutationEffectBased>(LevelMutationEffectBased().TypeName());
    kinds.Add<LevelMutationStats>(LevelMutationStats().TypeName());
}

std::shared_ptr<LevelMutation> LevelMutation::FromJSON(const Kelvo::JSON::JSONNodePtr& node)
{
    // Checked first, so the handler below can read a member from the node.
    if (!node || node->Type() != Kelvo::JSON::NodeType::Object)
    {
        Engine::Log::Error(Engine::Format(UnknownTypeText, "<not an object>"));
        return nullptr;
    }
    try
    {
        return Kelvo::Content::RecordKinds::Read<LevelMutation>(node);
    }
    catch (const Kelvo::Content::RecordKinds::UnknownKindException&)
    {
        // A missing type member is logged as empty text.
        const Kelvo::JSON::JSONNodePtr typeNode = node->Get(TypeKey);
        Engine::Log::Error(Engine::Format(UnknownTypeText, typeNode ? typeNode->AsString() : std::string()));
        return nullptr;
    }
}

Kelvo::JSON::JSONNodePtr LevelMutation::ToJSON(const LevelMutation& mutation)
{
    return Kelvo::Content::RecordKinds::Write(mutation);
}

} // namespace Ravik
