/*
 * Holds one configuration record: a default at first, then the stored copy read at creation, then
 * a row fetched through DynamoDB. Pull's reply handler replaces and saves the record before it
 * judges whether the one now in effect fits the running build. Readers receive a shared pointer,
 * so a record they hold stays alive when a pull swaps in another.
 */
#include "online/RemoteConfigManager.h"

#include "foundation/json/Deserializer.h"
#include "foundation/json/Serializer.h"
#include "foundation/json/VersionHolder.h"
#include "foundation/services/R.h"
#include "online/DynamoDB.h"
#include "online/Lambda.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "platform/storage/SettingsStore.h"

namespace Ravik
{

using Engine::StoredSettings;

std::shared_ptr<const RemoteConfigRecord> RemoteConfigManager::Configuration()
{
    if (RemoteConfigManager* self = Instance()) return self->configuration;
    static const auto fallback = std::make_shared<const RemoteConfigRecord>();
    return fallback;
}

void RemoteConfigManager::OnCreate()
{
    PersistentService::OnCreate();
    Load();
    // The function asks Configuration() at each call instead of capturing a record, so a pulled
    // row's alias is used from then on. An absent alias becomes an empty text.
    AWS::Lambda::SetVersionSource([] { return Configuration()->lambdaVersion.value_or(std::string()); });
}

void RemoteConfigManager::OnDestroyed()
{
    // Has to precede the base call, which clears the pointer compared here. A duplicate object
    // that never became the instance leaves the source in place.
    if (Existing() == this) AWS::Lambda::SetVersionSource(nullptr);
    PersistentService::OnDestroyed();
}

void RemoteConfigManager::Load()
{
    if (!StoredSettings::HasKey(KeyRemoteConfig)) return;
    try
    {
        // A null result or an exception leaves the default record in effect.
        if (auto record = Kelvo::JSON::Deserializer::Deserialize<RemoteConfigRecord>(
                std::string_view(StoredSettings::GetString(KeyRemoteConfig))))
            configuration = std::move(record);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(Engine::Format(CacheUnreadableText, e.what()));
    }
}

void RemoteConfigManager::Save() const
{
    StoredSettings::SetString(KeyRemoteConfig, Kelvo::JSON::Serializer::Serialize(*configuration)->ToString());
    if (!StoredSettings::Flush()) Engine::Log::Error(NotSavedText);
}

void RemoteConfigManager::Pull(std::function<void(bool)> callback)
{
    RemoteConfigManager* self = Instance();
    if (!self)
    {
        Engine::Log::Error(NoRuntimeText);
        Engine::MainThread::Post([callback] { callback(false); });
        return;
    }
    const RemoteConfigRecord& cached = *self->configuration;
    // A cached row of build 1.2.3 with generation 7 sends 7 from build 1.2.3, but 0 from build
    // 1.2.4.
    const int32_t generation = cached.IsForRunningBuild() ? cached.generation : 0;
    AWS::DynamoDB::GetRemoteConfig(generation, [callback](bool ok, std::shared_ptr<RemoteConfigRecord> record) {
        // Looked up again, because the instance may have gone while the request was under way.
        RemoteConfigManager* self = Instance();
        if (!self) return callback(false);
        if (ok && record)
        {
            self->configuration = std::move(record);
            self->Save();
        }
        if (ok && !self->configuration->IsForRunningBuild())
        {
            // Nothing this build can run with: a failure the start-up shows and
            // retries, never an answer that leaves it waiting.
            using Kelvo::VersionHolder;
            Engine::Log::Error(Engine::Format(NoRecordText, VersionHolder::Platform(), VersionHolder::VersionMajor(),
                                              VersionHolder::VersionMinor(), VersionHolder::Revision(), R::IsDebug));
            ok = false;
        }
        callback(ok);
    });
}

} // namespace Ravik
