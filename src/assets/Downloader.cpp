#include "assets/Downloader.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "assets/Log.h"
#include "assets/ManagerBehaviour.h"
#include "assets/Manifest.h"
#include "assets/Settings.h"
#include "assets/Utils.h"
#include "assets/net/WebHelper.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "platform/Log.h"
#include "platform/WorkerPool.h"
#include "platform/content/BundleCache.h"
#include "platform/content/BundleFile.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpRequest.h"

namespace Kelvo::AssetSystem::Assets
{

namespace
{

constexpr const char* UnsafeBundleText = "not a bundle the cache can hold";

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Runs on the next frame when there is a frame loop; at once otherwise, so a
// download never waits for a frame that will not come.
void Later(std::function<void()> work)
{
    if (ManagerBehaviour::instance())
        ManagerBehaviour::CallOnNextUpdate(std::move(work));
    else
        work();
}

// Writes a downloaded bundle whole; a partial file is removed.
bool WriteWhole(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
    {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    return ok;
}

// The main-thread dispatcher that worker results come back through. A frame
// loop started without the start-up hooks (tools, tests) gets one here; there
// is none without a frame loop.
bool DispatcherReady()
{
    if (MainThreadDispatcher::Instance()) return true;
    if (!Engine::Runtime::Current()) return false;
    MainThreadDispatcher::Initialize();
    return MainThreadDispatcher::Instance() != nullptr;
}

} // namespace

// --- one download ---------------------------------------------------------------

Downloader::DownloadProgress::DownloadProgress(std::string bundleName, int64_t version, Engine::Hash128 hash,
                                               uint32_t crc, bool load, std::optional<std::string> sha256)
    : bundleName(std::move(bundleName)), version(version), hash(hash), crc(crc), load(load),
      sha256(sha256 ? std::optional<std::string>(Lower(*sha256)) : std::nullopt)
{
}

float Downloader::DownloadProgress::Progress() const
{
    if (completed) return 1.0f;
    return tracker ? tracker->Progress() : 0.0f;
}

void Downloader::DownloadProgress::Download(QueueCompletion completion)
{
    queueCompletion = std::move(completion);
    BundlesSource source = Settings::BundlesSource();
    address = Utils::LocalReadAddress(source, Utils::RemoteBundlePath(source, bundleName, version));
    Attempt();
}

void Downloader::DownloadProgress::Attempt()
{
    auto self = shared_from_this();
    auto& cache = Engine::BundleCache::Device();
    // The name and hash come from a manifest: the cache refuses (and logs) any
    // that would reach outside its folder, and then there is nothing to fetch.
    if (!cache.DataPath(bundleName, hash))
    {
        Log::Error(TransferFailedError, bundleName, version, UnsafeBundleText);
        Later([self] { self->Finish(nullptr, false); });
        return;
    }
    if (cache.IsCached(bundleName, hash))
    {
        Open();
        return;
    }
    std::filesystem::path incoming = cache.WritePath() / IncomingFolder /
                                     (bundleName + "." + std::to_string(version) + "." + hash.ToText());
    std::error_code ec;
    std::filesystem::create_directories(incoming.parent_path(), ec);
    // The body comes into memory: writing it to the cache is the worker's, with
    // the check, so the main thread only hands the transfer over and back.
    auto item = std::make_shared<Networking::UWRItem>(
        [address = address](Networking::UWRItem::RequestContinuation deliver)
        { Utils::PrepareRequestAsync(Engine::HttpRequest::Get(address), std::move(deliver)); });
    tracker = Networking::WebHelper::UWR(
        item,
        [self, incoming](const std::shared_ptr<Networking::UWRItem>& done)
        {
            if (done->Error())
            {
                Log::Error(TransferFailedError, self->bundleName, self->version, done->Error()->message);
                self->AttemptFailed(nullptr);
                return;
            }
            // The bytes are in: the transfer's place goes to the next waiting
            // download while this one is checked.
            Downloader::TransferEnded(self);
            self->Open(Downloaded{done->UWR(), incoming});
        });
}

void Downloader::DownloadProgress::Open(std::optional<Downloaded> downloaded)
{
    auto self = shared_from_this();
    std::string path = Utils::GetBundleCachePath(bundleName, hash);
    // A checksum of 0 means the manifest gives none.
    std::optional<uint32_t> expected = crc != 0 ? std::optional<uint32_t>(crc) : std::nullopt;
    // Writing or reading, hashing and unpacking a bundle take longer than a
    // frame and would hold up the frame loop: a worker does each once and hands
    // the result back through the dispatcher. The body is only read, in place;
    // nothing touches the finished request meanwhile.
    // A download nobody loads is checked whole without keeping its entries.
    auto check = [path, expected, sha256 = sha256, downloaded, name = bundleName, hash = hash, keep = load]
    {
        Checked checked;
        if (!downloaded)
        {
            checked.open = Engine::BundleFile::TryOpen(path, expected, sha256);
            return checked;
        }
        const auto& body = downloaded->request->ResponseBody();
        checked.open = Engine::BundleFile::TryOpenFromMemory(body, expected, path, sha256, keep);
        if (!checked.open.bundle) return checked;
        // Moved into the cache here too: its folders and the move are file-system
        // calls the frame loop need not wait for.
        checked.stored = WriteWhole(downloaded->incoming, body) &&
                         Engine::BundleCache::Device().StoreFile(name, hash, downloaded->incoming).ok;
        if (!checked.stored)
        {
            std::error_code ec;
            std::filesystem::remove(downloaded->incoming, ec);
        }
        return checked;
    };
    auto opened = [self](Checked checked) { self->Opened(std::move(checked)); };
    if (!DispatcherReady() || !Engine::WorkerPool::Shared().SubmitThen(check, opened))
        opened(check()); // no frame loop, or the pool is shutting down
}

void Downloader::DownloadProgress::Opened(Checked checked)
{
    auto& cache = Engine::BundleCache::Device();
    auto& bundle = checked.open.bundle;
    if (bundle && checked.stored)
    {
        // A caller that loads joined while it was checked: the stored copy is
        // opened for it.
        if (load && !bundle->IsLoaded())
        {
            Open();
            return;
        }
        Finish(std::move(bundle), true);
        return;
    }
    if (!checked.stored)
    {
        bundle->Unload();
        Log::Error(StoreFailedError, bundleName, version);
    }
    else if (checked.open.digestMismatch)
        Log::Error(DigestMismatchError, bundleName, version);
    else
        Engine::Log::Error(checked.open.error);
    cache.ClearVersion(bundleName, hash);
    AttemptFailed(nullptr);
}

void Downloader::DownloadProgress::AttemptFailed(std::shared_ptr<Engine::BundleFile> bundle)
{
    if (--retriesLeft >= 0)
    {
        Downloader::Retry(shared_from_this());
        return;
    }
    if (bundle) bundle->Unload();
    Log::Error(RetriesConsumedError, bundleName, version, TrueFalse(load));
    Finish(nullptr, false);
}

void Downloader::DownloadProgress::Finish(std::shared_ptr<Engine::BundleFile> bundle, bool ok)
{
    if (completed) return;
    completed = true;
    failed = !ok;
    auto self = shared_from_this();
    if (queueCompletion) queueCompletion(self, ok);
    if (bundle && !load)
    {
        bundle->Unload();
        bundle.reset();
    }
    callback.Raise(std::move(bundle));
}

// --- the queue ------------------------------------------------------------------

Downloader::Lists& Downloader::State()
{
    static Lists lists;
    return lists;
}

size_t Downloader::AllCount()
{
    return State().downloadsAll.size();
}
size_t Downloader::PendingCount()
{
    return State().downloadsPending.size();
}
size_t Downloader::RunningCount()
{
    return State().downloadsProgress.size();
}

std::shared_ptr<Downloader::DownloadProgress> Downloader::Download(std::string_view ab_name, int64_t version,
                                                                   const Engine::Hash128& hash, uint32_t crc,
                                                                   bool load, ILoad::Completion callback,
                                                                   std::optional<std::string> sha256)
{
    auto& s = State();
    for (const auto& entry : s.downloadsAll)
        if (entry->bundleName == ab_name && entry->version == version)
        {
            entry->callback.Add(std::move(callback));
            // A caller that needs the bundle gets it even when it joins a
            // download started without loading.
            entry->load = entry->load || load;
            return entry;
        }
    if (!sha256)
        if (auto listed = Manifest::Latest()->FindByName(ab_name); listed && listed->version == version)
            sha256 = listed->sha256;
    auto entry =
        std::make_shared<DownloadProgress>(std::string(ab_name), version, hash, crc, load, std::move(sha256));
    entry->callback.Add(std::move(callback));
    s.downloadsAll.push_back(entry);
    if (static_cast<int64_t>(s.downloadsProgress.size()) < Settings::ConcurrentDownloads())
    {
        s.downloadsProgress.push_back(entry);
        entry->Download(Completed);
    }
    else
    {
        s.downloadsPending.push_back(entry);
    }
    return entry;
}

void Downloader::Completed(const std::shared_ptr<DownloadProgress>& entry, bool ok)
{
    if (ok) Manifest::SyncBundle(entry->bundleName);
    auto& s = State();
    std::erase(s.downloadsAll, entry);
    // A download whose transfer ended gave its place up then.
    if (std::erase(s.downloadsProgress, entry) > 0) StartNext();
}

void Downloader::TransferEnded(const std::shared_ptr<DownloadProgress>& entry)
{
    if (std::erase(State().downloadsProgress, entry) > 0) StartNext();
}

void Downloader::Retry(const std::shared_ptr<DownloadProgress>& entry)
{
    auto& s = State();
    if (std::ranges::find(s.downloadsProgress, entry) != s.downloadsProgress.end())
    {
        entry->Attempt();
        return;
    }
    // Its transfer's place was given up: it transfers again when a place is
    // free, ahead of the downloads requested after it.
    if (static_cast<int64_t>(s.downloadsProgress.size()) < Settings::ConcurrentDownloads())
    {
        s.downloadsProgress.push_back(entry);
        entry->Attempt();
    }
    else
    {
        s.downloadsPending.push_front(entry);
    }
}

void Downloader::StartNext()
{
    auto& s = State();
    if (s.downloadsPending.empty()) return;
    auto next = s.downloadsPending.front();
    s.downloadsPending.pop_front();
    s.downloadsProgress.push_back(next);
    if (next->queueCompletion)
        next->Attempt(); // a retry
    else
        next->Download(Completed);
}

} // namespace Kelvo::AssetSystem::Assets
