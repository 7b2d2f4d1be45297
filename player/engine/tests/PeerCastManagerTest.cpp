#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "player/engine/PeerCastManager.h"
#include "utl/TextUtility.h"
#include "testing/http/RawHttpServer.h"
#include "testing/main/WaitFor.h"
#include "testing/peercast/StandInNode.h"

namespace network {
namespace peer_cast_manager_test {

using qvl::testing::RawHttpServer;
using qvl::testing::StandInNode;

const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";

// Builds the address form SetChannel accepts: host and port of the node under test, then the
// 32-digit ID right after /pls/. The tip in the query is a fixed text; no test here needs anything
// to listen there.
std::wstring Playlist(const std::string& hostPort) {
  return utl::ToWide("http://" + hostPort + "/pls/" + kId + "?tip=127.0.0.1:7144");
}

// Records the callbacks in order and lets a test wait for the end of an update.
struct Events {
  // Guards seen and ended, which the worker writes through Add while the test thread waits in
  // WaitForEnds.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> seen;
  // A running total that is never reset, so a test waits for 1, then 2, then 3 ends, not for one
  // more each time.
  int ended = 0;

  // The callbacks keep a pointer to this object, so it must outlive the manager. Hooks go in
  // before the update starts, or its first calls would be missed.
  void Hook(PeerCastManager& manager) {
    manager.onUpdating.Set([this](bool starting) { Add(starting ? "updating" : "updated"); });
    manager.onChanged.Set([this] { Add("changed"); });
    manager.onUpdated.Set([this] { Add("board"); });
  }
  void Add(const std::string& what) {
    std::lock_guard lock(mutex);
    seen.push_back(what);
    if (what == "updated") ++ended;
    changed.notify_all();
  }
  // Compares the total inside the wait's predicate, so an end that came before the wait began
  // still counts. False means the deadline passed first.
  bool WaitForEnds(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, qvl::testing::kWaitDeadline, [&] { return ended >= count; });
  }
};

// Starts an update once the slot is free: a worker that has made its last call may still be
// leaving, and an update asked for before it has left is dropped.
bool StartUpdate(PeerCastManager& manager) {
  return qvl::testing::WaitFor([&] { return manager.UpdateChannelInfo(); });
}

TEST(PeerCastManager, UpdateStoresTheRecordAndCallsBack) {
  for (auto form : {StandInNode::Form::PeerCastYT, StandInNode::Form::PeerCastStation}) {
    StandInNode node(form);
    StandInNode::Channel channel;
    channel.contact = "http://jbbs.shitaraba.net/bbs/read.cgi/game/1/2/";
    node.AddChannel(kId, channel);
    Events events;
    PeerCastManager manager;
    events.Hook(manager);
    // True says the address names a channel. No record has been fetched yet, which is why the
    // contact is still refused below.
    EXPECT_TRUE(manager.SetChannel(Playlist(node.HostPort())));
    std::wstring contact;
    EXPECT_FALSE(manager.GetContactUrl(contact));
    ASSERT_TRUE(StartUpdate(manager));
    ASSERT_TRUE(events.WaitForEnds(1));
    // "updated" closes the sequence, so once it has been waited for nothing more is appended and
    // the list can be read without the lock.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"updating", "changed", "board", "updated"}));
    EXPECT_TRUE(manager.GetContactUrl(contact));
    EXPECT_EQ(contact, utl::ToWide(channel.contact));
    std::int32_t kbps = 0;
    EXPECT_TRUE(manager.GetBitrate(kbps));
    EXPECT_EQ(kbps, 464);

    // A failed update keeps the record; only the two progress calls happen.
    node.RemoveChannel(kId);
    ASSERT_TRUE(StartUpdate(manager));
    ASSERT_TRUE(events.WaitForEnds(2));
    // Four calls from the first update plus "updating" and "updated" from this one make 6; a
    // "changed" or "board" on failure would push the count higher.
    EXPECT_EQ(events.seen.size(), 6u);
    EXPECT_TRUE(manager.info.HasValue());

    // A file: no record, no request, only the progress calls.
    const auto asked = node.Log().Count();
    // False for an address that names no channel, yet the call still takes effect: the record of
    // the channel before is gone at once.
    EXPECT_FALSE(manager.SetChannel(L"/videos/a.flv"));
    EXPECT_FALSE(manager.info.HasValue());
    ASSERT_TRUE(StartUpdate(manager));
    ASSERT_TRUE(events.WaitForEnds(3));
    EXPECT_EQ(events.seen.size(), 8u);
    EXPECT_EQ(node.Log().Count(), asked);
  }
}

// Holds the first worker inside its own starting callback, so the slot is certainly taken when the
// second update is asked for, whatever the machine's speed.
TEST(PeerCastManager, SecondUpdateWhileOneRunsIsDropped) {
  StandInNode node;
  node.AddChannel(kId, {});
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  int starts = 0;
  Events events;
  PeerCastManager manager;
  manager.SetChannel(Playlist(node.HostPort()));
  manager.onUpdating.Set([&](bool starting) {
    // Just the end goes into events; starts are counted in their own variable under the local
    // mutex.
    if (!starting) return events.Add("updated");
    std::unique_lock lock(mutex);
    ++starts;
    // Blocks the worker, not the test thread. Once release is true it stays true, so the later
    // update passes straight through.
    cv.wait(lock, [&] { return release; });
  });
  EXPECT_TRUE(manager.UpdateChannelInfo());
  EXPECT_FALSE(manager.UpdateChannelInfo());
  {
    // Set under the mutex the worker waits with; otherwise the change could fall between its check
    // and its sleep, and the wake-up would be lost.
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(events.WaitForEnds(1));
  ASSERT_TRUE(StartUpdate(manager));
  ASSERT_TRUE(events.WaitForEnds(2));
  std::lock_guard lock(mutex);
  EXPECT_EQ(starts, 2);
  // Two updates ran and each asked for one report. The refused one was not queued for later, or a
  // third start and request could appear.
  EXPECT_EQ(node.Log().CountPath("/admin"), 2u);
}

// A record asked for the channel before, coming after another was set (a channel change while the
// node answers slowly), is dropped: neither the record nor its contact reaches the new channel.
TEST(PeerCastManager, ARecordForTheChannelBeforeIsDropped) {
  StandInNode node;
  StandInNode::Channel channel;
  channel.contact = "http://jbbs.shitaraba.net/bbs/read.cgi/game/1/2/";
  node.AddChannel(kId, channel);
  std::mutex mutex;
  std::condition_variable cv;
  // started tells the test that the worker is inside its callback; release lets it go on. Both are
  // guarded by the local mutex.
  bool started = false, release = false;
  Events events;
  PeerCastManager manager;
  manager.SetChannel(Playlist(node.HostPort()));
  manager.onChanged.Set([&] { events.Add("changed"); });
  manager.onUpdating.Set([&](bool starting) {
    if (!starting) return events.Add("updated");
    std::unique_lock lock(mutex);
    started = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  ASSERT_TRUE(manager.UpdateChannelInfo());
  {
    std::unique_lock lock(mutex);
    // The channel may be changed only after the update has begun for the old one. Changed earlier,
    // the update would simply run for the file, and the test would prove nothing about a late
    // record.
    ASSERT_TRUE(cv.wait_for(lock, qvl::testing::kWaitDeadline, [&] { return started; }));
  }
  // Returns while the worker is still parked, since release is set further down; a SetChannel that
  // waited for the worker would hang here.
  EXPECT_FALSE(manager.SetChannel(L"/videos/次の動画.flv"));
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(events.WaitForEnds(1));
  EXPECT_EQ(node.Log().CountPath("/admin"), 0u);  // let go of before it was sent
  EXPECT_FALSE(manager.info.HasValue());
  std::wstring contact;
  EXPECT_FALSE(manager.GetContactUrl(contact));
  std::lock_guard lock(events.mutex);
  // No "changed" was recorded, but the closing call still came: a dropped update also reports its
  // end, so a progress display does not stay on.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"updated"}));
}

// A node that takes the record's request and never answers, with a time-out far beyond the common
// wait: another channel set lets go of the request (the next update starts at once), and so does
// the manager's end.
TEST(PeerCastManager, ARequestToASilentNodeHoldsNeitherTheNextChannelNorTheEnd) {
  // Keeps the connection open without writing a byte, until Wait returns false.
  RawHttpServer silent([](const qvl::testing::LoggedRequest&, RawHttpServer::Connection& c) {
    while (c.Wait(20)) {
    }
  });
  StandInNode node;
  node.AddChannel(kId, {});
  Events events;
  // Taken before the manager exists and compared after its destructor, so the measured time covers
  // both abandoned requests.
  const auto asked = std::chrono::steady_clock::now();
  {
    PeerCastManager manager;
    // 120000 ms is two minutes, so a request that merely ran into its time-out could not pass for
    // one that was let go of.
    manager.SetRequestTimeout(120000);
    manager.SetChannel(Playlist(silent.HostPort()));
    events.Hook(manager);
    ASSERT_TRUE(manager.UpdateChannelInfo());
    // Waits until the request has reached the node, so the channel change below meets a request
    // already in flight rather than one not yet sent.
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return silent.Log().Count() == 1; }));
    manager.SetChannel(Playlist(node.HostPort()));
    ASSERT_TRUE(StartUpdate(manager));
    // Two ends: the abandoned request's and that of the update to the answering node. Waiting for
    // one could return before the new record is there.
    ASSERT_TRUE(events.WaitForEnds(2));
    EXPECT_TRUE(manager.info.HasValue());  // the next channel's record
    manager.SetChannel(Playlist(silent.HostPort()));
    ASSERT_TRUE(StartUpdate(manager));
    // Leaves the second request pending as the block closes, which puts the manager's destructor
    // to the same test as SetChannel.
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return silent.Log().Count() == 2; }));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - asked, qvl::testing::kWaitDeadline);
}

// The block ends right after the update is started. That both calls are recorded without a wait
// shows that the destructor returns after the worker's last callback; the 300 ms time-out bounds
// how long a silent node can hold it.
TEST(PeerCastManager, DestructionJoinsARunningUpdate) {
  RawHttpServer silent([](const qvl::testing::LoggedRequest&, RawHttpServer::Connection& c) {
    while (c.Wait(20)) {
    }
  });
  Events events;
  {
    PeerCastManager manager;
    manager.SetRequestTimeout(300);
    manager.SetChannel(Playlist(silent.HostPort()));
    events.Hook(manager);
    manager.UpdateChannelInfo();
  }
  EXPECT_EQ(events.seen, (std::vector<std::string>{"updating", "updated"}));
}

// Passing true asks for the relay check first, false sends the command regardless. Each block's
// manager is destroyed before the node's counters are read, so its workers have finished by then
// and a count of zero is final.
TEST(PeerCastManager, BumpAndStopWorkersFollowTheRelayRule) {
  StandInNode node;
  StandInNode::Channel relaying;
  relaying.relays = 2;
  node.AddChannel(kId, relaying);
  {
    PeerCastManager manager;
    manager.SetChannel(Playlist(node.HostPort()));
    manager.StartBump(true);
    manager.StartStop(true);
  }
  EXPECT_EQ(node.CommandCount("bump") + node.CommandCount("stop"), 0);
  {
    PeerCastManager manager;
    manager.SetChannel(Playlist(node.HostPort()));
    // The channel still has two relays, so the bump arriving at the node shows that false skips
    // the check.
    manager.StartBump(false);
  }
  EXPECT_EQ(node.CommandCount("bump", kId), 1);
  EXPECT_NE(PeerCast::LastBumpTime(false, false), 0u);

  relaying.relays = 0;
  node.AddChannel(kId, relaying);
  {
    PeerCastManager manager;
    manager.SetChannel(Playlist(node.HostPort()));
    // The bump of the block before left the clock running; SetChannel has put it back to zero for
    // the new manager.
    EXPECT_EQ(PeerCast::LastBumpTime(false, false), 0u);
    manager.StartStop(true);
    manager.StartBump(true);  // the stop may already have taken the channel off the report
  }
  // Only the stop is counted. The two workers run side by side, and a channel already stopped is
  // missing from the report, which the rule treats as relaying, so the bump may or may not be
  // sent.
  EXPECT_EQ(node.CommandCount("stop", kId), 1);
  {
    // Workers for a file do nothing.
    PeerCastManager manager;
    // The address names no channel. The stop is asked for without the check, so a total still at 1
    // is due to the address and not to the relay rule.
    manager.SetChannel(L"http://example.com/live.flv");
    manager.StartStop(false);
  }
  EXPECT_EQ(node.CommandCount("stop"), 1);
}

ChannelInfo Record() {
  ChannelInfo info;
  info.name = L"ch";
  info.type = L"FLV";
  info.bitrate = L"500";
  // The tooltip takes its kbps from this number, not from the bitrate text: the name-only record
  // further down has no text and still shows 500 kbps.
  info.numbers.bitrateKbps = 500;
  return info;
}

// Empty parts take their separator with them: artist "Ar", no title and album "A" give "Ar/A", not
// "Ar//A", and a genre without a description gives "Game" with no dash.
TEST(PeerCastManager, ComposedTexts) {
  struct Case {
    std::wstring genre, desc, artist, title, album;
    std::wstring genreDesc, trackText;
  } cases[] = {
      {L"Game", L"RPG", L"", L"", L"", L"Game-RPG", L""},
      {L"", L"RPG", L"", L"", L"", L"RPG", L""},
      {L"Game", L"", L"", L"", L"", L"Game", L""},
      {L"", L"", L"", L"T", L"A", L"", L"T/A"},
      {L"", L"", L"Ar", L"", L"A", L"", L"Ar/A"},
      {L"", L"", L"Ar", L"T", L"A", L"", L"Ar/T/A"},
  };
  for (const auto& c : cases) {
    ChannelInfo info;
    info.genre = c.genre;
    info.desc = c.desc;
    info.track.artist = c.artist;
    info.track.title = c.title;
    info.track.album = c.album;
    PeerCastManager::ComposeTexts(info);
    EXPECT_EQ(info.numbers.genreDesc, c.genreDesc);
    EXPECT_EQ(info.numbers.trackText, c.trackText);
  }
}

TEST(PeerCastManager, OneLineAndMultiLineTexts) {
  const PeerCastManager::TitleParts all{true, true, true, true, true, true};
  const PeerCastManager::TitleParts none{false, false, false, false, false, false};
  ChannelInfo counts = Record();
  // The counts print as [listeners/relays], so 3 and 1 give [3/1].
  counts.numbers.listenerCount = 3;
  counts.numbers.relayCount = 1;
  ChannelInfo full = counts;
  full.genre = L"Game";
  full.desc = L"RPG";
  full.comment = L"hi";
  full.track.title = L"T";
  ChannelInfo nameOnly;
  nameOnly.name = L"ch";
  nameOnly.numbers.bitrateKbps = 500;
  struct Case {
    const char* what;
    ChannelInfo record;
    PeerCastManager::TitleParts parts;
    std::wstring title;
    std::wstring tooltip;
  } cases[] = {
      {"name and type", counts, all, L"ch (FLV) [3/1] ", L"ch (FLV) 500 kbps [3/1]"},
      {"all switches off", counts, none, L"", L"ch (FLV) 500 kbps [3/1]"},
      {"name only", nameOnly, all, L"ch [0/0] ", L"ch 500 kbps [0/0]"},
      {"everything", full, all, L"ch (FLV) [Game-RPG]「hi」T[3/1] ",
       L"ch (FLV) 500 kbps [3/1]\r\n  [Game-RPG]\r\n  「hi」\r\n  T"},
      {"only the genre part", full, {false, false, true, false, false, false}, L"[Game-RPG] ", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PeerCastManager manager;
    // The record goes in with its composed fields still empty; that [Game-RPG] appears shows they
    // are filled on the way to the title.
    manager.info.Set(c.record);
    ASSERT_TRUE(manager.MakeTitleText({}, c.parts));
    EXPECT_EQ(manager.TitleText(), c.title);
    // Takes no switches, so the tooltip stays complete even where the title has every part off.
    ASSERT_TRUE(manager.MakeTooltipText({}));
    // An empty expected tooltip means the case does not check it, not that the tooltip is empty.
    if (!c.tooltip.empty()) {
      EXPECT_EQ(manager.TooltipText(), c.tooltip);
    }
  }
}

TEST(PeerCastManager, CollectsLinksWithRepairedSchemes) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> links;
  } cases[] = {
      {L"thread ttp://jbbs.shitaraba.net/bbs/read.cgi/game/1/2/ here",
       {L"http://jbbs.shitaraba.net/bbs/read.cgi/game/1/2/"}},
      {L"tp://a.example/x ttps://b.example/y https://c.example/?q=1&r=2", {L"http://a.example/x", L"https://b.example/y", L"https://c.example/?q=1&r=2"}},
      {L"ftp://files.example/a", {L"http://files.example/a"}},
      {L"mailto://me mms://s.example/x http:/one-slash", {}},
      {L"http://a.example/ http://a.example/", {L"http://a.example/", L"http://a.example/"}},
      {L"[http://x.example/テスト]", {L"http://x.example/"}},
      {L"", {}},
  };
  for (const auto& c : cases) {
    // The entry already in the list shows that links are appended and the caller's list is not
    // cleared.
    std::vector<std::wstring> links{L"kept"};
    PeerCastManager::CollectLinks(c.text, links);
    std::vector<std::wstring> expected{L"kept"};
    expected.insert(expected.end(), c.links.begin(), c.links.end());
    EXPECT_EQ(links, expected) << utl::ToNarrow(c.text);
  }
}

TEST(PeerCastManager, DisplayCopyAfterReplacementRules) {
  PeerCastManager manager;
  sl::InformationConfig config;
  auto& rules = config.rules;
  // Links are collected before the rules, so a rule that removes one keeps it listed.
  rules[3] = {utl::ReplaceElement(true, L"no links", L"ttp://\\S+", L"")};
  utl::ReplaceElement broken(true, L"broken", L"(", L"x");
  utl::ReplaceElement off(false, L"off", L"ch", L"off");
  // Rules run in order. The first has an invalid pattern and is passed over, the second is
  // switched off, and the third still turns "ch" into "CH".
  rules[0] = {broken, off, utl::ReplaceElement(true, L"upper", L"ch", L"CH")};
  rules[2] = {utl::ReplaceElement(true, L"YP", L"^(sp|tp)(:?)(\\?" L"?)(@*)(\\+?)(#?)", L"")};
  // With no record set there is nothing to copy or compose: all three calls return false and the
  // title stays empty.
  EXPECT_FALSE(manager.MakeDisplayInfo(config));
  EXPECT_FALSE(manager.MakeTitleText({}, {true, true, true, true, true, true}));
  EXPECT_FALSE(manager.MakeTooltipText({}));
  EXPECT_TRUE(manager.TitleText().empty());

  ChannelInfo record = Record();
  record.genre = L"sp:?@@Game";
  record.desc = L"see ttp://b.example/1 now";
  record.track.album = L"https://album.example/";
  manager.info.Set(record);
  ASSERT_TRUE(manager.MakeDisplayInfo(config));
  EXPECT_EQ(manager.DisplayInfo().name, L"CH");
  EXPECT_EQ(manager.DisplayInfo().genre, L"Game");
  EXPECT_EQ(manager.DisplayInfo().desc, L"see  now");
  // The link from the description comes before the album's, and its scheme is repaired although
  // the description itself keeps the short form.
  EXPECT_EQ(manager.Links(), (std::vector<std::wstring>{L"http://b.example/1", L"https://album.example/"}));

  // Fields whose flag is set come from the display copy; the rest from the record.
  PeerCastManager::FieldFlags useReplaced{};
  // Name and genre are taken from the copy, the description is not. The pair is composed after
  // that choice, so a cleaned "Game" stands beside the untouched description.
  useReplaced[0] = true;
  useReplaced[2] = true;
  ASSERT_TRUE(manager.MakeTitleText(useReplaced, {true, false, true, false, false, false}));
  EXPECT_EQ(manager.TitleText(), L"CH [Game-see ttp://b.example/1 now] ");
  ASSERT_TRUE(manager.MakeTooltipText({}));
  EXPECT_EQ(manager.TooltipText(), L"ch (FLV) 500 kbps [0/0]\r\n  [sp:?@@Game-see ttp://b.example/1 now]\r\n  https://album.example/");
}

TEST(PeerCastManager, SetChannelStartsClean) {
  PeerCastManager manager;
  ChannelInfo record = Record();
  // Holds a link so that the list has an entry to lose when the channel is set.
  record.desc = L"http://a.example/";
  manager.info.Set(record);
  ASSERT_TRUE(manager.MakeDisplayInfo({}));
  ASSERT_TRUE(manager.MakeTitleText({}, {true, true, true, true, true, true}));
  ASSERT_TRUE(manager.MakeTooltipText({}));
  PeerCast::LastBumpTime(true, false);
  // Even an address that names no channel clears everything derived from the last one: record,
  // display copy, both texts, links and bump clock.
  EXPECT_FALSE(manager.SetChannel(L"http://example.com/live.flv"));
  EXPECT_FALSE(manager.info.HasValue());
  EXPECT_TRUE(manager.DisplayInfo().name.empty());
  EXPECT_TRUE(manager.TitleText().empty());
  EXPECT_TRUE(manager.TooltipText().empty());
  EXPECT_TRUE(manager.Links().empty());
  EXPECT_EQ(PeerCast::LastBumpTime(false, false), 0u);
  EXPECT_FALSE(manager.Channel().valid);
}

}  // namespace
}  // namespace network
