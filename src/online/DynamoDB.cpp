#include "online/DynamoDB.h"

#include <memory>
#include <stdexcept>

#include "assets/net/AWSAuthHeadBuilder.h"
#include "assets/net/AWSHelper.h"
#include "foundation/json/JSONData.h"
#include "online/CloudSettings.h"
#include "online/DynamoDBUpdateItemCreator.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik::AWS
{

using Kelvo::AssetSystem::AWSAuthHeadBuilder;
using Kelvo::JSON::JSONClass;
using Kelvo::JSON::JSONClassPtr;

namespace
{

struct Answer
{
    bool success = false;
    // The service's error type (the part after '#'), or the client's error.
    std::string errorType;
    std::string message;
};

// Signs and sends one request; `done` runs on the main thread with its answer.
void Send(const char* operation, const JSONClassPtr& body, std::function<void(Answer)> done)
{
    const CloudSettingsValues& settings = CloudSettings::Current();
    if (settings.endpoint.empty())
    {
        Engine::MainThread::Post([done] { done({false, DynamoDB::NoEndpointText, {}}); });
        return;
    }
    const std::string url = settings.endpoint.back() == '/' ? settings.endpoint : settings.endpoint + "/";
    const std::string payload = body->ToString();
    auto request = Engine::HttpRequest::Post(url, std::string_view(payload), DynamoDB::ContentType);
    const Engine::DateTime time = Kelvo::AssetSystem::AWSHelper::SigningTime();
    const std::string host = AWSAuthHeadBuilder::HostName(url);
    const std::string date = AWSAuthHeadBuilder::RequestDate(time);
    const std::string target = std::string(DynamoDB::TargetPrefix) + operation;
    const Kelvo::AssetSystem::SignedHeaderList headers = {
        {"content-type", DynamoDB::ContentType}, {"host", host}, {"x-amz-date", date}, {"x-amz-target", target}};
    for (const auto& [name, value] : headers) request->SetRequestHeader(name, value);
    request->SetRequestHeader("Authorization",
                              AWSAuthHeadBuilder::Authorization(url, AWSAuthHeadBuilder::Method::POST,
                                                                settings.accessKey, settings.secretKey,
                                                                DynamoDB::ServiceName, settings.region, time,
                                                                headers, payload));
    bool sent = Engine::HttpClient::Main().Send(request, [done](const std::shared_ptr<Engine::HttpRequest>& r) {
        Answer answer;
        answer.success = r->Result() == Engine::HttpResult::Success;
        if (!answer.success)
        {
            answer.errorType = r->Error();
            try
            {
                auto parsed = Kelvo::JSON::JSONNode::Parse(r->ResponseText());
                if (parsed && parsed->AsObject())
                {
                    std::string type = parsed["__type"]->AsString();
                    answer.errorType = type.substr(type.find('#') + 1);
                    answer.message = parsed["message"] ? parsed["message"]->AsString() : parsed["Message"]->AsString();
                }
            }
            catch (const std::exception&)
            {
            }
            // Not a JSON error: the service's code of an XML answer, when there is one.
            const std::string body = r->ResponseText();
            const size_t open = body.find("<Code>");
            const size_t close = body.find("</Code>");
            if (answer.message.empty() && open != std::string::npos && close != std::string::npos && close > open)
                answer.errorType = body.substr(open + 6, close - open - 6);
        }
        done(answer);
    });
    if (!sent) Engine::MainThread::Post([done] { done({false, "the request was not sent", {}}); });
}

// Counts the changes of the stored generation (set or forgotten). An answer
// writes the generation only while none happened since its request was made:
// after DynamoDB.Clear the generation belongs to the state installed since.
uint64_t& GenerationChanges()
{
    static uint64_t count = 0;
    return count;
}

void LogFailure(const char* operation, const Answer& answer)
{
    Engine::Log::Error(Engine::Format(DynamoDB::RequestFailedText, operation,
                                      answer.message.empty() ? answer.errorType
                                                             : answer.errorType + ": " + answer.message));
}

} // namespace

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
    Engine::MainThread::Post([item, callback, changes] {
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
        Send("PutItem", request, [callback, changes](Answer answer) {
            if (answer.success)
            {
                if (changes == GenerationChanges()) SetGeneration(1);
                callback(CreatePlayerResult::Success);
                return;
            }
            LogFailure("CreatePlayerProgress", answer);
            callback(answer.errorType == ConditionalCheckFailed ? CreatePlayerResult::ConditionFailed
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
    Engine::MainThread::Post([shared, generation, generationChanges, callback] {
        const std::string& identity = CloudSettings::Current().identityId;
        if (identity.empty())
        {
            Engine::Log::Error(NoIdentityText);
            callback(ProgressPushGenerationResult::Error);
            return;
        }
        auto request = Kelvo::JSON::DynamoDBUpdateItemCreator::PrepareUpdateRequest(
            TableName_UserProgress, IDKey_UserProgress, identity, Key_UserProgressGeneration, generation, *shared);
        Send("UpdateItem", request, [callback, generation, generationChanges](Answer answer) {
            if (answer.success)
            {
                if (generationChanges == GenerationChanges()) SetGeneration(generation + 1);
                callback(ProgressPushGenerationResult::Success);
                return;
            }
            LogFailure("UpdatePlayerProgress", answer);
            callback(answer.errorType == ConditionalCheckFailed ? ProgressPushGenerationResult::ConditionFailed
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

void DynamoDB::UnloadClient()
{
    // Requests are built from the settings current when they are sent: nothing is cached.
}

} // namespace Ravik::AWS
