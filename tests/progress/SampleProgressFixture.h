#pragma once
// The game's own sample content (content/Maelon/Data) in one bundle, loaded
// the way the game loads it: root settings -> configuration through the asset
// system, records by kind and id. A new player's progress on the network
// clock, a recording cloud and a recording analytics sink.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetsContentLoader.h"
#include "assets/BundleFixture.h"
#include "config/Configuration.h"
#include "config/Item.h"
#include "config/RecordRef.h"
#include "config/RootSettings.h"
#include "foundation/json/JSON.h"
#include "foundation/services/Analytics.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "foundation/services/NetworkDateTime.h"
#include "foundation/services/RecordingAnalytics.h"
#include "platform/FileBytes.h"
#include "platform/WorkerPool.h"
#include "platform/storage/BuiltinResources.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeZone.h"
#include "progress/LastProgressUpdate.h"
#include "platform/Guid.h"
#include "progress/Progress.h"
#include "progress/ProgressFixture.h"
#include "progress/ProgressServicesImpl.h"
#include "support/TestSupport.h"

namespace ProgressTest
{

struct SampleProgressFixture : AssetsTest::BundleFixture
{
    using Item = Ravik::Progress::Items::Item;
    using ItemPtr = Ravik::Progress::ItemPtr;

    std::shared_ptr<FakeOnline> online = std::make_shared<FakeOnline>();
    std::shared_ptr<RavikTest::RecordingAnalytics> analytics =
        std::make_shared<RavikTest::RecordingAnalytics>();

    static std::string ReadText(const std::filesystem::path& file)
    {
        auto bytes = Engine::ReadFileBytes(file);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // Every record of the sample data under its path and meta guid.
    static std::vector<AssetsTest::AssetSpec> SampleAssets()
    {
        namespace fs = std::filesystem;
        const fs::path root = RavikTest::SourceDir() / "content";
        std::vector<AssetsTest::AssetSpec> assets;
        for (const auto& entry : fs::recursive_directory_iterator(root / "Maelon/Data"))
        {
            if (entry.path().extension() != ".json") continue;
            const fs::path meta = entry.path().string() + ".meta";
            if (!fs::exists(meta)) continue;
            const auto guid = Kelvo::JSON::JSONNode::Parse(ReadText(meta))["guid"]->AsString();
            assets.push_back(
                {fs::relative(entry.path(), root).generic_string(), ReadText(entry.path()), {}, guid});
        }
        return assets;
    }

    void SetUp() override
    {
        BundleFixture::SetUp();
        const auto root = Kelvo::JSON::JSONNode::Parse(
            ReadText(RavikTest::SourceDir() / "content/Resources/RootSettings.json"));
        ProgressFixture::StartServices(dir.Path() / "data", root["configuration"]["guid"]->AsString());
        AddBundle({"sample", SampleAssets()});
        Ravik::Analytics::SetSink(analytics);
        ProgressFixture::StartProgress(online);
        ASSERT_TRUE(Config());
        // A new player, saved, so task progress is counted from here on.
        Ravik::Progress::instance();
        Settle();
        log.Clear();
        taskListener = Ravik::Progress::OnTaskProgressCounted().Add(
            [this](Ravik::PlayerTaskType type, int32_t count) { tasks.emplace_back(type, count); });
    }
    void TearDown() override
    {
        Ravik::Progress::OnTaskProgressCounted().Remove(taskListener);
        ProgressFixture::StopServices();
        Ravik::Analytics::SetSink(nullptr);
        BundleFixture::TearDown();
    }

    void Frame(int frames = 1) { ProgressFixture::FramesOf(*this, frames); }
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
            Frame();
    }

    static std::shared_ptr<Data::Configuration> Config() { return Ravik::RootSettings::Configuration(); }
    static Ravik::Progress& P() { return Ravik::Progress::instance(); }

    // The first used item of the kind (and equipment type, when given).
    static std::shared_ptr<Data::Item> Used(Data::ItemType type,
                                            Data::EquipmentType equipmentType = Data::EquipmentType::Any)
    {
        for (const auto& ref : Config()->items.usedItemRefs)
            if (const auto& item = ref.item.Get();
                item && item->type == type &&
                (equipmentType == Data::EquipmentType::Any || item->equipmentType == equipmentType))
                return item;
        ADD_FAILURE() << "no used item of type " << static_cast<int>(type);
        return nullptr;
    }
    // The content record the inventory reads for the first used item of the
    // kind (a test may change it: the grants see the change).
    static std::shared_ptr<Data::Item> Loaded(Data::ItemType type,
                                              Data::EquipmentType equipmentType = Data::EquipmentType::Any)
    {
        Item probe;
        if (auto used = Used(type, equipmentType)) probe.SetItemID(used->id);
        return Ravik::Progress::Items::Source(probe);
    }
    // A reward record of that content item.
    static ItemPtr Reward(const std::shared_ptr<Data::Item>& source, int32_t count, int32_t level = 0,
                          Data::ItemRarity rarity = Data::ItemRarity::Any, int32_t stars = 0)
    {
        auto item = std::make_shared<Item>();
        item->SetId("reward-" + std::to_string(++RewardCounter()));
        if (source) item->SetItemID(source->id);
        item->SetCount(count);
        item->SetLevel(level);
        item->SetRarity(rarity);
        item->SetStars(stars);
        return item;
    }
    // A reward as a drop table makes it: a fresh record with a new GUID naming
    // its content id; equipment comes at level 1 and Magic rarity.
    static ItemPtr Drop(const std::shared_ptr<Data::Item>& source, int32_t count)
    {
        auto item = std::make_shared<Item>();
        item->SetId(Engine::Guid::NewText());
        item->SetItemID(source->id);
        item->SetCount(count);
        if (source->type == Data::ItemType::Equipment)
        {
            item->SetLevel(1);
            item->SetRarity(Data::ItemRarity::Magic);
        }
        return item;
    }
    static int& RewardCounter()
    {
        static int counter = 0;
        return counter;
    }
    // Adds through the dispatcher and answers the inventory record it reached.
    static ItemPtr Give(const std::shared_ptr<Data::Item>& source, int32_t count, int32_t level = 0,
                        Data::ItemRarity rarity = Data::ItemRarity::Any, int32_t stars = 0)
    {
        std::vector<ItemPtr> created;
        EXPECT_TRUE(P().AddItems(&created, {Reward(source, count, level, rarity, stars)}));
        return created.empty() ? nullptr : created.back();
    }

    // The task steps of one type counted since the set-up or the last ClearTasks.
    int32_t Counted(Ravik::PlayerTaskType type) const
    {
        int32_t total = 0;
        for (const auto& [t, n] : tasks)
            if (t == type) total += n;
        return total;
    }
    void ClearTasks() { tasks.clear(); }
    bool NoTasksCounted() const { return tasks.empty(); }

  private:
    std::vector<std::pair<Ravik::PlayerTaskType, int32_t>> tasks;
    Engine::ListenerId taskListener = 0;
};

// The sample progress in a fixed local time zone `Offset` hours from UTC, the
// network clock set by local wall time: calendar days and midnights are local.
template <int Offset>
struct LocalTimeProgressFixture : SampleProgressFixture
{
    static constexpr int OffsetHours = Offset;

    void SetUp() override
    {
        SampleProgressFixture::SetUp();
        Engine::DeviceClock::SetLocalTimeZone(Engine::TimeZone::Fixed(
            "Test" + std::string(Offset < 0 ? "" : "+") + std::to_string(Offset), Engine::TimeSpan::FromHours(Offset)));
    }
    void TearDown() override
    {
        Engine::DeviceClock::ResetLocalTimeZone();
        SampleProgressFixture::TearDown();
    }
    // Sets the network clock to that local wall time.
    static void AtLocal(int year, int month, int day, int hour, int minute, int second)
    {
        Kelvo::NetworkDateTime::SetSynchronizedUtc(
            Engine::DateTime(year, month, day, hour, minute, second, Engine::DateTimeKind::Utc).AddHours(-Offset));
    }
};

// The sample progress set up once for a whole program and never torn down:
// benchmarks measure against it (no test body runs).
inline SampleProgressFixture& SampleWorld()
{
    struct World : SampleProgressFixture
    {
        void TestBody() override {}
    };
    static World* world = []
    {
        auto* w = new World();
        w->SetUp();
        return w;
    }();
    return *world;
}

} // namespace ProgressTest
