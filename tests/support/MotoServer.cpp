/*
 * Runs the cloud emulator as a child process and gives tests the setup calls they need against it.
 * The constructor finds the program, forks, and polls until it answers; on a failure to start it
 * leaves a skip reason instead. The setup methods then take one shared lock, open a window in
 * which the emulator skips signature checks, send plain requests through the blocking Call, close
 * the window, and judge the answers last. That order matters because the window belongs to the
 * whole emulator, not to a thread. The destructor ends the child's process group.
 */
#include "support/MotoServer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

namespace RavikTest
{

namespace
{

// The emulator checks a signature over the path as its web layer re-quotes it,
// which leaves sub-delimiters such as '+' and ':' raw, where the services sign
// the path escaped as RFC 3986 does ("a b+c" as "a%20b%2Bc", a function alias
// "F:v3" as "F%3Av3", which the other services then escape once more). This
// start-up shim gives the emulator the services' rule; without the emulator's
// modules it runs the plain program (its path comes first among the arguments).
constexpr const char* Shim = R"(import os, sys
program = sys.argv.pop(1)
try:
    from urllib.parse import quote, unquote
    from moto.iam import access_control
    from moto.server import main
except Exception:
    os.execv(program, [program] + sys.argv[1:])
def escaped(request):
    plain = request.__init__
    def canonical(self, *args, **kwargs):
        path, mark, query = kwargs["path"].partition("?")
        kwargs["path"] = quote(unquote(path), safe="/~") + mark + query
        plain(self, *args, **kwargs)
    request.__init__ = canonical
escaped(access_control.S3IAMRequest)
escaped(access_control.IAMRequest)
sys.exit(main(sys.argv[1:]))
)";

// Routes an unsigned setup call to a service of the emulator, in a region.
std::string Routing(const std::string& service, const std::string& region = MotoServer::Region)
{
    // The signature is a dummy, so a call with this header passes only inside an unsigned window.
    // What counts is the scope: region "us-east-1" and service "iam" give
    // "Credential=setup/20240101/us-east-1/iam/aws4_request", which is how calls to the same root
    // address reach different services.
    return "Authorization: AWS4-HMAC-SHA256 Credential=setup/20240101/" + region + "/" + service +
           "/aws4_request, SignedHeaders=host, Signature=0";
}
// Lets any principal assume the role, so AssumeRole needs no particular caller identity.
constexpr const char* TrustAnyone =
    R"({"Version":"2012-10-17","Statement":[{"Effect":"Allow","Principal":{"AWS":"*"},"Action":"sts:AssumeRole"}]})";
// Items per batch write the database takes.
constexpr size_t BatchSize = 25;
// Inline policy attached to both the users and the roles made below, as a fresh one starts without
// permissions.
constexpr const char* AllowAllPolicy =
    R"({"Version":"2012-10-17","Statement":[{"Effect":"Allow","Action":"*","Resource":"*"}]})";

// Returns the first executable match in PATH order, or nothing when PATH is unset or holds none.
std::optional<std::filesystem::path> FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::string all = path;
    size_t start = 0;
    // For "/a:/b" (size 5) the rounds start at 0 and 3; the last entry has no colon and ends at 5,
    // so start becomes 6 and the loop stops.
    while (start <= all.size())
    {
        size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / name;
        // An empty entry, as in "/a::/b", is skipped rather than read as the current directory.
        if (!all.substr(start, end - start).empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// libcurl's write callback, called once per piece of the body, so it appends. It must return the
// full byte count: anything less makes curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

struct Answer
{
    // Stays 0 when the transfer failed, so comparing with the expected status also covers
    // connection errors and timeouts. The body may then hold a partial answer.
    long status = 0;
    std::string body;
};

// A blocking request for setup; tests themselves use the engine's client.
Answer Call(const std::string& method, const std::string& url, const std::string& body,
            const std::vector<std::string>& headers)
{
    Answer answer;
    CURL* e = curl_easy_init();
    if (!e)
        return answer;
    curl_slist* list = nullptr;
    for (const auto& h : headers)
        list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its timeouts, which matters as calls may come from several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // The emulator's first call of a service builds its state (the first IAM call
    // loads every managed policy): seconds on a busy machine.
    curl_easy_setopt(e, CURLOPT_TIMEOUT, 60L);
    // Replaces just the verb. POSTFIELDS below makes curl send a body as a POST, and this turns
    // that into a PUT where needed.
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "POST" || method == "PUT")
    {
        // curl keeps the pointer without copying, so the body must outlive the transfer, as the
        // caller's string does. The explicit size lets content with zero bytes go out whole.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &answer.body);
    if (curl_easy_perform(e) == CURLE_OK)
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &answer.status);
    // Freed after the transfer, because curl reads the header list while it runs.
    curl_slist_free_all(list);
    curl_easy_cleanup(e);
    return answer;
}

// Percent-encodes a value for a form body, "a b" to "a%20b", so that '&' or '=' inside a policy
// document can't split the form. The buffer is curl's and goes back through curl_free; a failed
// escape gives an empty string.
std::string Escape(const std::string& text)
{
    std::string out;
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    if (escaped)
    {
        out = escaped;
        curl_free(escaped);
    }
    return out;
}

// Text between the first `open` and the next `close` after it, empty when either is missing:
// "<Arn>x</Arn>" is cut from 5 to 6 and gives "x". Callers read an empty result as a missing
// field. Entities and escapes in the text are left as they are.
std::string Between(const std::string& text, const std::string& open, const std::string& close)
{
    size_t a = text.find(open);
    if (a == std::string::npos)
        return {};
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

// Makes a JSON string literal, turning say "hi" into "say \"hi\"". Just quotes and backslashes are
// escaped, so the text must hold no control characters.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// "2024-01-02T03:04:05Z" (a fraction may follow the seconds) as seconds since 1970.
long long EpochOf(const std::string& text)
{
    std::tm t{};
    // Scanning ends after the sixth number, which is why a fraction and the 'Z' don't matter.
    // Fewer than six, as with an empty text, gives 0.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec) != 6)
        return 0;
    // tm counts years from 1900 and months from 0, so 2024-01 becomes 124 and 0. timegm then reads
    // the fields as UTC whatever the local zone: "2024-01-02T03:04:05Z" gives 1704164645.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<long long>(::timegm(&t));
}

// Lets a short-lived listener pick a free port, then stops it so the emulator can bind the same
// number.
int FreePort()
{
    LoopbackHttpServer probe;
    int port = probe.Port();
    probe.Stop();
    return port;
}

} // namespace

// A program on PATH wins over the one in the build folder.
std::optional<std::filesystem::path> MotoServer::Find()
{
    if (auto onPath = FindOnPath(Program))
        return onPath;
    std::filesystem::path installed = BinaryDir() / EmulatorFolder / "bin" / Program;
    if (::access(installed.c_str(), X_OK) == 0)
        return installed;
    return std::nullopt;
}

MotoServer& MotoServer::Shared()
{
    // Built on first use, even with several threads asking, and destroyed at program exit, which
    // stops the child. Tests share what they create in it, so names should not collide.
    static MotoServer server;
    return server;
}

MotoServer::MotoServer()
{
    // Just the exact value "1" skips; "0" or an empty value runs the tests.
    if (const char* skip = std::getenv(SkipVariable); skip && std::string(skip) == "1")
    {
        skipReason = std::string(SkipVariable) + "=1: the cloud tests are skipped";
        return;
    }
    auto program = Find();
    if (!program)
    {
        skipReason = "moto_server is neither on PATH nor in the build folder's cloud-emulator: the cloud tests need "
                     "the emulator (scripts/test installs it)";
        return;
    }
    // The shim needs the emulator's own modules: the Python beside the program.
    std::filesystem::path python = program->parent_path() / "python3";
    // A bare "python3" is looked up on PATH by execvpe in the child.
    std::string interpreter = ::access(python.c_str(), X_OK) == 0 ? python.string() : std::string("python3");
    // Prepares libcurl's global state before the first Call makes a handle.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    port = FreePort();
    std::string portText = std::to_string(port);
    // Everything the child needs is made before the fork: between fork and
    // exec only async-signal-safe calls are sound in a program with threads
    // (setenv could wait forever on a lock another thread held at the fork).
    std::vector<std::string> environment;
    // An inherited entry is left out so that the one appended below is the sole value. With 0,
    // signatures are checked from the first request on.
    for (char** entry = environ; *entry; ++entry)
        if (std::string_view(*entry).rfind("INITIAL_NO_AUTH_ACTION_COUNT=", 0) != 0) environment.emplace_back(*entry);
    environment.emplace_back("INITIAL_NO_AUTH_ACTION_COUNT=0");
    // These pointers refer into `environment`, so they are taken after its last insertion: growing
    // the vector could move the strings. exec needs the closing null.
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string programText = program->string();
    std::string host = "127.0.0.1";
    // Named strings because argv wants writable char pointers that stay valid until exec.
    std::string hostFlag = "-H", portFlag = "-p", commandFlag = "-c", shim = Shim, name = Program;
    std::vector<char*> shimArgs = {interpreter.data(), commandFlag.data(), shim.data(), programText.data(),
                                   hostFlag.data(),    host.data(),        portFlag.data(), portText.data(), nullptr};
    // Used when the interpreter can't be executed at all.
    std::vector<char*> directArgs = {name.data(), hostFlag.data(), host.data(), portFlag.data(), portText.data(),
                                     nullptr};
    // The child gets a process group of its own, so the destructor can signal it and its
    // descendants together. Both exec calls return just on failure, hence the chain: shim, plain
    // program, then _exit(127), which skips the exit handlers copied from the test program.
    pid = ::fork();
    if (pid == 0)
    {
        // Dies with the test program even when that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setpgid(0, 0);
        // Keeps the emulator's log out of the test output. If /dev/null can't be opened, the child
        // goes on with the inherited streams.
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0)
        {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvpe(interpreter.c_str(), shimArgs.data(), envp.data());
        ::execve(programText.c_str(), directArgs.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0)
    {
        skipReason = "moto_server could not be started";
        return;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        // Checked before each poll so that an early exit ends the wait at once. The child is
        // reaped here, so pid is reset: the destructor must not signal a number the system may
        // have given to another process.
        if (::waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            skipReason = "moto_server exited at start";
            return;
        }
        // A refused connection gives status 0, so the loop goes on until the web server listens.
        if (Call("GET", Endpoint() + "/moto-api/data.json", "", {}).status == 200)
        {
            running = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // pid stays set here, so the destructor still stops a child that is alive but silent.
    skipReason = "moto_server did not answer within 60 s";
}

MotoServer::~MotoServer()
{
    // The guard matters for the negated pid below: -1 would become a signal to process 1, and 0
    // would hit the test program's own group.
    if (pid <= 0)
        return;
    ::kill(-pid, SIGTERM);
    // Allows 50 waits of 100 ms, about 5 s, for an orderly exit before the group is killed. The
    // final blocking wait reaps the child.
    for (int i = 0; i < 50; ++i)
    {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

std::string MotoServer::Endpoint() const { return "http://127.0.0.1:" + std::to_string(port); }

// Sends the number of calls to let through as plain text. It returns false without a request when
// the emulator isn't running, which makes the setup methods fail early. It takes no lock, so a
// direct caller must keep setup calls on other threads from closing its window.
bool MotoServer::OpenUnsignedWindow(int calls)
{
    return running && Call("POST", Endpoint() + "/moto-api/reset-auth", std::to_string(calls),
                           {"Content-Type: text/plain"}).status == 200;
}

bool MotoServer::CloseUnsignedWindow()
{
    // A count of 0 restores checking at once and drops whatever is left of the window's calls.
    return Call("POST", Endpoint() + "/moto-api/reset-auth", "0", {"Content-Type: text/plain"}).status == 200;
}

namespace
{
// Enough unchecked calls for one setup step; the window is closed after it.
constexpr int SetupCalls = 10;
// IAM and STS read the action and its parameters from a form body. The region is the default one.
std::vector<std::string> FormHeaders(const std::string& service)
{
    return {Routing(service), "Content-Type: application/x-www-form-urlencoded"};
}
} // namespace

std::optional<MotoServer::Credentials> MotoServer::CreateFullAccessUser(const std::string& name)
{
    // Held from opening to closing, or another thread's close could end this window halfway. The
    // mutex is recursive because EnsureGameTables holds it while its calls lock again.
    std::lock_guard lock(setup);
    if (!OpenUnsignedWindow(SetupCalls))
        return std::nullopt;
    const auto headers = FormHeaders("iam");
    const std::string user = "&UserName=" + Escape(name) + "&Version=2010-05-08";
    // The user must exist before a key or a policy can be attached, so the order is fixed. Results
    // are judged after the window is closed, so a failed step doesn't leave it open.
    Answer created = Call("POST", Endpoint() + "/", "Action=CreateUser" + user, headers);
    Answer key = Call("POST", Endpoint() + "/", "Action=CreateAccessKey" + user, headers);
    Answer policy = Call("POST", Endpoint() + "/",
                         "Action=PutUserPolicy&PolicyName=all&PolicyDocument=" + Escape(AllowAllPolicy) + user, headers);
    bool closed = CloseUnsignedWindow();
    Credentials credentials{Between(key.body, "<AccessKeyId>", "</AccessKeyId>"),
                            Between(key.body, "<SecretAccessKey>", "</SecretAccessKey>")};
    // A failed close counts as failure too, since later requests could pass unchecked. The key
    // call's status isn't tested: a refused one shows as empty keys.
    if (!closed || created.status != 200 || policy.status != 200 || credentials.accessKey.empty() ||
        credentials.secretKey.empty())
        return std::nullopt;
    return credentials;
}

std::optional<std::string> MotoServer::CreateFullAccessRole(const std::string& name)
{
    std::lock_guard lock(setup);
    if (!OpenUnsignedWindow(SetupCalls))
        return std::nullopt;
    const auto headers = FormHeaders("iam");
    const std::string role = "&RoleName=" + Escape(name) + "&Version=2010-05-08";
    // The trust policy, which says who may assume the role, goes in at creation; what the role may
    // do follows as a separate inline policy.
    Answer created = Call("POST", Endpoint() + "/",
                          "Action=CreateRole&AssumeRolePolicyDocument=" + Escape(TrustAnyone) + role, headers);
    Answer policy = Call("POST", Endpoint() + "/",
                         "Action=PutRolePolicy&PolicyName=all&PolicyDocument=" + Escape(AllowAllPolicy) + role, headers);
    bool closed = CloseUnsignedWindow();
    std::string arn = Between(created.body, "<Arn>", "</Arn>");
    if (!closed || created.status != 200 || policy.status != 200 || arn.empty())
        return std::nullopt;
    return arn;
}

std::optional<MotoServer::SessionCredentials> MotoServer::AssumeRole(const std::string& roleArn,
                                                                     const std::string& sessionName)
{
    std::lock_guard lock(setup);
    if (!OpenUnsignedWindow(SetupCalls))
        return std::nullopt;
    // Goes to the same address as the IAM calls; "sts" in the routing header picks the service,
    // which has its own API version.
    Answer answer = Call("POST", Endpoint() + "/",
                         "Action=AssumeRole&RoleArn=" + Escape(roleArn) + "&RoleSessionName=" + Escape(sessionName) +
                             "&Version=2011-06-15",
                         FormHeaders("sts"));
    bool closed = CloseUnsignedWindow();
    SessionCredentials credentials{Between(answer.body, "<AccessKeyId>", "</AccessKeyId>"),
                                   Between(answer.body, "<SecretAccessKey>", "</SecretAccessKey>"),
                                   Between(answer.body, "<SessionToken>", "</SessionToken>"),
                                   EpochOf(Between(answer.body, "<Expiration>", "</Expiration>"))};
    // An unreadable expiration does not fail the call; it comes back as 0.
    if (!closed || answer.status != 200 || credentials.accessKey.empty() || credentials.sessionToken.empty())
        return std::nullopt;
    return credentials;
}

bool MotoServer::CreateBucket(const std::string& bucket)
{
    std::lock_guard lock(setup);
    if (!OpenUnsignedWindow(SetupCalls))
        return false;
    // Path-style address, with the bucket as first segment. It goes in unescaped and without a
    // routing header.
    Answer answer = Call("PUT", Endpoint() + "/" + bucket, "", {});
    // The close stands left of && so that it runs whatever the answer was.
    return CloseUnsignedWindow() && answer.status == 200;
}

bool MotoServer::PutObject(const std::string& bucket, const std::string& key, const std::string& content)
{
    std::lock_guard lock(setup);
    if (!OpenUnsignedWindow(SetupCalls))
        return false;
    // The key is placed in the address as given, so a space must already be "%20".
    Answer answer = Call("PUT", Endpoint() + "/" + bucket + "/" + key, content, {"Content-Type: application/octet-stream"});
    return CloseUnsignedWindow() && answer.status == 200;
}

// The routing header picks the service and X-Amz-Target the operation, as every call posts to the
// root. An empty result stands for failure, so an operation that succeeds with an empty body can't
// be told apart from a refused one.
std::string MotoServer::ServiceCall(const std::string& service, const std::string& target,
                                    const std::string& contentType, const std::string& body, const std::string& region)
{
    std::lock_guard lock(setup);
    if (!OpenUnsignedWindow(SetupCalls))
        return {};
    const std::vector<std::string> headers = {Routing(service, region), "Content-Type: " + contentType,
                                              "X-Amz-Target: " + target};
    Answer answer = Call("POST", Endpoint() + "/", body, headers);
    bool closed = CloseUnsignedWindow();
    return closed && answer.status == 200 ? answer.body : std::string();
}

std::string MotoServer::DatabaseCall(const std::string& operation, const std::string& body, const std::string& region)
{
    // "CreateTable" becomes the target "DynamoDB_20120810.CreateTable".
    return ServiceCall("dynamodb", "DynamoDB_20120810." + operation, "application/x-amz-json-1.0", body, region);
}

bool MotoServer::CreateTable(const std::string& table, const std::string& key, const std::string& region)
{
    // Names go into the JSON as they are, so they must need no escaping. Just the key attribute is
    // declared; items may carry others freely.
    const std::string body = R"({"TableName":")" + table + R"(","AttributeDefinitions":[{"AttributeName":")" + key +
                             R"(","AttributeType":"S"}],"KeySchema":[{"AttributeName":")" + key +
                             R"(","KeyType":"HASH"}],"BillingMode":"PAY_PER_REQUEST"})";
    return !DatabaseCall("CreateTable", body, region).empty();
}

bool MotoServer::EnsureGameTables(const std::string& region)
{
    // Covers both the lookup and the creation, so two threads can't both find the region missing
    // and create its tables twice.
    std::lock_guard lock(setup);
    if (std::find(tablesMade.begin(), tablesMade.end(), region) != tablesMade.end())
        return true;
    // `included` is a ready list of quoted names, pasted between the brackets. For "country" the
    // index groups rows by country and orders them by power, which a ranking query reads directly.
    auto index = [](const char* name, const char* partition, const char* included) {
        return std::string(R"({"IndexName":")") + name + R"(","KeySchema":[{"AttributeName":")" + partition +
               R"(","KeyType":"HASH"},{"AttributeName":"power","KeyType":"RANGE"}],)" +
               R"("Projection":{"ProjectionType":"INCLUDE","NonKeyAttributes":[)" + included + "]}}";
    };
    // What a leaderboard row shows and what its filter reads.
    const char* rowAndFilter = R"("name","gender","avatar","type","isCheat","platform")";
    // The definitions list exactly the attributes that serve as keys of the table or an index; the
    // database refuses unused ones. The global index adds "country" to its projection, while the
    // country index has it already as its key.
    const std::string progress =
        std::string(R"({"TableName":")") + ProgressTable +
        R"(","AttributeDefinitions":[{"AttributeName":"id","AttributeType":"S"},)"
        R"({"AttributeName":"powerId","AttributeType":"S"},{"AttributeName":"country","AttributeType":"S"},)"
        R"({"AttributeName":"power","AttributeType":"N"}],"KeySchema":[{"AttributeName":"id","KeyType":"HASH"}],)"
        R"("GlobalSecondaryIndexes":[)" +
        index(GlobalRankingIndex, "powerId", (std::string(rowAndFilter) + R"(,"country")").c_str()) + "," +
        index(CountryRankingIndex, "country", rowAndFilter) + R"(],"BillingMode":"PAY_PER_REQUEST"})";
    if (DatabaseCall("CreateTable", progress, region).empty() || !CreateTable(RemoteConfigTable, "id", region))
        return false;
    // Noted after both tables are made, so a failed attempt isn't taken for done.
    tablesMade.push_back(region);
    return true;
}

// Opens no unsigned window, so the emulator checks the request's own signature.
ScriptedResponse MotoServer::Forward(const RecordedRequest& request)
{
    std::vector<std::string> headers;
    for (const auto& [name, value] : request.headers)
    {
        std::string lower = name;
        // The cast to unsigned char is needed because tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // curl sets the length and connection itself. Accept-Encoding is dropped because a
        // compressed body would come back undecoded, and the answer below carries no
        // Content-Encoding to say so.
        if (lower != "content-length" && lower != "connection" && lower != "expect" && lower != "accept-encoding")
            headers.push_back(name + ": " + value);
    }
    // A header name without a value stops curl from adding its own "Expect: 100-continue" to
    // larger bodies.
    headers.push_back("Expect:");
    const Answer answer = Call(request.method, Endpoint() + request.target, request.body, headers);
    // No answer from the emulator (status 0) becomes 502. The emulator's own headers are not
    // passed back.
    return Reply(answer.status ? static_cast<int>(answer.status) : 502, answer.body,
                 {{"Content-Type", "application/x-amz-json-1.0"}});
}

bool MotoServer::PutItems(const std::string& table, const std::vector<std::string>& items, const std::string& region)
{
    // 60 items go out as 25, 25 and 10. An empty list sends nothing and succeeds; when a batch
    // fails, the earlier ones stay written.
    for (size_t first = 0; first < items.size(); first += BatchSize)
    {
        std::string requests;
        for (size_t i = first; i < std::min(items.size(), first + BatchSize); ++i)
            requests += (requests.empty() ? "" : ",") + std::string(R"({"PutRequest":{"Item":)") + items[i] + "}}";
        const std::string answer =
            DatabaseCall("BatchWriteItem", R"({"RequestItems":{")" + table + R"(":[)" + requests + "]}}", region);
        // Refused, or items left unprocessed.
        auto parsed = nlohmann::json::parse(answer, nullptr, false);
        // Parsing without exceptions turns an empty or broken answer into a value that is no
        // object. A missing "UnprocessedItems" reads as null, which counts as empty and so as
        // success.
        if (!parsed.is_object() || !parsed["UnprocessedItems"].empty())
            return false;
    }
    return true;
}

bool MotoServer::UseSimpleLambda()
{
    // The setting holds for the whole emulator. Its control addresses need no unsigned window, and
    // this one reports success as 201, not 200.
    return running && Call("POST", Endpoint() + "/moto-api/config", R"({"lambda":{"use_docker":false}})",
                           {"Content-Type: application/json"}).status == 201;
}

bool MotoServer::QueueLambdaAnswers(const std::vector<std::string>& answers, const std::string& region)
{
    std::string results;
    for (const auto& answer : answers)
        results += (results.empty() ? "" : ",") + Quoted(answer);
    return running && Call("POST", Endpoint() + "/moto-api/static/lambda-simple/response",
                           R"({"results":[)" + results + R"(],"region":")" + region + R"("})",
                           {"Content-Type: application/json"}).status == 201;
}

std::optional<std::string> MotoServer::CreateIdentityPool(const std::string& name, const std::string& developerProvider,
                                                          const std::string& region)
{
    const std::string answer = ServiceCall(
        "cognito-identity", "AWSCognitoIdentityService.CreateIdentityPool", "application/x-amz-json-1.1",
        R"({"IdentityPoolName":)" + Quoted(name) + R"(,"AllowUnauthenticatedIdentities":false,"DeveloperProviderName":)" +
            Quoted(developerProvider) + "}",
        region);
    // The id is searched as text, first with a space after the colon and then without, as JSON
    // writers differ in that. A failed call gives an empty answer, so both searches come back
    // empty.
    std::string id = Between(answer, R"("IdentityPoolId": ")", "\"");
    if (id.empty())
        id = Between(answer, R"("IdentityPoolId":")", "\"");
    if (id.empty())
        return std::nullopt;
    return id;
}

} // namespace RavikTest
