// A new player's first start: the host's content synchronisation of 100 bundles
// of 1 MB random content from object storage (the cloud emulator moto_server on
// loopback, signature checking on), next to a plain parallel fetch of the same
// signed objects through libcurl's multi interface (the reference), both at
// the host's concurrentDownloads. Each round runs both, the order alternating.
//
// Reported: MB/s (10^6 bytes of bundle files per second) of each, their ratio
// (host / reference, the goal being at least 1), the share of the sync's wall
// time the host's main thread spent on the CPU (the goal being at most 0.1)
// and the same share of the reference's one thread, which does nothing but the
// transfers. Each round is printed too. The time Google Benchmark shows is the
// host's sync.
//
//   build/bench/assets/bench_bundle_sync
//
// Needs moto_server on PATH (pip package moto[server]); skipped without it.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "ContentSync.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "assets/HostStartup.h"
#include "assets/Manifest.h"
#include "assets/Settings.h"
#include "assets/Utils.h"
#include "assets/net/AWSHelper.h"
#include "assets/net/ObjectStorageKeys.h"
#include "foundation/services/ServiceHooks.h"
#include "platform/content/BundleCache.h"
#include "platform/content/BundleWriter.h"
#include "platform/content/ContentHash.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpRequest.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "support/MotoServer.h"

namespace
{

namespace AS = Kelvo::AssetSystem;
namespace fs = std::filesystem;

constexpr int BundleCount = 100;
constexpr size_t BundleContentBytes = 1 << 20;
constexpr int64_t ContentVersion = 20250101000000000;
constexpr const char* Bucket = "ravik-bench-sync";
constexpr const char* Reader = "bench-reader";

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The emulator with one version of content in it, uploaded once per program.
struct Content
{
    RavikTest::MotoServer moto;
    std::string error;
    std::vector<std::string> bundleKeys; // object keys, in manifest order
    uint64_t bundleBytes = 0;            // sum of the bundle files' sizes

    Content()
    {
        if (!moto.Running())
        {
            error = moto.SkipReason();
            return;
        }
        auto credentials = moto.CreateFullAccessUser(Reader);
        if (!credentials || !moto.CreateBucket(Bucket))
        {
            error = "the emulator refused the set-up";
            return;
        }
        AS::ObjectStorageKeys::Set({credentials->accessKey, credentials->secretKey});

        std::mt19937_64 random(72);
        auto manifest = std::make_shared<AS::Manifest>();
        manifest->version = ContentVersion;
        for (int i = 0; i < BundleCount; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof name, "bundle%03d", i);
            char guid[40];
            std::snprintf(guid, sizeof guid, "00000000-0000-4000-8000-%012d", i);
            const std::string path = std::string("Maelon/Bench/") + name + ".bytes";
            std::vector<uint8_t> data(BundleContentBytes);
            for (size_t b = 0; b < data.size(); b += 8)
            {
                uint64_t word = random();
                std::memcpy(data.data() + b, &word, 8);
            }
            Engine::BundleWriter writer(name);
            writer.AddAsset(path, std::move(data));
            auto bytes = writer.Finish();
            if (!bytes)
            {
                error = writer.Error();
                return;
            }
            auto bundle = std::make_shared<AS::Manifest::Bundle>(
                name, ContentVersion, writer.ContentHash().ToText(), Engine::Crc32(*bytes),
                static_cast<int64_t>(bytes->size()), false, false, 0, std::vector<std::string>{},
                std::vector<AS::Manifest::Asset>{{path, guid, writer.LocalIds(path)}});
            bundle->sha256 = Engine::Sha256Text(*bytes);
            manifest->bundles.push_back(bundle);
            std::string key = AS::Utils::RemoteBundlePath(AS::BundlesSource::Server, name, ContentVersion, true);
            if (!moto.PutObject(Bucket, key, std::string(bytes->begin(), bytes->end())))
            {
                error = "could not upload " + key;
                return;
            }
            bundleKeys.push_back(key);
            bundleBytes += bytes->size();
        }
        const std::string platform = AS::Utils::RemotePlatformFolderPath(AS::BundlesSource::Server, true);
        if (!moto.PutObject(Bucket, AS::Utils::RemoteManifestVersionPath(AS::BundlesSource::Server, ContentVersion, true),
                            manifest->ToString()) ||
            !moto.PutObject(Bucket, platform + "/" + AS::Utils::LatestVersionFile, std::to_string(ContentVersion)))
            error = "could not upload the manifest";
    }

    std::string Root() const { return moto.Endpoint() + "/" + Bucket; }
};

Content& SharedContent()
{
    static Content content;
    return content;
}

// A fresh device: its own data and cache folders and stored settings.
struct Device
{
    fs::path folder;
    explicit Device(const std::string& name)
        : folder(fs::temp_directory_path() / ("ravik-bench-sync-" + name + "-" + std::to_string(::getpid())))
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
        Engine::AppStorage::SetDataFolder(folder / "data");
        Engine::AppStorage::SetCacheFolder(folder / "data" / "cache");
        Engine::StoredSettings::Open(folder / "data");
        AS::Manifest::ForgetLoaded();
    }
    ~Device()
    {
        Engine::StoredSettings::Close();
        AS::Manifest::ForgetLoaded();
        Engine::AppStorage::Reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

struct Round
{
    double wall = 0;
    double mainCpu = 0;
    std::string error;
};

// The host's start-up synchronisation, frame by frame as the host runs it.
Round HostSync(const Content& content)
{
    Device device("host");
    Ravik::Host::HostOptions options;
    options.contentServer = content.Root();
    options.contentRegion = RavikTest::MotoServer::Region;
    Engine::Runtime runtime;
    runtime.RegisterScene(Ravik::Host::HostSceneName, [](Engine::Scene&) {});
    if (!runtime.Start(Ravik::Host::HostSceneName)) return {0, 0, "the engine did not start"};

    Round round;
    const double cpu = ThreadCpu();
    const double start = Now();
    Ravik::Host::ContentSync sync(options, runtime, [](std::string_view) {}, false);
    while (!sync.Completed())
    {
        runtime.Step(options.frameTime);
        Ravik::Host::WaitForNextFrame(options.frameTime);
    }
    round.wall = Now() - start;
    round.mainCpu = ThreadCpu() - cpu;

    auto result = sync.Result();
    if (!result.manifestObtained || result.timedOut || !result.failedBundles.empty())
        round.error = "the host's synchronisation did not get every bundle";
    for (const auto& bundle : AS::Manifest::Latest()->bundles)
        if (!Engine::BundleCache::Device().IsCached(bundle->name, bundle->Hash128()))
            round.error = "bundle " + bundle->name + " is not in the cache";
    return round;
}

// The reference: every bundle object fetched once by libcurl's multi interface,
// signed as the host signs, at most `parallel` at a time, each into a file.
Round ReferenceFetch(const Content& content, int parallel)
{
    Device device("reference");
    fs::path folder = device.folder / "fetched";
    fs::create_directories(folder);
    struct Transfer
    {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::FILE* file = nullptr;
    };
    const auto& keys = AS::ObjectStorageKeys::Current();

    Round round;
    const double cpu = ThreadCpu();
    const double start = Now();
    CURLM* multi = curl_multi_init();
    size_t next = 0;
    int active = 0;
    auto add = [&]
    {
        const std::string& key = content.bundleKeys[next];
        auto request = AS::AWSHelper::S3Signer(Engine::HttpRequest::Get(content.Root() + "/" + key), keys.accessKey,
                                               keys.secretKey, RavikTest::MotoServer::Region);
        auto* t = new Transfer;
        for (const auto& header : request->RequestHeaders())
            t->headers = curl_slist_append(t->headers, (header.name + ": " + header.value).c_str());
        t->file = std::fopen((folder / std::to_string(next)).c_str(), "wb");
        t->easy = curl_easy_init();
        curl_easy_setopt(t->easy, CURLOPT_URL, request->Url().c_str());
        curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t->file);
        curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t);
        curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
        curl_multi_add_handle(multi, t->easy);
        ++next;
        ++active;
    };
    while (active < parallel && next < content.bundleKeys.size())
        add();
    while (active > 0)
    {
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            if (message->data.result != CURLE_OK || status != 200)
                round.error = "the reference fetch failed: HTTP " + std::to_string(status);
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            curl_slist_free_all(t->headers);
            std::fclose(t->file);
            delete t;
            --active;
            if (next < content.bundleKeys.size()) add();
        }
        if (active > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_cleanup(multi);
    round.wall = Now() - start;
    round.mainCpu = ThreadCpu() - cpu;
    return round;
}

void BundleSync(benchmark::State& state)
{
    Content& content = SharedContent();
    if (!content.error.empty())
    {
        state.SkipWithError(content.error.c_str());
        return;
    }
    Kelvo::ServiceHooks::Install();
    Kelvo::AssetSystem::RegisterHostStartupHooks();
    const int parallel = AS::Settings().concurrentDownloads;
    const double megabytes = static_cast<double>(content.bundleBytes) / 1e6;

    double hostWall = 0, hostCpu = 0, referenceWall = 0, referenceCpu = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        Round host, reference;
        if (rounds % 2 == 0)
        {
            host = HostSync(content);
            reference = ReferenceFetch(content, parallel);
        }
        else
        {
            reference = ReferenceFetch(content, parallel);
            host = HostSync(content);
        }
        for (const auto& error : {host.error, reference.error})
            if (!error.empty())
            {
                state.SkipWithError(error.c_str());
                return;
            }
        state.SetIterationTime(host.wall);
        std::fprintf(stderr, "round %d: host %.1f MB/s, reference %.1f MB/s, ratio %.2f, main thread %.1f %% (reference %.1f %%)\n",
                     rounds + 1, megabytes / host.wall, megabytes / reference.wall, reference.wall / host.wall,
                     100.0 * host.mainCpu / host.wall, 100.0 * reference.mainCpu / reference.wall);
        hostWall += host.wall;
        hostCpu += host.mainCpu;
        referenceWall += reference.wall;
        referenceCpu += reference.mainCpu;
        ++rounds;
    }
    if (rounds == 0) return;
    state.counters["host_MB/s"] = megabytes * rounds / hostWall;
    state.counters["reference_MB/s"] = megabytes * rounds / referenceWall;
    state.counters["ratio"] = referenceWall / hostWall;
    state.counters["main_share"] = hostCpu / hostWall;
    state.counters["reference_share"] = referenceCpu / referenceWall;
    state.SetBytesProcessed(static_cast<int64_t>(content.bundleBytes) * rounds);
}

BENCHMARK(BundleSync)->Name("BundleSync")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
