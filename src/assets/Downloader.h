#pragma once
// The download queue: fetches bundle versions from the content server into the
// device's bundle cache, at most Settings::ConcurrentDownloads() transfers at a
// time (the rest wait in request order and start one as a transfer brings its
// bytes or a download without one completes), joins requests for
// the same bundle version, and records each downloaded bundle in the current
// manifest (Manifest::SyncBundle).
//
// One download: a version already in the cache is taken from there, otherwise
// it is transferred into memory through the web request runner (signed when
// the content comes from the server). The bundle is then checked against the
// SHA-256 the manifest lists (when it lists one) and opened with its CRC on a
// worker thread, which reads and hashes it once; the network thread, which
// drives every transfer, only gathers the bytes. A checked transfer is written
// and moved into the cache on the worker too, and the result comes back
// through the main-thread dispatcher. A failed check or open removes that
// cached version and the download is attempted again, 4 attempts in all. A
// transfer that fails while the runner's error hook is installed is the hook's
// affair (start-up retries it); without a hook it counts as a failed attempt.
//
// Completion: the subscribers get the opened bundle when the download was
// asked to load it, otherwise null. A download whose attempts are all used up
// logs an error, leaves the queue (its slot goes to the next waiting download)
// and completes its subscribers with null and Failed() set. Completions come
// from the frame loop, never inside Download. Main thread.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/ILoad.h"
#include "assets/net/UWRTracker.h"
#include "platform/content/BundleFile.h"
#include "platform/content/ContentHash.h"
#include "platform/net/HttpRequest.h"

namespace Kelvo::AssetSystem::Assets
{

class Downloader
{
  public:
    static constexpr const char* RetriesConsumedError =
        "Error: Bundle download retries consumed! BundleName[{0}].Version[{1}].load[{2}]";
    static constexpr const char* DigestMismatchError =
        "Downloader: bundle[{0}] version[{1}] does not match the SHA-256 of its manifest; the cached copy is "
        "removed.";
    static constexpr const char* StoreFailedError =
        "Downloader: bundle[{0}] version[{1}] could not be stored in the cache.";
    static constexpr const char* TransferFailedError =
        "Downloader: bundle[{0}] version[{1}] transfer failed: {2}";
    static constexpr const char* IncomingFolder = ".incoming";
    // Attempts after the first.
    static constexpr int Retries = 3;

    class DownloadProgress : public ILoad, public std::enable_shared_from_this<DownloadProgress>
    {
      public:
        DownloadProgress(std::string bundleName, int64_t version, Engine::Hash128 hash, uint32_t crc,
                         bool load, std::optional<std::string> sha256);

        std::string Name() const override { return bundleName; }
        // The transfer's progress (0 without one); 1 once the download has ended.
        float Progress() const override;
        Engine::ListenerId AddOnCompleted(Completion listener) override
        {
            return callback.Add(std::move(listener));
        }
        bool RemoveOnCompleted(Engine::ListenerId id) override { return callback.Remove(id); }

        // Whether the download has ended, and whether it ended without the bundle
        // after its attempts were used up.
        bool IsCompleted() const { return completed; }
        bool Failed() const { return failed; }

        const std::string bundleName;
        const int64_t version;
        const Engine::Hash128 hash;
        const uint32_t crc;
        // Deliver the opened bundle; otherwise it is closed again and null is
        // delivered. Set once any joined request asks for the bundle.
        bool load;
        // The completion subscribers.
        Engine::Event<std::shared_ptr<Engine::BundleFile>> callback;
        // The runner's tracker of the current transfer; null before the first.
        std::shared_ptr<Networking::UWRTracker> tracker;
        // Lower-case hex SHA-256 the downloaded file must have, when known.
        const std::optional<std::string> sha256;

      private:
        friend class Downloader;
        using QueueCompletion = std::function<void(const std::shared_ptr<DownloadProgress>&, bool ok)>;

        void Download(QueueCompletion queueCompletion);
        void Attempt();
        // A transfer's finished request, and where its body goes before it
        // moves into the cache.
        struct Downloaded
        {
            std::shared_ptr<Engine::HttpRequest> request;
            std::filesystem::path incoming;
        };
        // What the worker found: the open, and whether a download that opened
        // was written and moved into the cache.
        struct Checked
        {
            Engine::BundleFile::OpenResult open;
            bool stored = true;
        };
        // Checks and opens the cached version, or `downloaded` before storing it.
        void Open(std::optional<Downloaded> downloaded = std::nullopt);
        void Opened(Checked checked);
        void AttemptFailed(std::shared_ptr<Engine::BundleFile> bundle);
        void Finish(std::shared_ptr<Engine::BundleFile> bundle, bool ok);

        QueueCompletion queueCompletion;
        std::string address;
        int retriesLeft = Retries;
        bool completed = false;
        bool failed = false;
    };

    // Queues a download of one bundle version, or joins the one already queued
    // for the same name and version (adding `callback` to it, and asking it to
    // load when `load` is set). Without `sha256`, the latest manifest's entry of
    // that name and version supplies it when it has one.
    static std::shared_ptr<DownloadProgress> Download(std::string_view ab_name, int64_t version,
                                                      const Engine::Hash128& hash, uint32_t crc, bool load,
                                                      ILoad::Completion callback,
                                                      std::optional<std::string> sha256 = std::nullopt);

    // Downloads requested and not completed / waiting / transferring.
    static size_t AllCount();
    static size_t PendingCount();
    static size_t RunningCount();

  private:
    static void Completed(const std::shared_ptr<DownloadProgress>& entry, bool ok);
    // A transfer that brought its bytes leaves its place to the next waiting
    // download while it is checked; a retry after a failed check waits for a
    // place again, first in line.
    static void TransferEnded(const std::shared_ptr<DownloadProgress>& entry);
    static void Retry(const std::shared_ptr<DownloadProgress>& entry);
    static void StartNext();

    struct Lists
    {
        std::vector<std::shared_ptr<DownloadProgress>> downloadsAll;
        std::deque<std::shared_ptr<DownloadProgress>> downloadsPending;
        std::vector<std::shared_ptr<DownloadProgress>> downloadsProgress;
    };
    static Lists& State();
};

} // namespace Kelvo::AssetSystem::Assets
