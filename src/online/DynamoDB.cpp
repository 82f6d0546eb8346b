#include "online/DynamoDB.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <stdexcept>

#include "foundation/json/JSONData.h"
#include "online/Auth.h"
#include "online/CloudSettings.h"
#include "online/DynamoDBUpdateItemCreator.h"
#include "online/PlayerClient.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik::AWS
{

using Kelvo::JSON::JSONClass;
using Kelvo::JSON::JSONClassPtr;

namespace
{

PlayerClient<DynamoDBClient>& Cached()
{
    static PlayerClient<DynamoDBClient> cached(CloudService::Database);
    return cached;
}

// Counts the changes of the stored generation (set or forgotten). An answer
// writes the generation only while none happened since its request was made:
// after DynamoDB.Clear the generation belongs to the state installed since.
uint64_t& GenerationChanges()
{
    static uint64_t count = 0;
    return count;
}

// On the main thread, the player's identity id: the identity service's once
// it logged in, else (runs without account endpoints) the deployment's
// setting; empty when there is none.
void WithIdentity(std::function<void(const std::string&)> go)
{
    Engine::MainThread::Post([go = std::move(go)] {
        if (!Auth::Enabled())
            go(CloudSettings::Current().identityId);
        else
            Auth::Login([go](bool ok) { go(ok ? Auth::IdentityId() : std::string()); });
    });
}

void LogFailure(const char* operation, const CloudAnswer& answer)
{
    Engine::Log::Error(Engine::Format(DynamoDB::RequestFailedText, operation, answer.Describe()));
}

// A value's size as the database counts it: text by its bytes, a number by
// its significant digits (two to a byte, plus one), true, false and null one
// byte, a map or list three bytes plus one per element and the elements.
size_t ValueBytes(const Kelvo::JSON::JSONNodePtr& node)
{
    using Kelvo::JSON::NodeType;
    switch (node->Type())
    {
    case NodeType::Object:
    {
        size_t bytes = 3;
        for (const auto& [key, child] : *node->AsObject()) bytes += 1 + key.size() + ValueBytes(child);
        return bytes;
    }
    case NodeType::Array:
    {
        size_t bytes = 3;
        for (int i = 0; i < node->Count(); ++i) bytes += 1 + ValueBytes(node->At(i));
        return bytes;
    }
    case NodeType::String: return node->AsString().size();
    case NodeType::Number:
    {
        size_t digits = 0;
        for (char c : node->AsString()) digits += c >= '0' && c <= '9';
        return std::min<size_t>(21, (digits + 1) / 2 + 1);
    }
    default: return 1;
    }
}

} // namespace

size_t DynamoDB::ItemBytes(const JSONClassPtr& document)
{
    // The key (an identity id is under 64 bytes) and the generation number.
    size_t bytes = std::string_view(IDKey_UserProgress).size() + 64 +
                   std::string_view(Key_UserProgressGeneration).size() + 21;
    if (document)
        for (const auto& [key, node] : *document) bytes += key.size() + ValueBytes(node);
    return bytes;
}

int32_t DynamoDB::Generation()
{
    return Engine::StoredSettings::GetInt(keyGeneration, 0);
}

void DynamoDB::SetGeneration(int32_t value)
{
    ++GenerationChanges();
    Engine::Log::Message(Engine::Format(GenerationSetText, value));
    Engine::StoredSettings::SetInt(keyGeneration, value);
    Engine::StoredSettings::Flush();
}

void DynamoDB::CreatePlayerProgress(JSONClassPtr item, std::function<void(CreatePlayerResult)> callback)
{
    const uint64_t changes = GenerationChanges();
    WithIdentity([item, callback, changes](const std::string& identity) {
        if (identity.empty())
        {
            Engine::Log::Error(NoIdentityText);
            callback(CreatePlayerResult::Error);
            return;
        }
        auto request = Kelvo::JSON::DynamoDBUpdateItemCreator::PreparePutRequest(TableName_UserProgress,
                                                                               IDKey_UserProgress, identity, item);
        auto names = std::make_shared<JSONClass>();
        names->Set("#id", std::make_shared<Kelvo::JSON::JSONData>(std::string(IDKey_UserProgress)));
        request->Set("ExpressionAttributeNames", names);
        request->Set("ConditionExpression", std::make_shared<Kelvo::JSON::JSONData>(std::string("attribute_not_exists(#id)")));
        auto generation = std::make_shared<JSONClass>();
        generation->Set("N", std::make_shared<Kelvo::JSON::JSONData>(std::string("1")));
        JSONClassPtr attributes = request["Item"]->AsObject();
        if (attributes->ContainsKey(Key_UserProgressGeneration))
        {
            // The item cannot carry the attribute twice.
            Engine::Log::Error(Engine::Format(RequestFailedText, "CreatePlayerProgress",
                                              "the document has a member named generation"));
            Engine::MainThread::Post([callback] { callback(CreatePlayerResult::Error); });
            return;
        }
        attributes->Set(Key_UserProgressGeneration, generation);
        Client()->Call("PutItem", request, [callback, changes](CloudAnswer answer) {
            if (answer.Succeeded())
            {
                if (changes == GenerationChanges()) SetGeneration(1);
                callback(CreatePlayerResult::Success);
                return;
            }
            LogFailure("CreatePlayerProgress", answer);
            callback(answer.error == CloudErrorKind::ConditionalCheckFailed ? CreatePlayerResult::ConditionFailed
                                                                            : CreatePlayerResult::Error);
        });
    });
}

void DynamoDB::UpdatePlayerProgress(std::vector<DiffPath> changes,
                                    std::function<void(ProgressPushGenerationResult)> callback)
{
    if (!Engine::StoredSettings::HasKey(keyGeneration) || Generation() < 0)
        throw std::runtime_error(OnlineServices::UpdateWithoutGenerationText);
    const int32_t generation = Generation();
    const uint64_t generationChanges = GenerationChanges();
    auto shared = std::make_shared<std::vector<DiffPath>>(std::move(changes));
    WithIdentity([shared, generation, generationChanges, callback](const std::string& identity) {
        if (identity.empty())
        {
            Engine::Log::Error(NoIdentityText);
            callback(ProgressPushGenerationResult::Error);
            return;
        }
        auto request = Kelvo::JSON::DynamoDBUpdateItemCreator::PrepareUpdateRequest(
            TableName_UserProgress, IDKey_UserProgress, identity, Key_UserProgressGeneration, generation, *shared);
        Client()->Call("UpdateItem", request, [callback, generation, generationChanges](CloudAnswer answer) {
            if (answer.Succeeded())
            {
                if (generationChanges == GenerationChanges()) SetGeneration(generation + 1);
                callback(ProgressPushGenerationResult::Success);
                return;
            }
            LogFailure("UpdatePlayerProgress", answer);
            callback(answer.error == CloudErrorKind::ConditionalCheckFailed
                         ? ProgressPushGenerationResult::ConditionFailed
                         : ProgressPushGenerationResult::Error);
        });
    });
}

void DynamoDB::Clear()
{
    ++GenerationChanges();
    if (!Engine::StoredSettings::HasKey(keyGeneration)) return;
    Engine::StoredSettings::DeleteKey(keyGeneration);
    Engine::StoredSettings::Flush();
}

std::shared_ptr<DynamoDBClient> DynamoDB::Client()
{
    return Cached().Get();
}

void DynamoDB::UnloadClient()
{
    Cached().Unload();
}

} // namespace Ravik::AWS
