/*
 * Starts one synchronisation against a packaged folder or a content server and prints how it goes.
 * The constructor settles the settings, creates a scene object with the sync and its presenter,
 * wires their callbacks to a ProgressPrinter and then runs the sync, at once or after asking the
 * server for its version. Owner and callbacks share one State, which the callbacks hold weakly, so
 * an answer arriving after the ContentSync is gone does nothing. The completion callback copies
 * the outcome into that State, where Completed and Result read it.
 */
#include "ContentSync.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "assets/AssetsSync.h"
#include "assets/Log.h"
#include "assets/Manifest.h"
#include "assets/Settings.h"
#include "assets/StartupAllSync.h"
#include "assets/Utils.h"
#include "assets/net/ObjectStorageKeys.h"
#include "assets/net/ServerProviderAWSV2.h"
#include "assets/net/ServerProviderLocal.h"
#include "assets/net/WebHelper.h"
#include "foundation/json/JSONException.h"
#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/AppStorage.h"

namespace Ravik::Host
{

namespace
{

namespace AS = Kelvo::AssetSystem;

constexpr const char* SyncObjectName = "StartupAllSync";
constexpr const char* SettingsFile = "Resources/AssetSystemSettings.json";
constexpr const char* NoContentWarning = "ravik: no packaged content at {0}; content is not synchronised";
constexpr const char* BadSettingsError =
    "ravik: {0} is not readable asset-system settings ({1}); the defaults are used";
constexpr const char* NoServerVersionError = "ravik: the content server's latest version is unknown ({0})";

std::optional<std::string> ReadFile(const std::filesystem::path& file)
{
    auto bytes = Engine::ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// The settings shipped with the content, with the command line's server on top.
std::shared_ptr<AS::Settings> ContentSettings(const HostOptions& options, bool packaged)
{
    std::shared_ptr<AS::Settings> settings;
    if (packaged)
    {
        auto file = std::filesystem::path(options.contentDir) / SettingsFile;
        // When ReadFile gives nothing, the defaults are used without a message; only text that
        // FromJSON rejects is logged first.
        if (auto text = ReadFile(file))
        {
            try
            {
                settings = AS::Settings::FromJSON(*text);
            }
            catch (const std::exception& e)
            {
                Engine::Log::Error(Engine::Format(BadSettingsError, file.string(), e.what()));
            }
        }
    }
    if (!settings) settings = std::make_shared<AS::Settings>();
    // Applies to shipped and default settings alike: the server replaces their mode and provider,
    // and a region chooses the AWS provider over the local one.
    if (!options.contentServer.empty())
    {
        settings->bundleModeRuntime = AS::BundlesMode::Server;
        if (options.contentRegion.empty())
            settings->serverProvider = std::make_shared<AS::ServerProviderLocal>(options.contentServer);
        else
            settings->serverProvider = std::make_shared<AS::ServerProviderAWSV2>(
                options.contentServer, false, "", "", "", options.contentRegion);
    }
    return settings;
}

} // namespace

// --- progress -------------------------------------------------------------------

ProgressPrinter::ProgressPrinter(std::function<void(std::string_view)> write, bool terminal, bool tenths)
    : write(std::move(write)), terminal(terminal), tenths(tenths)
{
}

std::string ProgressPrinter::Bar(float value)
{
    // A value that is not finite shows as an empty bar. Both figures round down, so 0.5 gives 15
    // of 30 cells and 50%, while 0.999 gives 29 cells and 99% and does not look finished yet.
    float clamped = std::isfinite(value) ? std::min(1.0f, std::max(0.0f, value)) : 0.0f;
    int filled = static_cast<int>(std::floor(clamped * BarWidth));
    int percent = static_cast<int>(std::floor(clamped * 100));
    std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(BarWidth - filled), '.') + "] ";
    std::string number = std::to_string(percent);
    // Padding the number to three places keeps the bar's width the same from 0% to 100%, so the
    // stage text does not shift on a redraw.
    return bar + std::string(3 - std::min<size_t>(3, number.size()), ' ') + number + "%";
}

void ProgressPrinter::Stage(const std::string& text)
{
    // Repeats are dropped, so a caller may report the same stage every frame and still get one
    // line for it.
    if (finished || text.empty() || text == stage) return;
    stage = text;
    if (terminal)
    {
        Redraw();
        return;
    }
    write("ravik: " + text + "\n");
}

void ProgressPrinter::Progress(float value)
{
    // progress starts at 0, so a first report of 0 prints nothing.
    if (finished || value == progress) return;
    progress = value;
    if (terminal)
    {
        Redraw();
        return;
    }
    int tenth = static_cast<int>(std::floor(std::min(1.0f, std::max(0.0f, value)) * 10));
    // Prints only on reaching a new tenth: 0.31 and 0.37 both give 3, so the second is silent, and
    // so is a fall back to 0.2. Without tenths everything below 10 is skipped, which leaves the
    // one full bar.
    if (tenth <= lastTenth || (!tenths && tenth < 10)) return;
    lastTenth = tenth;
    write("ravik: content " + Bar(value) + "\n");
}

void ProgressPrinter::Redraw()
{
    // Clear to the end of the line: a shorter stage text leaves nothing behind.
    write("\r" + Bar(progress) + " " + stage + "\x1b[K");
    lineOpen = true;
}

void ProgressPrinter::Finish()
{
    // Only a bar left open on a terminal needs its line ended; a second call writes nothing, as
    // lineOpen is then false.
    if (terminal && lineOpen) write("\n");
    lineOpen = false;
    finished = true;
}

// --- the run --------------------------------------------------------------------

struct ContentSync::State
{
    explicit State(ProgressPrinter printer) : printer(std::move(printer)) {}

    ProgressPrinter printer;
    // Read through Get with a null check at each use, since the component belongs to the scene
    // object and not to this State.
    Engine::Handle<AS::StartupAllSync> sync;
    bool started = false;
    bool completed = false;
    bool manifestObtained = false;
    bool timedOut = false;
    std::vector<std::string> failed;
};

ContentSync::ContentSync(const HostOptions& options, Engine::Runtime& runtime,
                         std::function<void(std::string_view)> write, bool terminal)
    : state(std::make_shared<State>(ProgressPrinter(std::move(write), terminal, !options.playChapter)))
{
    bool packaged = false;
    if (!options.contentDir.empty())
    {
        std::error_code ec;
        // The folder is handed to AppStorage only once it is known to be a directory. A folder
        // that fails ends the constructor only when no server was given; otherwise the run goes on
        // with default settings and that server.
        packaged = std::filesystem::is_directory(options.contentDir, ec) &&
                   Engine::AppStorage::SetPackagedDataFolder(options.contentDir);
        if (!packaged && options.contentServer.empty())
        {
            Engine::Log::Warning(Engine::Format(NoContentWarning, options.contentDir));
            return;
        }
    }
    else if (options.contentServer.empty())
        return;
    AS::Settings::Set(ContentSettings(options, packaged));
    if (!options.contentKeyFile.empty()) AS::ObjectStorageKeys::LoadKeyFile(options.contentKeyFile);

    Engine::Object* object = runtime.CreateObject(SyncObjectName);
    auto* sync = object->AddComponent<AS::StartupAllSync>();
    auto* ui = object->AddComponent<AS::StartupAllSyncUI>();
    std::weak_ptr<State> weak = state;
    ui->label = [weak](const std::string& text)
    {
        auto s = weak.lock();
        if (!s) return;
        // The last bundle's completion names this stage before the presenter
        // fills the bar, so the bar is shown full first.
        if (text == AS::StartupAllSync::AllDownloadedStage) s->printer.Progress(1);
        s->printer.Stage(text);
    };
    ui->progressFill = [weak](float value)
    {
        if (auto s = weak.lock()) s->printer.Progress(value);
    };
    ui->Watch(*sync);
    sync->onSyncComplete.Add(
        [weak]
        {
            auto s = weak.lock();
            if (!s) return;
            s->completed = true;
            if (auto* done = s->sync.Get())
            {
                s->failed = done->FailedBundles();
                s->manifestObtained = done->ManifestObtained();
                s->timedOut = done->TimedOut();
            }
            s->printer.Finish();
        });
    // Set before Run, so that a completion raised from inside it already finds the component to
    // read the outcome from.
    state->sync = sync;
    state->started = true;

    // What the cache lost since the last run is downloaded again.
    AS::Assets::CheckAndClearInvalidBundles();
    // Only a server run with no version given has to ask first. A version from 0 up on the command
    // line is taken as it is; outside server mode the option is passed on even when negative.
    if (AS::Settings::BundleMode() != AS::BundlesMode::Server || options.contentVersion >= 0)
    {
        sync->SetServerLatestBuildVersion(options.contentVersion);
        sync->Run();
        return;
    }
    // Without a version on the command line, the server's latestVersion.txt
    // says; the synchronisation's deadline covers asking it.
    sync->StartDeadline();
    std::string address =
        AS::Utils::RemotePlatformFolderPath(AS::BundlesSource::Server) + "/" + AS::Utils::LatestVersionFile;
    auto item = std::make_shared<Kelvo::Networking::UWRItem>(
        [address](Kelvo::Networking::UWRItem::RequestContinuation deliver)
        { AS::Utils::PrepareRequestAsync(Engine::HttpRequest::Get(address), std::move(deliver)); });
    // The answer may come after this constructor has returned, so the lambda holds its own copies
    // of the weak pointer and the address.
    Kelvo::Networking::WebHelper::UWR(
        item,
        [weak, address](const std::shared_ptr<Kelvo::Networking::UWRItem>& done)
        {
            auto s = weak.lock();
            AS::StartupAllSync* target = s ? s->sync.Get() : nullptr;
            if (!target || target->Completed()) return; // the deadline came first
            // Stays -1 when the request failed or its text is not a number; that is logged, and
            // the sync is still run.
            int64_t version = -1;
            if (done->Error())
                Engine::Log::Error(Engine::Format(NoServerVersionError, done->Error()->message));
            else if (auto number = Engine::Numbers::ParseInt64(done->UWR()->ResponseText()))
                version = *number;
            else
                Engine::Log::Error(Engine::Format(NoServerVersionError, address));
            target->SetServerLatestBuildVersion(version);
            target->Run();
        });
}

ContentSync::~ContentSync()
{
    // Undoes the constructor's Set; without a start no settings were put in place, so none are
    // taken away.
    if (state->started) AS::Settings::Set(nullptr);
}

bool ContentSync::Completed() const
{
    return state->completed;
}

ContentSyncResult ContentSync::Result() const
{
    ContentSyncResult result;
    result.started = state->started;
    result.completed = state->completed;
    result.failedBundles = state->failed;
    result.manifestObtained = state->manifestObtained;
    result.timedOut = state->timedOut;
    // The manifest is consulted only after a start; otherwise the version stays 0.
    if (state->started) result.version = AS::Manifest::Latest()->version;
    return result;
}

std::string DefaultContentDir()
{
#ifdef RAVIK_DEFAULT_CONTENT_DIR
    return RAVIK_DEFAULT_CONTENT_DIR;
#else
    return {};
#endif
}

} // namespace Ravik::Host
