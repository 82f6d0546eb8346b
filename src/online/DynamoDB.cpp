/*
 * Stores the player's progress as one database item guarded by a generation number, and reads the
 * remote configuration table. A create or update is recorded in the stored settings before it is
 * sent; success stores the new generation, and a refusal may lead to a pull that checks whether an
 * earlier unanswered push had in fact arrived. A pull only holds the generation it read until
 * CommitPulledGeneration stores it. The count in GenerationChanges ties these together: an answer
 * may change the stored generation only while the count is the one taken for its request.
 */
#include "online/DynamoDB.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <stdexcept>

#include "foundation/json/Deserializer.h"
#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/VersionHolder.h"
#include "foundation/services/R.h"
#include "online/AttributeValueJSONConverter.h"
#include "online/Auth.h"
#include "online/CloudSettings.h"
#include "online/DynamoDBUpdateItemCreator.h"
#include "online/PlayerClient.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"
#include "progress/LastProgressUpdate.h"

namespace Ravik::AWS
{

using Kelvo::JSON::JSONClass;
using Kelvo::JSON::JSONClassPtr;

namespace
{

PlayerClient<DynamoDBClient>& Cached()
{
    // A function-local static, so the client holder is built on first use and not during static
    // initialisation.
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
        DynamoDB::Instance();
        // A failed login is passed on as an empty id, the same as a missing setting, so the
        // callers need one check for both; they log NoIdentityText and send nothing.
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

// The generation the last pull answered, with the count of generation changes
// it was read at: committed only while no push or clear came in between.
struct PulledState
{
    // 0 stands for no pulled generation. PulledGeneration also answers 0 once the count of changes
    // has moved on.
    int32_t generation = 0;
    uint64_t changes = 0;
};

PulledState& Pulled()
{
    static PulledState pulled;
    return pulled;
}

// Makes the database's typed form of a value: type "N" and value "1" give {"N":"1"}. Numbers
// travel as text in this format, hence the string parameter.
Kelvo::JSON::JSONClassPtr Attribute(const char* type, std::string value)
{
    auto attribute = std::make_shared<JSONClass>();
    attribute->Set(type, std::make_shared<Kelvo::JSON::JSONData>(std::move(value)));
    return attribute;
}

// Separate from Attribute because a BOOL value is a JSON boolean, not text.
Kelvo::JSON::JSONClassPtr BoolAttribute(bool value)
{
    auto attribute = std::make_shared<JSONClass>();
    attribute->Set("BOOL", Kelvo::JSON::JSONData::Make(value));
    return attribute;
}

using Kelvo::JSON::JSONNodePtr;

// A node's text with every object's members in name order: the cloud's maps
// need not keep the document's member order.
std::string Canonical(const JSONNodePtr& node)
{
    using Kelvo::JSON::NodeType;
    if (!node) return "null";
    // Arrays keep their order, since it is part of the value; only the members of objects are
    // sorted.
    if (node->Type() == NodeType::Array)
    {
        std::string text = "[";
        for (int i = 0; i < node->Count(); ++i) text += (i ? "," : "") + Canonical(node->At(i));
        return text + "]";
    }
    if (node->Type() != NodeType::Object) return node->ToString();
    // {"b":1,"a":[2]} gives {"a":[2],"b":1}. The recorded value and the pulled one both pass
    // through here, so they can be compared as plain strings.
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& [key, child] : *node->AsObject()) members.emplace_back(std::string(key), Canonical(child));
    std::sort(members.begin(), members.end());
    std::string text = "{";
    // A size above 1 means a member already follows the opening brace, so the first one gets no
    // comma.
    for (const auto& [key, value] : members) text += (text.size() > 1 ? "," : "") + Kelvo::JSON::JSONData(key).ToString() + ":" + value;
    return text + "}";
}

// The create or update about to be sent: the generation it makes and its
// changes (parts, which parts are indexes, state, the new value), flushed
// before the request leaves.
void RememberPush(int32_t generation, const std::vector<DiffPath>& changes)
{
    using Kelvo::JSON::JSONArray;
    using Kelvo::JSON::JSONData;
    // An update from generation 4 that sets "level" to 7 is kept with "generation" 5 and one
    // change: "p" is ["level"], "i" is [false], "s" is the number of the Modified state and "v" is
    // the text "7".
    auto record = std::make_shared<JSONClass>();
    record->Set("generation", JSONData::Make(generation));
    auto list = std::make_shared<JSONArray>();
    for (const DiffPath& change : changes)
    {
        auto entry = std::make_shared<JSONClass>();
        auto parts = std::make_shared<JSONArray>();
        auto indexes = std::make_shared<JSONArray>();
        for (size_t i = 0; i < change.paths.size(); ++i)
        {
            parts->Add(std::make_shared<JSONData>(change.paths[i]));
            indexes->Add(JSONData::Make(change.IsIndex(i)));
        }
        entry->Set("p", parts);
        entry->Set("i", indexes);
        entry->Set("s", JSONData::Make(static_cast<int32_t>(change.state)));
        // Only a Modified change has a value to compare later; for any other state IsOwnLostPush
        // checks that the path is absent.
        if (change.state == PathState::Modified) entry->Set("v", std::make_shared<JSONData>(Canonical(change.value)));
        list->Add(entry);
    }
    record->Set("changes", list);
    // There is room for one record only, and this replaces it. Callers must therefore fetch the
    // earlier one with PendingPushFrom first.
    Engine::StoredSettings::SetString(DynamoDB::keyPendingPush, record->ToString());
    Engine::StoredSettings::Flush();
}

// Its answer came: the flush that stores a new generation takes this along.
void ForgetPush()
{
    if (Engine::StoredSettings::HasKey(DynamoDB::keyPendingPush))
        Engine::StoredSettings::DeleteKey(DynamoDB::keyPendingPush);
}

// The service refused it: nothing of it was written.
void ForgetRefusedPush()
{
    ForgetPush();
    Engine::StoredSettings::Flush();
}

// The kept record of a push from `generation` whose answer never came; empty
// when there is none.
std::string PendingPushFrom(int32_t generation)
{
    if (!Engine::StoredSettings::HasKey(DynamoDB::keyPendingPush)) return {};
    std::string text = Engine::StoredSettings::GetString(DynamoDB::keyPendingPush);
    // A stored text that cannot be parsed counts as no record.
    try
    {
        auto record = Kelvo::JSON::JSONNode::Parse(text);
        // The record names the generation the push makes, not the one it starts from: a push from
        // 4 is found as 5. A record with another number belongs to a different state and is
        // ignored.
        if (record && record["generation"]->AsInt() == generation + 1) return text;
    }
    catch (const std::exception&)
    {
    }
    return {};
}

// A create or update refused while `earlier`, a push from the same generation
// whose answer never came, was kept (and no clear or pull came since): that
// push may be what the refusal saw.
// It is kept again (a kill now leaves it for the next start), and a pull tells
// whether the cloud holds it; `done(true)` once it is adopted.
void AdoptEarlierPush(const std::string& earlier, std::function<void(bool)> done)
{
    // The refused push has replaced the record by now, and AdoptIfOwnLostPush reads it from the
    // settings, so the earlier one must be back before the pull answers.
    Engine::StoredSettings::SetString(DynamoDB::keyPendingPush, earlier);
    Engine::StoredSettings::Flush();
    DynamoDB::PullPlayerProgress([done](bool ok, JSONClassPtr document) {
        if (ok && DynamoDB::AdoptIfOwnLostPush(document)) return done(true);
        // The pull worked and did not show that push, so the record has served its purpose. After
        // a failed pull it stays, for a later pull to judge.
        if (ok) ForgetRefusedPush();
        done(false);
    });
}

// The node at `change`'s parts in `document`; null when absent.
JSONNodePtr At(const JSONClassPtr& document, const JSONNodePtr& parts, const JSONNodePtr& indexes)
{
    // Walks down one part at a time. A part that meets the wrong kind of node, a missing member or
    // an index out of range ends the walk with null.
    JSONNodePtr node = document;
    for (int i = 0; node && i < parts->Count(); ++i)
    {
        const std::string part = parts->At(i)->AsString();
        if (indexes->At(i)->AsBool())
        {
            if (node->Type() != Kelvo::JSON::NodeType::Array) return nullptr;
            // stoi throws on a part that is no number; IsOwnLostPush catches that and takes it as
            // no match.
            const int index = std::stoi(part);
            node = index >= 0 && index < node->Count() ? node->At(index) : nullptr;
        }
        else
            node = node->Type() == Kelvo::JSON::NodeType::Object ? node->AsObject()->GetIfPresent(part) : nullptr;
    }
    return node;
}

// Reads every page of a scan: a page ends at the service's size limit before
// the filter applies, so a matching row may sit on any later page.
void ScanAll(std::shared_ptr<DynamoDBClient> client, DynamoDBClient::ScanRequest request,
             std::shared_ptr<std::vector<JSONClassPtr>> rows,
             std::function<void(const CloudAnswer&, std::vector<JSONClassPtr>)> done)
{
    // The callback holds the client, the request and the rows, so they live until the last page is
    // answered. It starts the next page itself, which keeps the pages in sequence.
    client->Scan(request, [client, request, rows, done](DynamoDBClient::ReadResult page) mutable {
        // A failed page drops the rows gathered so far: the caller gets the whole scan or nothing,
        // and cannot mistake a part for the full result.
        if (!page.answer.Succeeded()) return done(page.answer, {});
        rows->insert(rows->end(), page.items.begin(), page.items.end());
        // A missing key marks the last page. An empty page that still has one is not the end, so
        // the number of items must not decide this.
        if (!page.lastEvaluatedKey) return done(page.answer, std::move(*rows));
        request.exclusiveStartKey = page.lastEvaluatedKey;
        ScanAll(std::move(client), std::move(request), std::move(rows), std::move(done));
    });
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
        // {"ab":"xyz","n":1234} counts 3 for the map, 1 + 2 + 3 for the first member and 1 + 1 + 3
        // for the second, 14 bytes in all.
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
        // Each digit character counts, zeros included, while sign, point and exponent letter do
        // not. 1234 has 4 digits, and (4 + 1) / 2 + 1 gives 3 bytes; the result is capped at 21.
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
    // The document's own members become the item's attributes, so neither the three bytes of a map
    // nor the one per element is added at this level. A null document leaves just the fixed part.
    if (document)
        for (const auto& [key, node] : *document) bytes += key.size() + ValueBytes(node);
    return bytes;
}

int32_t DynamoDB::Generation()
{
    // Without a stored value this is 0, and a pull then asks for an item above 0, which finds one
    // made by a create, since that begins at 1. Where the difference between 0 and not stored
    // matters, ask HasKey.
    return Engine::StoredSettings::GetInt(keyGeneration, 0);
}

void DynamoDB::SetGeneration(int32_t value)
{
    WriteGeneration(value);
    Engine::StoredSettings::Flush();
}

// Sets without flushing, so that a caller with more to store can flush once for all of it. Raising
// the count makes requests still under way leave the generation alone when they are answered.
void DynamoDB::WriteGeneration(int32_t value)
{
    ++GenerationChanges();
    Engine::Log::Message(Engine::Format(GenerationSetText, value));
    Engine::StoredSettings::SetInt(keyGeneration, value);
}

void DynamoDB::CreatePlayerProgress(JSONClassPtr item, std::function<void(CreatePlayerResult)> callback)
{
    // Taken at the call, not once the identity is known: a generation change during the login
    // already makes this create's answer stale.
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
        // The put succeeds only while no item has this id, so a create cannot overwrite existing
        // progress; the service answers ConditionalCheckFailed instead.
        request->Set("ConditionExpression", std::make_shared<Kelvo::JSON::JSONData>(std::string("attribute_not_exists(#id)")));
        JSONClassPtr attributes = request["Item"]->AsObject();
        // Checked before RememberPush, so a document that cannot be sent leaves the kept record as
        // it was.
        if (attributes->ContainsKey(Key_UserProgressGeneration))
        {
            // The item cannot carry the attribute twice.
            Engine::Log::Error(Engine::Format(RequestFailedText, "CreatePlayerProgress",
                                              "the document has a member named generation"));
            Engine::MainThread::Post([callback] { callback(CreatePlayerResult::Error); });
            return;
        }
        attributes->Set(Key_UserProgressGeneration, Attribute("N", "1"));
        // The record lists each top-level member as one Modified change, so IsOwnLostPush can
        // recognise a create in the same way as an update. The key is left out because a pull
        // removes it from the document it returns.
        std::vector<DiffPath> members;
        for (const auto& [key, node] : *item)
            if (key != IDKey_UserProgress) members.push_back({{std::string(key)}, node, PathState::Modified});
        // Must be read before RememberPush replaces the record. A create starts from generation 0,
        // so an unanswered earlier create is recorded as 1.
        const std::string earlier = PendingPushFrom(0);
        RememberPush(1, members);
        Client()->Call("PutItem", request, [callback, changes, earlier](CloudAnswer answer) {
            if (answer.Succeeded())
            {
                ForgetPush();
                // A clear or another change since the call keeps the 1 from being stored, yet the
                // callback still hears of success, because the item was written.
                if (changes == GenerationChanges()) WriteGeneration(1);
                callback(CreatePlayerResult::Success);
                // After the callback: the snapshot the push stored goes to disk in
                // the same flush as the generation, never one without the other.
                Engine::StoredSettings::Flush();
                return;
            }
            LogFailure("CreatePlayerProgress", answer);
            // An earlier create of this device may have made the very item that refused this one.
            // The count must still match, because after a clear the kept push belongs to a state
            // that is gone.
            if (answer.error == CloudErrorKind::ConditionalCheckFailed && !earlier.empty() &&
                changes == GenerationChanges())
                return AdoptEarlierPush(earlier, [callback](bool adopted) {
                    callback(adopted ? CreatePlayerResult::Adopted : CreatePlayerResult::ConditionFailed);
                });
            if (answer.error != CloudErrorKind::Transport) ForgetRefusedPush();
            callback(answer.error == CloudErrorKind::ConditionalCheckFailed ? CreatePlayerResult::ConditionFailed
                                                                            : CreatePlayerResult::Error);
        });
    });
}

void DynamoDB::UpdatePlayerProgress(std::vector<DiffPath> changes,
                                    std::function<void(ProgressPushGenerationResult)> callback)
{
    // An update is tied to the generation it starts from, so there must be one. The key is checked
    // on its own because Generation() gives 0 when nothing is stored. This throws in the caller,
    // before any request is made, and the callback is not run.
    if (!Engine::StoredSettings::HasKey(keyGeneration) || Generation() < 0)
        throw std::runtime_error(OnlineServices::UpdateWithoutGenerationText);
    // Read here together with the count, so that the request and the check of its answer refer to
    // the state at the call, however long the login takes.
    const int32_t generation = Generation();
    const uint64_t generationChanges = GenerationChanges();
    // Shared, so that copying the callback does not copy the whole list of changes.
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
        const std::string earlier = PendingPushFrom(generation);
        RememberPush(generation + 1, *shared);
        Client()->Call("UpdateItem", request, [callback, generation, generationChanges, earlier](CloudAnswer answer) {
            if (answer.Succeeded())
            {
                ForgetPush();
                if (generationChanges == GenerationChanges()) WriteGeneration(generation + 1);
                callback(ProgressPushGenerationResult::Success);
                // As after a create, whatever the callback stored goes to disk together with the
                // new generation.
                Engine::StoredSettings::Flush();
                return;
            }
            LogFailure("UpdatePlayerProgress", answer);
            // Example: generation 4 is stored, and an update to 5 was applied but its answer was
            // lost. The next update again starts from 4 and is refused, as the cloud is at 5. The
            // kept record of 5 lets the pull recognise this device's own push instead of reporting
            // a conflict.
            if (answer.error == CloudErrorKind::ConditionalCheckFailed && !earlier.empty() &&
                generationChanges == GenerationChanges())
                return AdoptEarlierPush(earlier, [callback](bool adopted) {
                    callback(adopted ? ProgressPushGenerationResult::Adopted
                                     : ProgressPushGenerationResult::ConditionFailed);
                });
            // Without an answer the update may have been applied: the pull tells.
            if (answer.error != CloudErrorKind::Transport) ForgetRefusedPush();
            callback(answer.error == CloudErrorKind::ConditionalCheckFailed
                         ? ProgressPushGenerationResult::ConditionFailed
                         : ProgressPushGenerationResult::Error);
        });
    });
}

void DynamoDB::PullPlayerProgress(std::function<void(bool, JSONClassPtr)> callback)
{
    WithIdentity([callback](const std::string& identity) {
        const int32_t generation = Generation();
        if (identity.empty())
        {
            Engine::Log::Error(NoIdentityText);
            callback(false, nullptr);
            return;
        }
        DynamoDBClient::QueryRequest query;
        query.tableName = TableName_UserProgress;
        query.keyConditionExpression = "id = :id";
        // Only an item ahead of this device comes back: with 4 stored, an item at 4 gives an empty
        // answer and one at 5 is returned.
        query.filterExpression = "#gen > :gen";
        query.expressionAttributeNames = std::make_shared<JSONClass>();
        query.expressionAttributeNames->Set("#gen",
                                            std::make_shared<Kelvo::JSON::JSONData>(std::string(Key_UserProgressGeneration)));
        query.expressionAttributeValues = std::make_shared<JSONClass>();
        query.expressionAttributeValues->Set(":id", Attribute("S", identity));
        query.expressionAttributeValues->Set(":gen", Attribute("N", std::to_string(generation)));
        query.limit = 1;
        // A consistent read sees the writes that completed before it. Without it the pull could
        // miss a push that has only just landed, which is what AdoptEarlierPush needs to find out.
        query.consistentRead = true;
        // Taken in the same step as the generation read above, so the two describe one state.
        const uint64_t changes = GenerationChanges();
        Client()->Query(query, [callback, generation, changes](DynamoDBClient::ReadResult result) {
            if (!result.answer.Succeeded())
            {
                LogFailure("PullPlayerProgress", result.answer);
                callback(false, nullptr);
                return;
            }
            if (result.items.size() > 1)
            {
                Engine::Log::Error(Engine::Format(PulledMoreThanOneText, generation));
                callback(false, nullptr);
                return;
            }
            // Success with a null document: the cloud has no item for this id, or none ahead of
            // this device. The callback is not told which.
            if (result.items.empty())
            {
                callback(true, nullptr);
                return;
            }
            JSONClassPtr document;
            int32_t pulled = 0;
            try
            {
                document = Kelvo::JSON::AttributeValueJSONConverter::ToJObject(result.items.front());
                auto node = document ? document->GetIfPresent(Key_UserProgressGeneration) : nullptr;
                // Without its generation the document could not be committed later, so the pull
                // fails as a whole.
                if (!node) throw std::runtime_error("the item has no generation");
                pulled = node->AsInt();
            }
            catch (const std::exception& e)
            {
                Engine::Log::Error(Engine::Format(RequestFailedText, "PullPlayerProgress", e.what()));
                callback(false, nullptr);
                return;
            }
            // These two attributes belong to the storage, not to the progress. Left in, the
            // generation would also make CreatePlayerProgress refuse the document if it were sent
            // again.
            document->Remove(IDKey_UserProgress);
            document->Remove(Key_UserProgressGeneration);
            // Held and not stored: the caller takes over the document first and then calls
            // CommitPulledGeneration. If the number were stored here and the document then
            // dropped, the next pull would find nothing newer and the cloud's progress would be
            // missed.
            if (pulled > 0) Pulled() = {pulled, changes};
            callback(true, document);
        });
    });
}

bool DynamoDB::IsOwnLostPush(const JSONClassPtr& document)
{
    const int32_t pulled = PulledGeneration();
    if (!document || pulled == 0 || !Engine::StoredSettings::HasKey(keyPendingPush)) return false;
    // A record that cannot be read proves nothing, so it counts as no match.
    try
    {
        auto record = Kelvo::JSON::JSONNode::Parse(Engine::StoredSettings::GetString(keyPendingPush));
        // The record, the pulled item and the number after this device's own must all agree.
        // Stored 4, recorded 5 and pulled 5 fit; pulled 6 means a further write came on top, so
        // the item is no longer just this push's result.
        if (!record || record["generation"]->AsInt() != pulled || pulled != Generation() + 1) return false;
        auto changes = record["changes"];
        if (!changes || changes->Type() != Kelvo::JSON::NodeType::Array) return false;
        for (int i = 0; i < changes->Count(); ++i)
        {
            auto change = changes->At(i);
            auto node = At(document, change["p"], change["i"]);
            const bool modified = change["s"]->AsInt() == static_cast<int32_t>(PathState::Modified);
            // A Modified path must hold the recorded value, and a path in any other state must be
            // gone. One mismatch is enough to show that a different write reached this generation.
            if (modified ? !node || Canonical(node) != change["v"]->AsString() : node != nullptr) return false;
        }
    }
    catch (const std::exception&)
    {
        return false;
    }
    Engine::Log::Warning(Engine::Format(OwnPushAdoptedText, pulled));
    return true;
}

bool DynamoDB::AdoptIfOwnLostPush(const JSONClassPtr& document)
{
    if (!IsOwnLostPush(document)) return false;
    // The document is set before the generation, whose commit ends in a flush. In the other order
    // a stop in between could leave the new generation beside the old document.
    LastProgressUpdate::SetData(document);
    CommitPulledGeneration();
    return true;
}

int32_t DynamoDB::PulledGeneration()
{
    // WriteGeneration and Clear both raise the count, so a number pulled before either of them is
    // no longer offered.
    return Pulled().changes == GenerationChanges() ? Pulled().generation : 0;
}

void DynamoDB::CommitPulledGeneration()
{
    const int32_t generation = PulledGeneration();
    // Reset before the check, so a stale number is dropped too and one pull cannot be committed
    // twice. The value must therefore be read first.
    Pulled() = {};
    if (generation == 0) return;
    // The cloud's copy is this device's state now: no push of its own is waiting.
    ForgetPush();
    SetGeneration(generation);
}

void DynamoDB::GetRemoteConfig(int32_t generation,
                               std::function<void(bool, std::shared_ptr<RemoteConfigRecord>)> callback)
{
    Engine::MainThread::Post([generation, callback] {
        Instance();
        using Kelvo::VersionHolder;
        const std::string platform = VersionHolder::Platform();
        const int32_t major = VersionHolder::VersionMajor(), minor = VersionHolder::VersionMinor(),
                      revision = VersionHolder::Revision();
        Engine::Log::Message(
            Engine::Format(PullingRemoteConfigText, platform, R::IsDebug, generation, major, minor, revision));
        DynamoDBClient::ScanRequest scan;
        scan.tableName = TableName_RemoteConfig;
        auto names = std::make_shared<JSONClass>();
        auto values = std::make_shared<JSONClass>();
        // One term per attribute, in the filter's order; the generation term
        // only while a generation is sent, so a row authored with 0 is found.
        auto term = [&](const char* name, const char* comparison, JSONClassPtr value) {
            // The first two terms give "#platform = :platform AND #isDebug = :isDebug". The #
            // placeholders stand for the attribute names, so a name that is a reserved word of the
            // database can still be used in the filter.
            if (!scan.filterExpression.empty()) scan.filterExpression += " AND ";
            scan.filterExpression += Engine::Format("#{0} {1} :{0}", name, comparison);
            names->Set(std::string("#") + name, std::make_shared<Kelvo::JSON::JSONData>(std::string(name)));
            values->Set(std::string(":") + name, std::move(value));
        };
        term("platform", "=", Attribute("S", platform));
        term("isDebug", "=", BoolAttribute(R::IsDebug));
        if (generation != 0) term("generation", "<>", Attribute("N", std::to_string(generation)));
        term("buildVersion", "=", Attribute("N", std::to_string(major)));
        term("buildSubversion", "=", Attribute("N", std::to_string(minor)));
        term("buildRevision", "=", Attribute("N", std::to_string(revision)));
        scan.expressionAttributeNames = names;
        scan.expressionAttributeValues = values;
        // A client of this read alone, signed with the read-only pair; it goes
        // when the read ends.
        auto client = std::make_shared<DynamoDBClient>(CloudClientConfig{CloudSettings::Endpoint(CloudService::Database),
                                                                         CloudSettings::Current().region,
                                                                         CloudSettings::ReadOnlyCredentials()});
        ScanAll(std::move(client), std::move(scan), std::make_shared<std::vector<JSONClassPtr>>(),
                [callback](const CloudAnswer& answer, std::vector<JSONClassPtr> rows) {
                    if (!answer.Succeeded())
                    {
                        Engine::Log::Exception(Engine::Format(RequestFailedText, "GetRemoteConfig", answer.Describe()));
                        callback(false, nullptr);
                        return;
                    }
                    // With a generation sent, a row holding that same one was filtered out, so no
                    // rows means nothing new. With 0 sent, it means that no row matches this
                    // platform, debug switch and version. Both end as success without a record.
                    if (rows.empty())
                    {
                        Engine::Log::Message(ConfigUpToDateText);
                        callback(true, nullptr);
                        return;
                    }
                    // Nothing here ranks several matching rows, so none of them is used and the
                    // read fails.
                    if (rows.size() > 1)
                    {
                        Engine::Log::Error(Engine::Format(ConfigMultipleText, rows.size()));
                        callback(false, nullptr);
                        return;
                    }
                    std::shared_ptr<RemoteConfigRecord> record;
                    std::string text;
                    try
                    {
                        JSONClassPtr json = Kelvo::JSON::AttributeValueJSONConverter::ToJObject(rows.front());
                        text = json->ToString();
                        record = Kelvo::JSON::Deserializer::Deserialize<RemoteConfigRecord>(json);
                        if (!record) throw std::runtime_error("no record");
                    }
                    catch (const std::exception& e)
                    {
                        Engine::Log::Exception(Engine::Format(ConfigUnreadableText, e.what()));
                        callback(false, nullptr);
                        return;
                    }
                    Engine::Log::Message(std::string(ConfigRetrievedText) + text);
                    callback(true, record);
                });
    });
}

void DynamoDB::Clear()
{
    // Raised even when no generation is stored: a create may be under way, and its answer must not
    // store 1 after the clear.
    ++GenerationChanges();
    ForgetPush();
    if (!Engine::StoredSettings::HasKey(keyGeneration)) return;
    Engine::StoredSettings::DeleteKey(keyGeneration);
    Engine::StoredSettings::Flush();
}

// The returned pointer shares ownership, so a caller that holds it can go on using the client
// after UnloadClient.
std::shared_ptr<DynamoDBClient> DynamoDB::Client()
{
    return Cached().Get();
}

void DynamoDB::UnloadClient()
{
    Cached().Unload();
}

} // namespace Ravik::AWS
