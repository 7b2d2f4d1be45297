#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "player/engine/AsyncBufferingLoader.h"
#include "testing/main/WaitFor.h"
#include "testing/peercast/StandInNode.h"

namespace dsp {
namespace async_buffering_loader_test {

using namespace std::chrono_literals;
using qvl::testing::StandInNode;
using qvl::testing::WaitFor;

const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";

// Widens byte by byte, which is right for the plain ASCII addresses used here.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
// 1. A lost or shifted block therefore shows up in the comparison.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(AsyncBufferingLoader, ReadersThatFallBehindHoldTheDownloadBackWithoutLosingBytes) {
  // The body is 8 MiB larger than the bound, so the download cannot finish until something is
  // read.
  const auto body = Pattern(AsyncBufferingLoader::kMaxBuffered + (8u << 20));
  StandInNode node(StandInNode::Form::PeerCastStation);
  StandInNode::Channel channel;
  channel.stream = body;
  channel.chunk = 65536;
  node.AddChannel(kId, channel);
  AsyncBufferingLoader loader;
  ASSERT_TRUE(loader.start(Wide(node.StreamUrl(kId)), L"test", 5000));
  loader.setConsuming();
  // Nobody reads: the buffer fills up to its bound and the download waits there.
  ASSERT_TRUE(WaitFor([&] { return loader.buffered() >= AsyncBufferingLoader::kMaxBuffered; }));
  // One chunk of 65536 bytes may arrive on top of the bound before the download pauses.
  EXPECT_LE(loader.getTotal(), static_cast<std::int64_t>(AsyncBufferingLoader::kMaxBuffered + 65536));
  EXPECT_FALSE(loader.isStopped());
  // Reading on takes every byte in order.
  std::vector<std::uint8_t> got;
  std::vector<std::uint8_t> chunk(1 << 20);
  while (got.size() < body.size()) {
    const auto position = static_cast<std::int64_t>(got.size());
    // Waits only when nothing lies beyond the current position; data already received is read
    // straight away.
    if (loader.getTotal() <= position) { ASSERT_TRUE(loader.waitFor(position + 1)); }
    const std::size_t n = loader.read(chunk.data(), position, chunk.size());
    got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  }
  EXPECT_TRUE(got == body);
  EXPECT_TRUE(WaitFor([&] { return loader.isStopped(); }));
}

TEST(AsyncBufferingLoader, StopEndsAStalledDownloadAtOnce) {
  StandInNode node(StandInNode::Form::PeerCastYT);
  StandInNode::Channel channel;
  channel.stream = Pattern(100000);
  channel.stallAfter = 50000;
  node.AddChannel(kId, channel);
  AsyncBufferingLoader loader;
  ASSERT_TRUE(loader.start(Wide(node.StreamUrl(kId)), L"test", 60000));
  // Both conditions together make sure that stop meets a download which has taken all 50000 bytes
  // and is now stuck.
  ASSERT_TRUE(WaitFor([&] { return node.Stalled() == 1 && loader.getTotal() == 50000; }));
  // The worker waits in a read with a minute's time-out; stop cancels it and joins.
  const auto begin = std::chrono::steady_clock::now();
  loader.stop();
  // Half the 60000 ms time-out, so a stop that merely waited for the read to expire would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 30s);
  EXPECT_TRUE(loader.isStopped());
  // Byte 50001 never came, and a stopped loader has to say so instead of waiting on.
  EXPECT_FALSE(loader.waitFor(50001));
}

TEST(AsyncBufferingLoader, ShortResponseEndsInStartAndIsOnlyPeeked) {
  StandInNode node(StandInNode::Form::PeerCastYT);
  StandInNode::Channel channel;
  channel.stream = Pattern(500);
  node.AddChannel(kId, channel);
  AsyncBufferingLoader loader;
  ASSERT_TRUE(loader.start(Wide(node.StreamUrl(kId)), L"test", 5000));
  std::vector<std::uint8_t> head(1024);
  // Asks for 1024 bytes and gets the 500 there are; the total stays 0 because peeking does not
  // count them.
  EXPECT_EQ(loader.peek(head.data(), head.size()), 500u);
  EXPECT_EQ(loader.getTotal(), 0);
  EXPECT_FALSE(loader.waitFor(1));
  // No answer at all, and addresses that are not http.
  EXPECT_FALSE(loader.start(L"http://127.0.0.1:1/", L"test", 2000));
  EXPECT_FALSE(loader.start(L"file:///etc/passwd", L"test", 2000));
  // The line break would turn the rest of the address into a header line of its own, so start has
  // to refuse it.
  EXPECT_FALSE(loader.start(L"http://127.0.0.1:1/a\r\nX: y", L"test", 2000));
}

}  // namespace
}  // namespace dsp
