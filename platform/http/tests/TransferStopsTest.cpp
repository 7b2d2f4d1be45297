#include "platform/http/TransferStops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/http/HttpRequest.h"
#include "testing/http/TestHttpServer.h"

namespace qvl::http {
namespace {

using testing::TestHttpServer;
using Clock = std::chrono::steady_clock;

// Far beyond any wait of the test: a request that ends is ended by its stop, not its time-out.
HttpSession Patient() {
  HttpSession::Options o;
  o.connectTimeoutMs = 60000;
  o.inactivityTimeoutMs = 60000;
  return HttpSession(o);
}

// A request on a thread of its own, under the stops' serial, to a server that takes it and
// never answers.
std::future<HttpError> Silent(const std::shared_ptr<TransferStops>& stops, std::uint64_t serial,
                              const std::string& url) {
  return std::async(std::launch::async, [stops, serial, url] {
    TransferStops::Scope scope(stops, serial);
    HttpRequest request(Patient(), "GET", url);
    return request.Send() ? HttpError::None : request.ErrorKind();
  });
}

TEST(TransferStops, LettingGoStopsTheOlderTransfersAndKeepsTheNewer) {
  TestHttpServer server;
  server.SetReply("/silent", {.stallBeforeMs = -1});
  server.SetReply("/now", {.body = "ok"});
  auto stops = std::make_shared<TransferStops>();
  auto older = Silent(stops, 1, server.Url("/silent"));
  auto newer = Silent(stops, 2, server.Url("/silent"));
  // Both wait on the server before one is let go.
  ASSERT_EQ(older.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  const auto asked = Clock::now();
  stops->LetGoBefore(2);
  ASSERT_EQ(older.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(older.get(), HttpError::Cancelled);
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(5));
  EXPECT_EQ(newer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  EXPECT_TRUE(stops->LetGo(1));
  EXPECT_FALSE(stops->LetGo(2));

  // One made later under a serial let go never waits; one outside any scope is no one's.
  auto late = Silent(stops, 1, server.Url("/silent"));
  ASSERT_EQ(late.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(late.get(), HttpError::Cancelled);
  {
    HttpRequest free(Patient(), "GET", server.Url("/now"));
    stops->LetGoAll();
    EXPECT_TRUE(free.Send()) << free.Error();
  }
  ASSERT_EQ(newer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(newer.get(), HttpError::Cancelled);

  // Scopes nest: the inner one decides while it stands, the outer one again after it.
  auto kept = std::make_shared<TransferStops>();
  TransferStops::Scope outer(kept, 5);
  {
    TransferStops::Scope inner(stops, 9);
    std::uint64_t serial = 0;
    EXPECT_EQ(TransferStops::Current(serial), stops);
    EXPECT_EQ(serial, 9u);
  }
  HttpRequest request(Patient(), "GET", server.Url("/now"));
  EXPECT_TRUE(request.Send()) << request.Error();
}

}  // namespace
}  // namespace qvl::http
