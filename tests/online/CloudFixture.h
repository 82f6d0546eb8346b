#pragma once
// What the cloud client tests run on: an engine runtime with the main-thread
// dispatcher (frames poll the HTTP client and run what was handed over), the
// cloud settings with every service off until a test points one at a server,
// and a way to step frames until answers came.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "assets/net/AWSHelper.h"
#include "foundation/services/MainThreadDispatcher.h"
#include "online/CloudSettings.h"
#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/time/DeviceClock.h"

namespace CloudTest
{

using Ravik::AWS::CloudService;
using Ravik::AWS::CloudSettings;

// Collects what a callback receives.
template <typename T> struct Answers
{
    std::vector<T> got;
    auto Callback()
    {
        return [this](T value) { got.push_back(std::move(value)); };
    }
    size_t Count() const { return got.size(); }
    const T& Last() const { return got.back(); }
};

struct CloudFixture : ::testing::Test
{
    Engine::LogCapture log;
    std::unique_ptr<Engine::Runtime> runtime;

    void SetUp() override
    {
        CloudSettings::Reset();
        // No test reaches a real service by accident.
        for (auto service : {CloudService::Database, CloudService::Function, CloudService::Identity})
            CloudSettings::SetEndpoint(service, "");
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Start();
        Kelvo::MainThreadDispatcher::Initialize();
    }
    void TearDown() override
    {
        // Answers still in flight end here, before the next test.
        Frames([] { return Engine::HttpClient::Main().PendingCount() == 0; }, std::chrono::seconds(40));
        // Whatever went wrong, nothing that signs reached the log.
        for (const auto& text : log.Texts())
            for (const char* mark : {"Signature=", "Signature: [", "x-amz-security-token:", "StringToSign"})
                EXPECT_EQ(text.find(mark), std::string::npos) << text;
        runtime.reset();
        Kelvo::MainThreadDispatcher::DiscardWaiting();
        CloudSettings::Reset();
        Engine::HttpClient::Main().SetSettings({});
        Engine::DeviceClock::ResetSource();
        Kelvo::AssetSystem::AWSHelper::SetClockCorrection(Engine::TimeSpan::Zero());
    }

    void Frame() { runtime->Step(1.0 / 60); }
    // Steps frames until `done` holds, bounded by real time (the emulator can be
    // slow on a busy machine). False when it timed out.
    template <typename Predicate>
    bool Frames(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(40))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            Engine::HttpClient::Main().WaitForActivity(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Starts a call with a collecting callback and steps frames until its one answer came.
    template <typename Result, typename Start> Result Run(Start start)
    {
        Answers<Result> answers;
        start(answers.Callback());
        EXPECT_TRUE(Await(answers));
        return answers.Count() ? answers.Last() : Result{};
    }
    // Frames until the collector got `count` answers, then a few more to show no second one comes.
    template <typename T> bool Await(const Answers<T>& answers, size_t count = 1)
    {
        bool came = Frames([&] { return answers.Count() >= count; });
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(answers.Count(), count);
        return came;
    }
};

} // namespace CloudTest
