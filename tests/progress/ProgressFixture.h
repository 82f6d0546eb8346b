#pragma once
// A small game for progress tests: a configuration bundle (start amounts, a
// balance with flat curves, a few items and an initial drop table) loaded the
// way the game loads it (root settings -> configuration through the asset
// system), the main-thread dispatcher stepped frame by frame, the network
// clock set to a chosen instant, and a recording cloud.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetsContentLoader.h"
#include "assets/BundleFixture.h"
#include "config/RecordRef.h"
#include "config/RootSettings.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "foundation/services/NetworkDateTime.h"
#include "platform/Guid.h"
#include "platform/WorkerPool.h"
#include "platform/storage/BuiltinResources.h"
#include "platform/storage/StorageWriter.h"
#include "progress/LastProgressUpdate.h"
#include "progress/OnlineServices.h"
#include "progress/Progress.h"
#include "progress/ProgressServicesImpl.h"
#include "progress/storage/RewardStorageFile.h"

namespace ProgressTest
{

// A cloud that records what the progress asks and answers as scripted, on a
// later main-thread turn.
class FakeOnline : public Ravik::OnlineServices
{
  public:
    Ravik::CreatePlayerResult createAnswer = Ravik::CreatePlayerResult::Success;
    Ravik::ProgressPushGenerationResult updateAnswer = Ravik::ProgressPushGenerationResult::Success;
    bool updateRaises = false;
    bool diffRaises = false;
    bool updateFits = true;
    std::optional<size_t> itemOverLimit;
    // While set, answers wait in heldAnswers until ReleaseAnswers.
    bool holdAnswers = false;
    std::vector<std::function<void()>> heldAnswers;
    std::vector<Kelvo::JSON::JSONClassPtr> creates;
    std::vector<std::vector<Ravik::DiffPath>> updates;
    std::vector<std::string> calls;
    // The diff: top-level members whose text differs (enough for the push).
    std::function<std::vector<Ravik::DiffPath>(const Kelvo::JSON::JSONNodePtr&, const Kelvo::JSON::JSONNodePtr&)> diff;

    void CreatePlayerProgress(Kelvo::JSON::JSONClassPtr item, std::function<void(Ravik::CreatePlayerResult)> cb) override
    {
        creates.push_back(item);
        auto answer = createAnswer;
        Answer([cb, answer] { cb(answer); });
    }
    void UpdatePlayerProgress(std::vector<Ravik::DiffPath> changes,
                              std::function<void(Ravik::ProgressPushGenerationResult)> cb) override
    {
        if (updateRaises) throw std::runtime_error(UpdateWithoutGenerationText);
        updates.push_back(std::move(changes));
        auto answer = updateAnswer;
        Answer([cb, answer] { cb(answer); });
    }
    void ClearCloudGeneration() override { calls.push_back("ClearCloudGeneration"); }
    void UnloadDatabaseClient() override { calls.push_back("UnloadDatabaseClient"); }
    void UnloadFunctionClient() override { calls.push_back("UnloadFunctionClient"); }
    void PullPlayerRank(int32_t, int32_t, std::function<void(bool, int32_t, int32_t)>) override {}
    void ClearPersistentData(bool ignore) override
    {
        calls.push_back(ignore ? "ClearPersistentData(true)" : "ClearPersistentData(false)");
    }
    std::vector<Ravik::DiffPath> ComputeDiff(const Kelvo::JSON::JSONNodePtr& source,
                                             const Kelvo::JSON::JSONNodePtr& target) override
    {
        if (diffRaises) throw std::runtime_error("diff failed");
        if (diff) return diff(source, target);
        std::vector<Ravik::DiffPath> changes;
        for (const auto& [key, node] : *target->AsObject())
        {
            auto old = source->AsObject()->GetIfPresent(key);
            if (!old || old->ToString() != node->ToString())
                changes.push_back({{std::string(key)}, node, Ravik::PathState::Modified});
        }
        return changes;
    }
    bool UpdateFits(const std::vector<Ravik::DiffPath>&) override { return updateFits; }
    std::optional<size_t> ItemOverLimit(const Kelvo::JSON::JSONClassPtr&) override { return itemOverLimit; }
    // The rewarded video: ready while adReady; each view answers the next of
    // adAnswers (false once they are used up) on a later turn, showing until then.
    bool adReady = false;
    std::vector<bool> adAnswers;
    bool adShowing = false;
    bool IsAdReady(Ravik::AdType) override { return adReady; }

    void Answer(std::function<void()> answer)
    {
        if (holdAnswers)
            heldAnswers.push_back(std::move(answer));
        else
            Engine::MainThread::Post(std::move(answer));
    }
    void ReleaseAnswers()
    {
        holdAnswers = false;
        for (auto& answer : std::exchange(heldAnswers, {})) Engine::MainThread::Post(std::move(answer));
    }
    bool IsShowing() override { return adShowing; }
    void ShowRewardVideo(std::function<void(bool)> callback) override
    {
        if (!adReady)
        {
            if (callback) callback(false);
            return;
        }
        const bool rewarded = !adAnswers.empty() && adAnswers.front();
        if (!adAnswers.empty()) adAnswers.erase(adAnswers.begin());
        adShowing = true;
        Answer([this, callback, rewarded] {
            adShowing = false;
            if (callback) callback(rewarded);
        });
    }
};

// The reward files changed so far are on disk (instead of at the end of the
// frame, on a worker).
inline void StorageWritten()
{
    Ravik::RewardStorageFile::FlushChanged();
    Engine::StorageWriter::Shared().WaitIdle();
}

struct ProgressFixture : AssetsTest::BundleFixture
{
    static constexpr const char* ConfigGuid = "c0nf-0000";
    std::shared_ptr<FakeOnline> online = std::make_shared<FakeOnline>();

    // Content a test may change before SetUp runs the rest.
    int gold = 500;
    int gems = 50;
    std::string experienceCurve = Flat(100);
    std::string staminaCurve = Flat(20);
    std::string staminaRegenCurve = Flat(0.25, true);
    int playerLevelMax = 10;
    // More members of the configuration's and the balance's JSON (each starting
    // with a comma) and more content assets, for the feature tests.
    std::string configurationExtra;
    std::string balanceExtra;
    std::vector<AssetsTest::AssetSpec> extraAssets;

    static std::string Flat(double value, bool real = false)
    {
        return std::string(R"({"curve":{"keys":[{"time":1,"value":)") + Num(value) + R"(}]},"mode":)" +
               (real ? "1" : "0") + R"(,"percentage":1,"approximation":2})";
    }
    static std::string Num(double v)
    {
        std::string text = std::to_string(v);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    }
    static std::string Ref(const std::string& guid)
    {
        return R"({"guid":")" + guid + R"(","localId":1,"isMainAsset":true})";
    }

    // What every progress test runs on: the data folder, the dispatcher,
    // records through the asset system, root settings naming the configuration.
    static void StartServices(const std::filesystem::path& dataFolder, const std::string& configurationGuid)
    {
        Engine::AppStorage::SetDataFolder(dataFolder);
        Kelvo::MainThreadDispatcher::Initialize();
        Kelvo::AssetSystem::AssetsContentLoader::Install();
        Data::RecordRefs::ResolveThroughAssets(true);
        Engine::BuiltinResources::Clear();
        Ravik::RootSettings::Reset();
        auto settings = std::make_shared<Ravik::RootSettings>();
        settings->configuration.guid = configurationGuid;
        settings->configuration.localId = 1;
        settings->configuration.isMainAsset = true;
        Engine::BuiltinResources::Register(Ravik::RootSettings::ResourceName, settings);
    }
    // Then, with the content added: the services the document uses, no
    // document yet, the network clock at a fixed instant.
    static void StartProgress(const std::shared_ptr<Ravik::OnlineServices>& online)
    {
        Ravik::OnlineServices::SetInstance(online);
        Ravik::ProgressServicesImpl::Install();
        Ravik::Progress::Unload();
        Ravik::LastProgressUpdate::Clear();
        SetClock("Wed, 01 Jan 2025 00:00:00 GMT");
    }
    static void StopServices()
    {
        // The reward files written before the folder goes.
        StorageWritten();
        Engine::WorkerPool::Shared().WaitIdle();
        Ravik::Progress::Unload();
        Ravik::LastProgressUpdate::Clear();
        Ravik::OnlineServices::SetInstance(nullptr);
        Data::ProgressServices::SetInstance(nullptr);
        Ravik::RootSettings::Reset();
        Engine::BuiltinResources::Clear();
        Data::RecordRefs::ResolveThroughAssets(false);
        Kelvo::ContentLoader::Install(nullptr);
        Kelvo::NetworkDateTime::Reset();
        Kelvo::MainThreadDispatcher::DiscardWaiting();
    }

    void SetUp() override
    {
        BundleFixture::SetUp();
        StartServices(dir.Path() / "data", ConfigGuid);
        const std::string configuration =
            R"({"id":"main","general":{"gold":)" + std::to_string(gold) + R"(,"gems":)" + std::to_string(gems) +
            R"(,"balance":)" + Ref("bal") + R"(},"items":{"usedItemRefs":[{"item":)" + Ref("it-gold") +
            R"(},{"item":)" + Ref("it-gems") + R"(},{"item":)" + Ref("it-stamina") + R"(}],"initialItemsSources":[)" +
            Ref("drop-initial") + R"(]})" + configurationExtra + "}";
        const std::string balance = R"({"id":"balance","playerLevelMax":)" + std::to_string(playerLevelMax) +
                                    R"(,"experiencePerPlayerLevel":)" + experienceCurve +
                                    R"(,"staminaPerPlayerLevel":)" + staminaCurve +
                                    R"(,"staminaRegenPerPlayerLevel":)" + staminaRegenCurve + balanceExtra + "}";
        std::vector<AssetsTest::AssetSpec> assets = {{"Maelon/Data/Configurations/main.json", configuration, {}, ConfigGuid},
                    {"Maelon/Data/Balance/balance.json", balance, {}, "bal"},
                    {"Maelon/Data/Items/gold.json", R"({"id":"gold","type":20})", {}, "it-gold"},
                    {"Maelon/Data/Items/gems.json", R"({"id":"gems","type":21})", {}, "it-gems"},
                    {"Maelon/Data/Items/stamina.json", R"({"id":"stamina","type":30})", {}, "it-stamina"},
                    {"Maelon/Data/Items/goldToken.json",
                     R"({"id":"goldToken","type":85,"dropEntity":)" + Ref("drop-gems") + "}", {}, "it-token"},
                    {"Maelon/Data/DropEntities/initial.json",
                     R"({"id":"initial","items":[{"mode":1,"dropChance":1,"dropAmmountMin":7,"dropAmmountMax":7,"item":)" +
                         Ref("it-token") + "}]}",
                     {}, "drop-initial"},
                    {"Maelon/Data/DropEntities/gems.json",
                     R"({"id":"gemsDrop","items":[{"mode":1,"dropChance":1,"dropAmmountMin":5,"dropAmmountMax":5,"item":)" +
                         Ref("it-gems") + "}]}",
                     {}, "drop-gems"}};
        assets.insert(assets.end(), extraAssets.begin(), extraAssets.end());
        AddBundle({"settings", assets});
        StartProgress(online);
        log.Clear();
    }
    void TearDown() override
    {
        StopServices();
        BundleFixture::TearDown();
    }

    // Sets the network clock's synchronised instant (RFC 1123 text).
    static void SetClock(const std::string& date)
    {
        auto parsed = Engine::DateTime::ParseRfc1123(date);
        ASSERT_TRUE(parsed);
        Kelvo::NetworkDateTime::SetSynchronizedUtc(*parsed);
        ASSERT_TRUE(Kelvo::NetworkDateTime::Synchronized());
    }

    // One frame after the worker threads went quiet: their results run in it.
    static void FramesOf(AssetsTest::BundleFixture& fixture, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Engine::WorkerPool::Shared().WaitIdle();
            fixture.Step();
        }
        Engine::WorkerPool::Shared().WaitIdle();
    }
    void Frame(int frames = 1) { FramesOf(*this, frames); }
    // Frames until the saves and pushes of the current document have ended.
    void Settle()
    {
        for (int i = 0; i < 20; ++i) Frame();
    }
    int Flushes() const { return Engine::StoredSettings::FlushCount(); }
    static Ravik::Progress& P() { return Ravik::Progress::instance(); }
};

} // namespace ProgressTest
