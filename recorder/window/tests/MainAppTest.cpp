/*
 * Tests the app object without its real window or a real PeerCast node: what it stores and posts
 * about downloads, how it reads relay lists, which admin commands it sends, and how it starts and
 * closes a node program. A QObject inbox stands in for the main window and a small HTTP server on
 * the loopback address for the node; both record what reaches them, and the tests compare these
 * records. Posted messages arrive when the Qt event loop runs, and admin commands go out on worker
 * threads, so checks come after processEvents, JoinWorkers or a wait.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/process/ProcessList.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "platform/process/tests/helper/CloseHelper.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/WindowTarget.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/WindowMessages.h"
#include "testing/main/NestedXml.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace {

// Stands in for the main window: keeps the number and wParam of every app message in order of
// delivery and consumes it by returning true. Nothing is recorded at the moment of posting; Qt
// delivers posted events when the receiver's thread processes them, so seen needs no lock.
class Inbox : public QObject {
public:
  std::vector<std::pair<unsigned, std::intptr_t>> seen;
  bool event(QEvent* e) override {
    // The check must come before the cast below, which is unchecked; other events take QObject's
    // usual way.
    if (e->type() != qvl::ui::AppMessageEvent::EventType()) return QObject::event(e);
    auto* m = static_cast<qvl::ui::AppMessageEvent*>(e);
    // Stored without the kWmApp base, so that entries compare directly with the kMsg constants.
    seen.emplace_back(m->message - qvl::ui::kWmApp, m->wParam);
    return true;
  }
};

CChannelList::Texts ChannelTexts(const std::wstring& name, const std::wstring& id) {
  CChannelList::Texts texts;
  texts[CChannelList::kTextName] = name;
  texts[CChannelList::kTextId] = id;
  return texts;
}

// A node that answers viewxml with a set body and counts the stops it is asked for.
class AdminNode {
public:
  // The handler is registered and the port bound before the thread starts, so Host() is valid as
  // soon as the object exists. The handler captures this and runs on the server's threads, which
  // is why it takes the lock before touching body_ or commands_.
  AdminNode() {
    server_.Get("/admin", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard guard(lock_);
      const std::string cmd = request.get_param_value("cmd");
      if (cmd == "viewxml") {
        response.set_content(body_, "text/xml");
        return;
      }
      // Any command but viewxml is recorded, not just stops, as in "stop
      // A0000000000000000000000000000000"; an unwanted request would therefore show up in the
      // count as well.
      commands_.push_back(cmd + " " + request.get_param_value("id"));
      response.status = 302;
      response.set_header("Location", "/html/en/channels.html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only works on a running server: one that never runs could not be stopped.
    if (!qvl::testing::WaitFor([this] { return server_.is_running(); })) std::abort();
  }
  ~AdminNode() {
    // stop() makes listen_after_bind return, which lets the join finish. The thread must be joined
    // before the members go: destroying a joinable std::thread ends the process.
    server_.stop();
    thread_.join();
  }
  void SetBody(std::string body) {
    std::lock_guard guard(lock_);
    body_ = std::move(body);
  }
  // Returns a copy made under the lock, so the caller can compare it while the server goes on
  // answering.
  std::vector<std::string> Commands() {
    std::lock_guard guard(lock_);
    return commands_;
  }
  std::wstring Host() const { return L"127.0.0.1:" + std::to_wstring(port_); }

private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex lock_;
  std::string body_;
  std::vector<std::string> commands_;
};

// peercast-yt's reply, one element a line, as recorded from a running node.
std::string YtViewXml(const std::string& channels) {
  // The channels text is pasted in as it is, so it must already be valid XML. total stays 1
  // however many channels are given; the tests below pass none, one or several, so a reader has to
  // go by the elements.
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<peercast>\n<servent uptime=\"9\"/>\n"
         "<bandwidth out=\"0\" in=\"0\"/>\n<connections total=\"0\" relays=\"0\" direct=\"0\"/>\n"
         "<channels_relayed total=\"1\">\n" + channels + "</channels_relayed>\n<channels_found total=\"0\">\n"
         "</channels_found>\n<host_cache/>\n</peercast>\n";
}

// The id is not escaped here: a caller who wants an & in it passes &amp;, which the XML reader
// turns back into &.
std::string YtChannel(const std::string& id, int listeners, int relays) {
  return "<channel name=\"TestCh テスト\" id=\"" + id +
         "\" bitrate=\"464\" type=\"FLV\" genre=\"game\" desc=\"desc &lt;free&gt;\" url=\"\" uptime=\"6\" "
         "comment=\"\" skips=\"0\" age=\"6\" bcflags=\"0\">\n<relay listeners=\"" + std::to_string(listeners) +
         "\" relays=\"" + std::to_string(relays) + "\" hosts=\"0\" status=\"BROADCAST\"/>\n"
         "<track title=\"\" artist=\"\" album=\"\" genre=\"\" contact=\"\"/>\n</channel>\n";
}

}  // namespace

TEST(Reporting, ProgressStoresAndPostsUntilClosing) {
  QtTestApp();
  CMainApp app;
  Inbox inbox;
  qvl::ui::WindowTarget target(&inbox);
  app.downloadList.AddItem(CChannelList::CItem(L"YP", L"http://yp/", false, 0, 0, ChannelTexts(L"A", L"AAAA")));
  app.ReportDownloadProgress(L"AAAA", L"no window", 0, nullptr);  // no main window yet: nothing
  app.mainWindow = target.Handle();
  app.ReportDownloadProgress(L"AAAA", L"録画中", 5, nullptr);
  app.ReportDownloadProgress(L"AAAA", L"録画中 2", 0, nullptr);
  // No row has the ID ZZZZ, so this report still posts a row message, but with -1 in place of a
  // row.
  app.ReportDownloadStatusF(L"ZZZZ", L"%ls %d", L"再試行", 3);
  app.PostCountsChanged();
  // From here on nothing may be stored or posted: the status stays at the second text and the
  // inbox gets no fifth message.
  app.closing = 1;
  app.ReportDownloadProgress(L"AAAA", L"closing", 9, nullptr);
  app.PostCountsChanged();
  // Delivers the posted messages to the inbox; without it seen would still be empty.
  QCoreApplication::processEvents();
  std::wstring status;
  CChannelList::CItem item;
  ASSERT_TRUE(app.downloadList.GetItem(0, &item));
  EXPECT_EQ(item.statusText, L"録画中 2");
  EXPECT_EQ(inbox.seen, (std::vector<std::pair<unsigned, std::intptr_t>>{
                            {kMsgDownloadRow, 0}, {kMsgDownloadRow, 0}, {kMsgDownloadRow, -1}, {kMsgCountsChanged, 0}}));
}

TEST(Reporting, StatusTextsAndUserAgents) {
  CMainApp app;
  // Status texts have the indexes 0 to 2. Index 3 and a null text are refused, and reading index 3
  // gives an empty text.
  EXPECT_TRUE(app.SetStatusText(2, L"\t停止"));
  EXPECT_FALSE(app.SetStatusText(3, L"x"));
  EXPECT_FALSE(app.SetStatusText(0, nullptr));
  EXPECT_EQ(app.GetStatusText(2), L"\t停止");
  EXPECT_EQ(app.GetStatusText(3), L"");
  // Selection 3 gives the same agent as 0, and -1 gives an empty one.
  const std::pair<int, const wchar_t*> agents[] = {
      {0, L"Quorvel/1.00"}, {1, L"Mozilla/4.0 (compatible; MSIE; Windows NT)"},
      {2, L"Mozilla/5.0 (Windows; U; Windows NT)"}, {3, L"Quorvel/1.00"}, {-1, L""}};
  for (const auto& [select, agent] : agents) {
    app.settings.networkBaseSelectUserAgent = select;
    EXPECT_EQ(app.GetUserAgentString(), agent) << select;
  }
}

TEST(RelayList, ParsesRecordedReplies) {
  std::vector<RelayedChannel> out;
  ASSERT_TRUE(ParseRelayedChannels(qvl::text::FromUtf8(YtViewXml("")), out));
  EXPECT_TRUE(out.empty());
  const std::string two = YtChannel("C4563F11FB63DAC1474E3D95570D570A", 0, 3) +
                          "<channel name=\"no id\"><relay listeners=\"1\" relays=\"1\"/></channel>\n" +
                          YtChannel("D0000000000000000000000000000001", 2, 0);
  ASSERT_TRUE(ParseRelayedChannels(qvl::text::FromUtf8(YtViewXml(two)), out));
  // The channel without an ID is left out and the others keep their order. The same vector serves
  // every call, so this also shows that a call replaces the earlier result and does not add to it.
  EXPECT_EQ(out, (std::vector<RelayedChannel>{{L"C4563F11FB63DAC1474E3D95570D570A", 0, 3, true},
                                              {L"D0000000000000000000000000000001", 2, 0, true}}));
  // PeerCastStation: a session attribute, buffer children, relays listed in both sections.
  const std::string station =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><peercast session=\"0123456789ABCDEF0123456789ABCDEF\">"
      "<servent uptime=\"12\"/><channels_relayed total=\"1\"><channel id=\"E0000000000000000000000000000002\" "
      "name=\"x\" skip=\"0\"><hits hosts=\"0\"/><relay listeners=\"x\" relays=\"1\" hosts=\"0\" status=\"RECEIVE\">"
      "<buffer bytes=\"0\" duration=\"0\"/></relay><track title=\"\"/></channel></channels_relayed>"
      "<channels_found total=\"1\"/></peercast>";
  ASSERT_TRUE(ParseRelayedChannels(qvl::text::FromUtf8(station), out));
  // The listener count "x" is no number and reads as 0. The last field is left at its default
  // here, while the BROADCAST channels above have it true.
  EXPECT_EQ(out, (std::vector<RelayedChannel>{{L"E0000000000000000000000000000002", 0, 1}}));
  // Well-formed XML of another kind fails just as broken XML does. The vector still held the
  // station's channel, so its being empty afterwards shows that failure clears it.
  EXPECT_FALSE(ParseRelayedChannels(L"<html>404</html>", out));
  EXPECT_FALSE(ParseRelayedChannels(L"not xml <", out));
  EXPECT_TRUE(out.empty());
}

TEST(PeerCastControl, RelayStatusMarksChannelsAndReportsFailure) {
  QtTestApp();
  AdminNode node;
  CMainApp app;
  app.settings.networkBaseHost = node.Host();
  app.settings.networkBaseTimeout = 3000;
  Inbox inbox;
  qvl::ui::WindowTarget target(&inbox);
  app.mainWindow = target.Handle();
  const auto handle = target.Handle();
  CChannelList list;
  list.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, ChannelTexts(L"A", L"C4563F11FB63DAC1474E3D95570D570A")));
  int rebuilt = 0;
  app.onChannelStatesChanged = [&] { ++rebuilt; };

  node.SetBody(YtViewXml(YtChannel("C4563F11FB63DAC1474E3D95570D570A", 0, 3)));
  app.RefreshRelayStatus(list, &handle);
  EXPECT_EQ(app.GetStatusText(0), L"接続情報取得完了");
  EXPECT_EQ(rebuilt, 1);

  node.SetBody("<html>not a relay list</html>");
  app.RefreshRelayStatus(list, &handle);
  EXPECT_EQ(app.GetStatusText(0), L"接続情報取得失敗");
  EXPECT_EQ(rebuilt, 2);  // the views are rebuilt all the same

  // Nested deep enough to overflow the reader's stack: a failed read like any other.
  node.SetBody(YtViewXml(YtChannel("C4563F11FB63DAC1474E3D95570D570A", 0, 3) + qvl::testing::NestedXml(200000)));
  app.RefreshRelayStatus(list, &handle);
  EXPECT_EQ(app.GetStatusText(0), L"接続情報取得失敗");
  EXPECT_EQ(rebuilt, 3);

  // Here no node answers at all. The status is the same failure as for the two bad replies, but
  // the count stays at 3: without a reply the views are not rebuilt.
  app.settings.networkBaseHost = L"127.0.0.1:1";
  app.RefreshRelayStatus(list, &handle);
  EXPECT_EQ(app.GetStatusText(0), L"接続情報取得失敗");
  EXPECT_EQ(rebuilt, 3);
  QCoreApplication::processEvents();
}

TEST(PeerCastControl, StopRulesSendOneBatch) {
  AdminNode node;
  CMainApp app;
  app.settings.networkBaseHost = node.Host();
  app.settings.networkBaseTimeout = 3000;
  // The three channels have listeners/relays of 0/0, 1/0 and 0/2. The node's list does not change
  // when a stop arrives, so each rule below sees all three again and the recorded commands add up:
  // without listeners A and C (2), idle A (3), without relays A and B (5), all three (8).
  node.SetBody(YtViewXml(YtChannel("A0000000000000000000000000000000", 0, 0) + YtChannel("B1000000000000000000000000000000", 1, 0) + YtChannel("C2000000000000000000000000000000", 0, 2)));
  app.StopRelaysWithoutListeners();
  // The stops are sent by a worker, so it has to end before the commands are counted.
  app.JoinWorkers();
  EXPECT_EQ(node.Commands(), (std::vector<std::string>{"stop A0000000000000000000000000000000", "stop C2000000000000000000000000000000"}));
  app.StopIdleRelays();
  app.JoinWorkers();
  EXPECT_EQ(node.Commands().size(), 3u);
  app.StopRelaysWithoutRelays();
  app.JoinWorkers();
  EXPECT_EQ(node.Commands().size(), 5u);
  app.StopAllRelays();
  app.JoinWorkers();
  EXPECT_EQ(node.Commands().size(), 8u);
  // The XML reader turns this ID into "x&cmd=fetch", which would add a second cmd to the request's
  // query if it were put into the URL.
  node.SetBody(YtViewXml(YtChannel("x&amp;cmd=fetch", 0, 0)));  // not a channel ID: never sent
  app.StopAllRelays();
  app.JoinWorkers();
  EXPECT_EQ(node.Commands().size(), 8u);
  // The URL itself is one the node would record, so the count staying at 8 shows that the kind
  // alone stopped it.
  app.RunAdminRequests(7, {L"http://" + node.Host() + L"/admin?cmd=bump&id=A0000000000000000000000000000000"});  // no such kind
  EXPECT_EQ(node.Commands().size(), 8u);
}

TEST(PeerCastControl, ClosesOnlyOurNodeByItsPath) {
  using namespace qvl::process::test_support;
  CMainApp app;
  // A copy of its own, so a close helper of another test running at the same time is not "our node".
  qvl::testing::TempDir temp;
  static int round = 0;
  // The process ID keeps test processes running side by side apart, and the round keeps repeats
  // within one process apart, as in peercast-4711-0 and then peercast-4711-1.
  const std::filesystem::path helper =
      temp / "node" / ("peercast-" + std::to_string(::getpid()) + "-" + std::to_string(round++));
  std::filesystem::create_directories(helper.parent_path());
  std::filesystem::copy_file(CloseHelperPath(), helper);
  // peercast.base path relative to the program folder, as the settings usually hold it; the
  // settings in another folder (the XDG fallback), paths still resolve beside the executable.
  app.programFolder = std::filesystem::temp_directory_path();
  app.resourceFolder = helper.parent_path().parent_path();
  const std::wstring path = qvl::file::FromPath(helper.parent_path().filename() / helper.filename());
  app.CloseProgramByPath(path);  // nothing runs: nothing happens
  SetCloseHelperMode("kill-arg");
  ASSERT_TRUE(app.StartPeerCast(path));
  EXPECT_FALSE(app.StartPeerCast(path));  // it runs already
  const auto running = qvl::process::FindOwnProcess(helper);
  ASSERT_TRUE(running);
  // The close below must find a helper that has finished starting up, so its readiness is waited
  // for first.
  ASSERT_TRUE(WaitCloseHelperReady(running->pid));
  app.CloseProgramByPath(path);
  // The node is gone; the "-kill" copy that asked it to quit ends on its own right after.
  EXPECT_TRUE(qvl::testing::WaitFor([&] { return !qvl::process::FindOwnProcess(helper); }));
}

TEST(PeerCastControl, ASecondBatchOfAKindIsDroppedWhileTheFirstRuns) {
  CMainApp app;
  std::mutex lock;
  std::condition_variable changed;
  bool release = false;
  std::vector<std::wstring> sent;
  // Takes the place of the real requests and runs on the workers, so sent and release are touched
  // under the lock while any of them may run.
  app.adminRequestFunction = [&](const std::wstring& url) {
    std::unique_lock guard(lock);
    sent.push_back(url);
    changed.notify_all();
    // Holds the first batch open. The wait gives up the lock, so "stop 1" can be recorded
    // meanwhile.
    if (url == L"bump 1") changed.wait(guard, [&] { return release; });
  };
  app.StartAdminThread(CMainApp::kAdminBump, {L"bump 1"});
  {
    std::unique_lock guard(lock);
    // Once "bump 1" is in the list its batch is certainly running, so the drops below do not
    // depend on timing.
    changed.wait(guard, [&] { return !sent.empty(); });
  }
  app.StartAdminThread(CMainApp::kAdminBump, {L"bump 2"});  // dropped: the first still runs
  app.StartAdminThread(CMainApp::kAdminStop, {L"stop 1"});  // another kind goes on
  app.RunAdminRequests(CMainApp::kAdminBump, {L"bump 3"});  // dropped as well
  {
    std::unique_lock guard(lock);
    // "stop 1" has to arrive before the release; this proves that another kind runs beside the
    // held batch rather than after it.
    changed.wait(guard, [&] { return sent.size() == 2; });
    release = true;
    changed.notify_all();
  }
  // After the join no worker is left and sent can be read without the lock. It must also come
  // before the end of the test: app is declared first and so destroyed last, after the locals its
  // request function refers to.
  app.JoinWorkers();
  EXPECT_EQ(sent, (std::vector<std::wstring>{L"bump 1", L"stop 1"}));
  EXPECT_FALSE(app.AdminBusy(CMainApp::kAdminBump));
  app.StartAdminThread(CMainApp::kAdminBump, {L"bump 4"});  // the kind is free again
  app.JoinWorkers();
  EXPECT_EQ(sent.back(), L"bump 4");
}

TEST(PeerCastControl, EndedAdminThreadsAreJoinedWhenTheNextBatchStarts) {
  CMainApp app;
  std::atomic<int> sent{0};
  app.adminRequestFunction = [&](const std::wstring&) { ++sent; };
  for (int i = 0; i < 20; ++i) {
    // Goes through the kinds 0 to 3 five times, so a thread of one kind must be joined by the
    // start of another kind too.
    app.StartAdminThread(i % 4, {L"u"});
    EXPECT_EQ(app.KeptAdminWorkers(), 1u);  // only the one just started
    // An ended thread stays kept until the next start joins it. Waiting for its kind to be free
    // lets that start find it ended; otherwise two could be kept at once.
    ASSERT_TRUE(qvl::testing::WaitFor([&] { return !app.AdminBusy(i % 4); }));
  }
  EXPECT_EQ(sent, 20);
}
