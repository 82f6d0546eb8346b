#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using namespace Engine;
using RavikTest::MotoServer;

// The emulator fixture itself: the signing tests rely on it refusing what is
// not signed, so a request without a signature must be refused here.
TEST(MotoServerFixture, ChecksSignaturesOnceSetUp)
{
    MotoServer& moto = MotoServer::Shared();
    RAVIK_REQUIRE_MOTO(moto);
    auto credentials = moto.CreateFullAccessUser("fixture-user");
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->accessKey.size(), 20u);
    ASSERT_TRUE(moto.CreateBucket("fixture-bucket"));
    ASSERT_TRUE(moto.PutObject("fixture-bucket", "a/b.txt", "content"));

    HttpClient client;
    auto unsigned_ = HttpRequest::Get(moto.Endpoint() + "/fixture-bucket/a/b.txt");
    client.Send(unsigned_);
    ASSERT_TRUE(RavikTest::PumpUntil(client, [&] { return unsigned_->IsDone(); }));
    EXPECT_EQ(unsigned_->ResponseCode(), 403) << unsigned_->ResponseText();
}
