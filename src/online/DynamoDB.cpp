#include "online/DynamoDB.h"

#include <memory>
#include <stdexcept>

#include "foundation/json/JSONData.h"
#include "online/CloudSettings.h"
#include "online/DynamoDBUpdateItemCreator.h"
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

struct CachedClient
{
    std::shared_ptr<DynamoDBClient> client;
    uint64_t settingsVersion = 0;
};

CachedClient& Cached()
{
    static CachedClient cached;
    return cached;
}

void LogFailure(const char* operation, const CloudAnswer& answer)
{
    Engine::Log::Error(Engine::Format(DynamoDB::RequestFailedText, operation, answer.Describe()));
}

} // namespace

int32_t DynamoDB::Generation()
{
    return Engine::StoredSettings::GetInt(keyGeneration, 0);
}

void DynamoDB::SetGeneration(int32_t value)
{
    Engine::Log::Message(Engine::Format(GenerationSetText, value));
    Engine::StoredSettings::SetInt(keyGeneration, value);
    Engine::StoredSettings::Flush();
}

void DynamoDB::CreatePlayerProgress(JSONClassPtr item, std::function<void(CreatePlayerResult)> callback)
{
    Engine::MainThread::Post([item, callback] {
        const std::string& identity = CloudSettings::Current().identityId;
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
        Client()->Call("PutItem", request, [callback](CloudAnswer answer) {
            if (answer.Succeeded())
            {
                SetGeneration(1);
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
    auto shared = std::make_shared<std::vector<DiffPath>>(std::move(changes));
    Engine::MainThread::Post([shared, generation, callback] {
        const std::string& identity = CloudSettings::Current().identityId;
        if (identity.empty())
        {
            Engine::Log::Error(NoIdentityText);
            callback(ProgressPushGenerationResult::Error);
            return;
        }
        auto request = Kelvo::JSON::DynamoDBUpdateItemCreator::PrepareUpdateRequest(
            TableName_UserProgress, IDKey_UserProgress, identity, Key_UserProgressGeneration, generation, *shared);
        Client()->Call("UpdateItem", request, [callback](CloudAnswer answer) {
            if (answer.Succeeded())
            {
                SetGeneration(Generation() + 1);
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
    if (!Engine::StoredSettings::HasKey(keyGeneration)) return;
    Engine::StoredSettings::DeleteKey(keyGeneration);
    Engine::StoredSettings::Flush();
}

std::shared_ptr<DynamoDBClient> DynamoDB::Client()
{
    CachedClient& cached = Cached();
    if (!cached.client || cached.settingsVersion != CloudSettings::Version())
    {
        cached.client = std::make_shared<DynamoDBClient>(CloudClientConfig{
            CloudSettings::Endpoint(CloudService::Database), CloudSettings::Current().region,
            CloudSettings::PlayerCredentials()});
        cached.settingsVersion = CloudSettings::Version();
    }
    return cached.client;
}

void DynamoDB::UnloadClient()
{
    Cached().client.reset();
}

} // namespace Ravik::AWS
