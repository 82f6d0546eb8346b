// A new player's first start: the host's content synchronisation of 100 bundles
// of 1 MB random content from object storage (the cloud emulator moto_server on
// loopback, signature checking on), next to a plain parallel fetch of the same
// signed objects through libcurl's multi interface (the reference), both at
// the host's concurrentDownloads. Each round runs both, the order
// alternating.
//
// Both sides read the same objects in the same order (the latest version file,
// then that version's manifest, then the bundles it lists, taken from it), keep
// the manifest, and write each bundle into a file beside the cache, renamed
// into the cache's layout, nothing synced to the disk. The host also checks
// each bundle (digest, checksum, archive); the reference checks nothing.
//
// Reported: MB/s (10^6 bytes of bundle files per second) of each, their ratio
// (host / reference, the goal being at least 1), the share of the sync's wall
// time the host's main thread spent on the CPU (the goal being at most 0.1)
// and the same share of the reference's one thread, which does nothing but the
// transfers and their files, the CPU time of all of each side's threads, and
// the share of each side's wall time the emulator's process spent on the CPU
// (near 100 %: its one Python thread, not the client, sets the pace; a side
// that leaves it waiting, or takes the CPU it would run on, shows less).
// Each round is printed, then the median of the rounds, which the counters give
// too (a round on a busy shared disk says little alone). The time Google
// Benchmark shows is the host's sync.
//
//   build/bench/assets/bench_bundle_sync [--rounds=N] [--pin]
//
// --rounds sets the number of rounds (10 by default; more give a steadier
// median on a busy machine). --pin keeps the emulator on the first two CPUs
// this program may use and both sides on the next four, so neither competes
// with the emulator for a core.
//
// Needs moto_server on PATH (pip package moto[server]); skipped without it.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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

double Cpu(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ThreadCpu()
{
    return Cpu(CLOCK_THREAD_CPUTIME_ID);
}

// Every thread of this program: the host's network thread and workers count.
double ProcessCpu()
{
    return Cpu(CLOCK_PROCESS_CPUTIME_ID);
}

// The CPU time the emulator's process (all its threads) has used, in seconds, at
// the clock's tick; 0 when it cannot be read.
double EmulatorCpu(pid_t pid)
{
    std::FILE* in = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!in) return 0;
    char line[1024] = {};
    const size_t got = std::fread(line, 1, sizeof line - 1, in);
    std::fclose(in);
    // The fields after the command's closing parenthesis, from the state on:
    // user and system time are the 12th and 13th of them.
    const char* rest = std::strrchr(line, ')');
    unsigned long long user = 0, system = 0;
    if (!got || !rest ||
        std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return 0;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Writes `text` to `file` through a file beside it, so the file is whole or absent.
bool WriteWhole(const fs::path& file, const std::string& text)
{
    const fs::path part = file.string() + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(part, file, ec);
    if (!ok || ec) fs::remove(part, ec);
    return ok && !ec;
}

// The emulator with one version of content in it, uploaded once per program.
struct Content
{
    RavikTest::MotoServer moto;
    std::string error;
    std::string versionKey;              // the latest version file
    std::string manifestKey;             // that version's manifest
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
            bundleBytes += bytes->size();
        }
        versionKey = AS::Utils::RemotePlatformFolderPath(AS::BundlesSource::Server, true) + "/" +
                     AS::Utils::LatestVersionFile;
        manifestKey = AS::Utils::RemoteManifestVersionPath(AS::BundlesSource::Server, ContentVersion, true);
        if (!moto.PutObject(Bucket, manifestKey, manifest->ToString()) ||
            !moto.PutObject(Bucket, versionKey, std::to_string(ContentVersion)))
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
    double processCpu = 0;
    double emulatorCpu = 0;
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
    Round round;
    if (!runtime.Start(Ravik::Host::HostSceneName))
    {
        round.error = "the engine did not start";
        return round;
    }

    const double cpu = ThreadCpu();
    const double allCpu = ProcessCpu();
    const double emulatorCpu = EmulatorCpu(content.moto.Pid());
    const double start = Now();
    Ravik::Host::ContentSync sync(options, runtime, [](std::string_view) {}, false);
    while (!sync.Completed())
    {
        runtime.Step(options.frameTime);
        Ravik::Host::WaitForNextFrame(options.frameTime);
    }
    round.wall = Now() - start;
    round.mainCpu = ThreadCpu() - cpu;
    round.processCpu = ProcessCpu() - allCpu;
    round.emulatorCpu = EmulatorCpu(content.moto.Pid()) - emulatorCpu;

    auto result = sync.Result();
    if (!result.manifestObtained || result.timedOut || !result.failedBundles.empty())
        round.error = "the host's synchronisation did not get every bundle";
    for (const auto& bundle : AS::Manifest::Latest()->bundles)
        if (!Engine::BundleCache::Device().IsCached(bundle->name, bundle->Hash128()))
            round.error = "bundle " + bundle->name + " is not in the cache";
    return round;
}

// The reference: what a plain client of the same content does, through
// libcurl's multi interface: the latest version file and then its manifest, one
// after the other, then every bundle object once, at most `parallel` at a time,
// each written as it arrives into a file beside the cache and renamed into the
// cache's layout when it is whole; signed as the host signs.
Round ReferenceFetch(const Content& content, int parallel)
{
    Device device("reference");
    const fs::path cache = device.folder / "fetched";
    const fs::path incoming = cache / ".incoming";
    fs::create_directories(incoming);
    struct Transfer
    {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::FILE* file = nullptr; // null: the body is kept in `body`
        std::string body;
        size_t index = 0;
    };
    const auto& keys = AS::ObjectStorageKeys::Current();
    auto toMemory = +[](char* data, size_t size, size_t count, void* user)
    {
        static_cast<Transfer*>(user)->body.append(data, size * count);
        return size * count;
    };

    Round round;
    const double cpu = ThreadCpu();
    const double allCpu = ProcessCpu();
    const double emulatorCpu = EmulatorCpu(content.moto.Pid());
    const double start = Now();
    CURLM* multi = curl_multi_init();
    int active = 0;
    auto add = [&](const std::string& key, size_t index, bool toFile)
    {
        auto request = AS::AWSHelper::S3Signer(Engine::HttpRequest::Get(content.Root() + "/" + key), keys.accessKey,
                                               keys.secretKey, RavikTest::MotoServer::Region);
        auto* t = new Transfer;
        t->index = index;
        for (const auto& header : request->RequestHeaders())
            t->headers = curl_slist_append(t->headers, (header.name + ": " + header.value).c_str());
        t->easy = curl_easy_init();
        curl_easy_setopt(t->easy, CURLOPT_URL, request->Url().c_str());
        curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
        if (toFile)
        {
            t->file = std::fopen((incoming / std::to_string(index)).c_str(), "wb");
            curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t->file);
        }
        else
        {
            curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, toMemory);
            curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t);
        }
        curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t);
        curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
        curl_multi_add_handle(multi, t->easy);
        ++active;
    };
    // Runs until every transfer added has ended, `ended` adding the next ones.
    auto run = [&](const std::function<void(Transfer&)>& ended)
    {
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
                if (t->file && std::fclose(t->file) != 0) round.error = "the reference could not write a bundle";
                --active;
                ended(*t);
                delete t;
            }
            if (active > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    };

    add(content.versionKey, 0, false);
    run([&](Transfer& t)
        { if (t.body != std::to_string(ContentVersion)) round.error = "the reference read another version"; });
    // What to fetch, and where each object goes, the manifest says, as it
    // says it to the host; it is kept beside the cache, whole or not at all.
    std::vector<std::string> objects;
    std::vector<fs::path> targets;
    add(content.manifestKey, 0, false);
    run(
        [&](Transfer& t)
        {
            auto manifest = AS::Manifest::FromText(t.body, content.manifestKey);
            if (!manifest || manifest->bundles.empty() || !WriteWhole(cache / "manifest.json", t.body))
            {
                round.error = "the reference read or kept no manifest";
                return;
            }
            for (const auto& bundle : manifest->bundles)
            {
                objects.push_back(
                    AS::Utils::RemoteBundlePath(AS::BundlesSource::Server, bundle->name, bundle->version, true));
                targets.push_back(cache / bundle->name / bundle->Hash128().ToText() / "__data");
            }
        });
    size_t next = 0;
    while (active < parallel && next < objects.size())
        add(objects[next], next, true), ++next;
    run(
        [&](Transfer& t)
        {
            const fs::path& target = targets[t.index];
            std::error_code ec;
            fs::create_directories(target.parent_path(), ec);
            fs::rename(incoming / std::to_string(t.index), target, ec);
            if (ec) round.error = "the reference could not move a bundle into place";
            if (next < objects.size()) add(objects[next], next, true), ++next;
        });
    curl_multi_cleanup(multi);
    round.wall = Now() - start;
    round.mainCpu = ThreadCpu() - cpu;
    round.processCpu = ProcessCpu() - allCpu;
    round.emulatorCpu = EmulatorCpu(content.moto.Pid()) - emulatorCpu;
    return round;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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

    std::vector<double> hostRates, referenceRates, ratios, shares, referenceShares, hostCpu, referenceCpu,
        emulatorShares, referenceEmulatorShares;
    for (auto _ : state)
    {
        const size_t rounds = ratios.size();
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
        hostRates.push_back(megabytes / host.wall);
        referenceRates.push_back(megabytes / reference.wall);
        ratios.push_back(reference.wall / host.wall);
        shares.push_back(host.mainCpu / host.wall);
        referenceShares.push_back(reference.mainCpu / reference.wall);
        hostCpu.push_back(host.processCpu);
        referenceCpu.push_back(reference.processCpu);
        emulatorShares.push_back(host.emulatorCpu / host.wall);
        referenceEmulatorShares.push_back(reference.emulatorCpu / reference.wall);
        std::fprintf(stderr,
                     "round %zu: host %.1f MB/s, reference %.1f MB/s, ratio %.2f, main thread %.1f %% (reference "
                     "%.1f %%), CPU %.3f s (reference %.3f s), emulator %.0f %% (reference %.0f %%)\n",
                     rounds + 1, hostRates.back(), referenceRates.back(), ratios.back(), 100.0 * shares.back(),
                     100.0 * referenceShares.back(), hostCpu.back(), referenceCpu.back(),
                     100.0 * emulatorShares.back(), 100.0 * referenceEmulatorShares.back());
    }
    if (ratios.empty()) return;
    std::fprintf(stderr,
                 "median of %zu rounds: host %.1f MB/s, reference %.1f MB/s, ratio %.2f, main thread %.1f %% "
                 "(reference %.1f %%), CPU %.3f s (reference %.3f s), emulator %.0f %% (reference %.0f %%)\n",
                 ratios.size(), Median(hostRates), Median(referenceRates), Median(ratios), 100.0 * Median(shares),
                 100.0 * Median(referenceShares), Median(hostCpu), Median(referenceCpu),
                 100.0 * Median(emulatorShares), 100.0 * Median(referenceEmulatorShares));
    state.counters["host_MB/s"] = Median(hostRates);
    state.counters["reference_MB/s"] = Median(referenceRates);
    state.counters["ratio"] = Median(ratios);
    state.counters["main_share"] = Median(shares);
    state.counters["reference_share"] = Median(referenceShares);
    state.counters["host_cpu_s"] = Median(hostCpu);
    state.counters["reference_cpu_s"] = Median(referenceCpu);
    state.counters["emulator_share"] = Median(emulatorShares);
    state.counters["reference_emulator_share"] = Median(referenceEmulatorShares);
    state.SetBytesProcessed(static_cast<int64_t>(content.bundleBytes * ratios.size()));
}

// The CPUs this program may use, split: the first `first` of them, and the
// `second` after those.
std::pair<cpu_set_t, cpu_set_t> SplitCpus(int first, int second)
{
    cpu_set_t allowed, a, b;
    CPU_ZERO(&allowed);
    CPU_ZERO(&a);
    CPU_ZERO(&b);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < first + second; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, taken++ < first ? &a : &b);
    return {a, b};
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 10;
    bool pin = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--rounds="))
            rounds = std::max(1, std::atoi(argv[i] + std::strlen("--rounds=")));
        else if (arg == "--pin")
            pin = true;
        else
            rest.push_back(argv[i]);
    }
    if (pin)
    {
        // Set before the emulator starts and before any thread of ours, which
        // all take the affinity of the thread that made them.
        auto [emulator, bench] = SplitCpus(2, 4);
        sched_setaffinity(0, sizeof emulator, &emulator);
        SharedContent();
        sched_setaffinity(0, sizeof bench, &bench);
    }
    benchmark::RegisterBenchmark("BundleSync", BundleSync)
        ->UseManualTime()
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
