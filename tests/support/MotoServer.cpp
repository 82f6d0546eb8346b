#include "support/MotoServer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace RavikTest
{

namespace
{

constexpr const char* Program = "moto_server";
// The emulator checks a signature over the path as its web layer re-quotes it,
// which leaves sub-delimiters such as '+' raw, where the storage service signs
// the object key escaped as RFC 3986 does ("a b+c" as "a%20b%2Bc"). This start-up
// shim gives the emulator the service's rule; without the emulator's modules it
// runs the plain program.
constexpr const char* Shim = R"(import os, sys
try:
    from urllib.parse import quote, unquote
    from moto.iam import access_control
    from moto.server import main
except Exception:
    os.execvp("moto_server", ["moto_server"] + sys.argv[1:])
plain = access_control.S3IAMRequest.__init__
def canonical(self, *args, **kwargs):
    path, mark, query = kwargs["path"].partition("?")
    kwargs["path"] = quote(unquote(path), safe="/~") + mark + query
    plain(self, *args, **kwargs)
access_control.S3IAMRequest.__init__ = canonical
sys.exit(main(sys.argv[1:]))
)";
// Routes an unsigned setup call to the identity service of the emulator.
constexpr const char* IamRouting =
    "Authorization: AWS4-HMAC-SHA256 Credential=setup/20240101/us-east-1/iam/aws4_request, SignedHeaders=host, Signature=0";
constexpr const char* AllowAllPolicy =
    R"({"Version":"2012-10-17","Statement":[{"Effect":"Allow","Action":"*","Resource":"*"}]})";

std::optional<std::filesystem::path> FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::string all = path;
    size_t start = 0;
    while (start <= all.size())
    {
        size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / name;
        if (!all.substr(start, end - start).empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

size_t Collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

struct Answer
{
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
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "POST" || method == "PUT")
    {
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &answer.body);
    if (curl_easy_perform(e) == CURLE_OK)
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(e);
    return answer;
}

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

std::string Between(const std::string& text, const std::string& open, const std::string& close)
{
    size_t a = text.find(open);
    if (a == std::string::npos)
        return {};
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

int FreePort()
{
    LoopbackHttpServer probe;
    int port = probe.Port();
    probe.Stop();
    return port;
}

} // namespace

bool MotoServer::Installed() { return FindOnPath(Program).has_value(); }

MotoServer& MotoServer::Shared()
{
    static MotoServer server;
    return server;
}

MotoServer::MotoServer()
{
    auto program = FindOnPath(Program);
    if (!program)
    {
        skipReason = "moto_server is not on PATH: object-storage tests need the cloud emulator (pip package moto[server])";
        return;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    port = FreePort();
    std::string portText = std::to_string(port);
    pid = ::fork();
    if (pid == 0)
    {
        // Dies with the test program even when that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setpgid(0, 0);
        ::setenv("INITIAL_NO_AUTH_ACTION_COUNT", "0", 1);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0)
        {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execlp("python3", "python3", "-c", Shim, "-H", "127.0.0.1", "-p", portText.c_str(), static_cast<char*>(nullptr));
        ::execl(program->c_str(), Program, "-H", "127.0.0.1", "-p", portText.c_str(), static_cast<char*>(nullptr));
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
        if (::waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            skipReason = "moto_server exited at start";
            return;
        }
        if (Call("GET", Endpoint() + "/moto-api/data.json", "", {}).status == 200)
        {
            running = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    skipReason = "moto_server did not answer within 60 s";
}

MotoServer::~MotoServer()
{
    if (pid <= 0)
        return;
    ::kill(-pid, SIGTERM);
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

bool MotoServer::OpenSetupWindow()
{
    // Enough unchecked calls for one setup step; the window is closed after it.
    return Call("POST", Endpoint() + "/moto-api/reset-auth", "10", {"Content-Type: text/plain"}).status == 200;
}

bool MotoServer::CloseSetupWindow()
{
    return Call("POST", Endpoint() + "/moto-api/reset-auth", "0", {"Content-Type: text/plain"}).status == 200;
}

std::optional<MotoServer::Credentials> MotoServer::CreateFullAccessUser(const std::string& name)
{
    if (!running || !OpenSetupWindow())
        return std::nullopt;
    const std::vector<std::string> headers = {IamRouting, "Content-Type: application/x-www-form-urlencoded"};
    const std::string user = "&UserName=" + Escape(name) + "&Version=2010-05-08";
    Answer created = Call("POST", Endpoint() + "/", "Action=CreateUser" + user, headers);
    Answer key = Call("POST", Endpoint() + "/", "Action=CreateAccessKey" + user, headers);
    Answer policy = Call("POST", Endpoint() + "/",
                         "Action=PutUserPolicy&PolicyName=all&PolicyDocument=" + Escape(AllowAllPolicy) + user, headers);
    bool closed = CloseSetupWindow();
    Credentials credentials{Between(key.body, "<AccessKeyId>", "</AccessKeyId>"),
                            Between(key.body, "<SecretAccessKey>", "</SecretAccessKey>")};
    if (!closed || created.status != 200 || policy.status != 200 || credentials.accessKey.empty() ||
        credentials.secretKey.empty())
        return std::nullopt;
    return credentials;
}

bool MotoServer::CreateBucket(const std::string& bucket)
{
    if (!running || !OpenSetupWindow())
        return false;
    Answer answer = Call("PUT", Endpoint() + "/" + bucket, "", {});
    return CloseSetupWindow() && answer.status == 200;
}

bool MotoServer::PutObject(const std::string& bucket, const std::string& key, const std::string& content)
{
    if (!running || !OpenSetupWindow())
        return false;
    Answer answer = Call("PUT", Endpoint() + "/" + bucket + "/" + key, content, {"Content-Type: application/octet-stream"});
    return CloseSetupWindow() && answer.status == 200;
}

std::string MotoServer::DatabaseCall(const std::string& operation, const std::string& body, const std::string& region)
{
    if (!running || !OpenSetupWindow())
        return {};
    const std::vector<std::string> headers = {
        "Authorization: AWS4-HMAC-SHA256 Credential=setup/20240101/" + region +
            "/dynamodb/aws4_request, SignedHeaders=host, Signature=0",
        "Content-Type: application/x-amz-json-1.0", "X-Amz-Target: DynamoDB_20120810." + operation};
    Answer answer = Call("POST", Endpoint() + "/", body, headers);
    bool closed = CloseSetupWindow();
    return closed && answer.status == 200 ? answer.body : std::string();
}

bool MotoServer::CreateTable(const std::string& table, const std::string& key, const std::string& region)
{
    const std::string body = R"({"TableName":")" + table + R"(","AttributeDefinitions":[{"AttributeName":")" + key +
                             R"(","AttributeType":"S"}],"KeySchema":[{"AttributeName":")" + key +
                             R"(","KeyType":"HASH"}],"BillingMode":"PAY_PER_REQUEST"})";
    return !DatabaseCall("CreateTable", body, region).empty();
}

} // namespace RavikTest
