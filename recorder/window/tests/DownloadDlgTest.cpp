#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowTarget.h"
#include "recorder/channels/CommandTemplate.h"
#include "recorder/lists/DownloadListCtrl.h"
#include "recorder/lists/InfoEdit.h"
#include "recorder/window/ChannelLaunch.h"
#include "recorder/window/DownloadCellText.h"
#include "recorder/window/DownloadDlg.h"
#include "recorder/window/WindowMessages.h"
#include "recorder/window/tests/WindowFixture.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "testing/qt/ServeEventsUntil.h"

namespace {

using namespace std::chrono_literals;
using qvl::testing::ServeEventsUntil;

// The ids differ in their first digits, so an address built from the wrong row shows up in a
// comparison.
const std::wstring kId0 = L"00112233445566778899AABBCCDDEEFF";
const std::wstring kId1 = L"11112233445566778899AABBCCDDEEFF";
const std::wstring kId2 = L"22112233445566778899AABBCCDDEEFF";
const std::wstring kId3 = L"33112233445566778899AABBCCDDEEFF";

// Builds a list entry whose contact address and encoded name are derived from its name, so an
// expected text tells which row it came from. An empty id or tip makes the special rows of the
// address and copy tests.
CChannelList::CItem Channel(const std::wstring& name, const std::wstring& id, const std::wstring& tip = L"127.0.0.1:7144",
                            const std::wstring& type = L"FLV") {
  CChannelList::Texts t;
  t[CChannelList::kTextName] = name;
  t[CChannelList::kTextId] = id;
  t[CChannelList::kTextTip] = tip;
  t[CChannelList::kTextContactUrl] = L"http://bbs.example/" + name;
  t[CChannelList::kTextGenre] = L"ゲーム";
  t[CChannelList::kTextListeners] = L"12";
  t[CChannelList::kTextRelays] = L"3";
  t[CChannelList::kTextBitrate] = L"500";
  t[CChannelList::kTextType] = type;
  t[CChannelList::kTextEncodedName] = L"enc_" + name;
  t[CChannelList::kTextUptime] = L"2:15";
  return CChannelList::CItem(L"YP", L"http://yp.example/", false, 0, 0xFFFFFF, t);
}

// The main window's stand-in: serves the row redraws the workers post.
class WindowSink : public QWidget {
public:
  // Null until the fixture has built the page; a redraw message that arrives before that is taken
  // and dropped.
  CDownloadDlg* page = nullptr;
  int redraws = 0;
  qvl::ui::WindowTarget target{this};

protected:
  bool event(QEvent* e) override {
    // Ordinary widget events keep their normal handling. Every application message counts as
    // handled, including those that are not row redraws.
    if (e->type() != qvl::ui::AppMessageEvent::EventType()) return QWidget::event(e);
    auto* m = static_cast<qvl::ui::AppMessageEvent*>(e);
    if (m->message == qvl::ui::kWmApp + kMsgDownloadRow && page) {
      ++redraws;
      // The message carries the row index in wParam.
      page->RedrawRow(static_cast<int>(m->wParam));
    }
    return true;
  }
};

// Owns the sink and the page and keeps what the page's callbacks were given. Tests fill
// app.downloadList themselves, mostly through AddRows, and set `answer` before a command that asks
// a question.
class DownloadDlgTest : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Each question is recorded and answered at once, so no modal box can hold up the test.
    qvl::ui::SetMessageBoxHook([this](const qvl::ui::MessageBoxRequest& r) {
      asked.push_back(r.text);
      return answer;
    });
    auto& s = app.settings;
    const auto defaults = ColumnSettingTable::DownloadDefaults();
    // The loop index becomes the entry's column kind, so table position and kind agree. The column
    // test relies on this when it adds 18 to kCmdColumnFirst to reach the ID column.
    for (int kind = 0; kind < static_cast<int>(defaults.size()); ++kind) {
      s.downloadColumns.Add(defaults[kind].shown, defaults[kind].caption, kind, defaults[kind].align,
                            defaults[kind].width);
    }
    s.SetText(&qvl::settings::RecorderSettings::networkBaseHost, L"127.0.0.1:7144");
    // No worker ever gets a slot unless a test wants a recording.
    s.downloadLimitDownloadMax = 0;
    app.adminRequestFunction = [this](const std::wstring& url) {
      // Requests come in from worker threads, hence the lock. Tests read adminUrls only after
      // JoinWorkers, when no request is still running.
      std::lock_guard guard(adminLock);
      adminUrls.push_back(url);
    };
    sinkOwner = std::make_unique<WindowSink>();
    // The handle has to be in place before a row is started, as workers post their redraws to it.
    app.mainWindow = sinkOwner->target.Handle();
    page = std::make_unique<CDownloadDlg>(app);
    sinkOwner->page = page.get();
    page->setStatusText = [this](const std::wstring& text) { status = text; };
    page->copyToClipboard = [this](const std::wstring& text) {
      clipboard = text;
      return true;
    };
    page->openUrl = [this](const std::wstring& url, bool board) {
      opened.push_back((board ? L"board " : L"web ") + url);
      return true;
    };
    page->runLaunch = [this](const ChannelLaunch& launch) { launches.push_back(launch); };
    page->showBalloon = [this](const std::wstring& text) { balloons.push_back(text); };
    page->updateChannelViews = [this] { ++viewUpdates; };
    // The layout test computes its expected rectangles from this 800 by 400 size.
    page->resize(800, 400);
  }
  void TearDown() override {
    // A live recording runs until it is told to stop, so every row gets the request first; JoinAll
    // could otherwise wait for a worker that has no reason to end.
    for (int row = 0; row < app.downloadList.GetCount(); ++row) app.downloadList.SetStopRequested(row, true);
    app.downloadWorker.JoinAll();
    app.JoinWorkers();
    // The page goes only after all workers have been joined, and the window handle is cleared
    // before the sink it refers to is destroyed.
    page.reset();
    app.mainWindow = {};
    sinkOwner.reset();
    WindowFixture::TearDown();
  }

  // Takes at most 4 rows, as there are four ids. The rows are added before OnInitDialog, so the
  // page starts with them; a test that adds more rows afterwards has to call SetRowCount.
  void AddRows(int count) {
    const std::wstring ids[] = {kId0, kId1, kId2, kId3};
    for (int i = 0; i < count; ++i) app.downloadList.AddItem(Channel(L"ch" + std::to_wstring(i), ids[i]));
    page->OnInitDialog();
  }
  void Select(std::initializer_list<int> rows) {
    // Row -1 clears the selection. The rows are then added one by one, so an empty list leaves
    // nothing selected.
    page->List()->SelectOnly(-1);
    for (int row : rows) {
      page->List()->selectionModel()->select(page->List()->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Reads the names from the data and not from the view, so the move tests see the real row order.
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    for (int i = 0; i < app.downloadList.GetCount(); ++i) {
      std::wstring name;
      app.downloadList.GetName(i, &name);
      names.push_back(name);
    }
    return names;
  }
  std::wstring Status(int row) {
    std::wstring text;
    app.downloadList.GetStatusText(row, &text);
    return text;
  }

  std::unique_ptr<WindowSink> sinkOwner;
  std::unique_ptr<CDownloadDlg> page;
  std::vector<std::wstring> asked;
  int answer = qvl::ui::IDYES;
  std::wstring status, clipboard;
  std::vector<std::wstring> opened, balloons;
  std::vector<ChannelLaunch> launches;
  std::mutex adminLock;
  std::vector<std::wstring> adminUrls;
  int viewUpdates = 0;
};

// The argument vector a program launch starts with.
std::vector<std::wstring> Arguments(const ChannelLaunch& l) {
  // Expands the template with the values stored in the launch. If the expansion yields nothing,
  // the marker text makes the comparison fail with a readable value instead of an exception.
  return ExpandCommandArguments(l.argumentTemplate, l.fields, l.node, l.filterName, l.ypName, l.ypUrl)
      .value_or(std::vector<std::wstring>{L"(none)"});
}


TEST(DownloadCellText, FormatsOfTheColumns) {
  using namespace qvl::downloads;
  // Whole kilobytes of 1024 bytes, cut and not rounded: 12345678 / 1024 = 12056.3 gives 12,056,
  // and 1023 bytes give 0.
  EXPECT_EQ(FormatKilobytes(12345678), L"12,056 KB");
  EXPECT_EQ(FormatKilobytes(1023), L"0 KB");
  // Sample times count units of 100 ns, 10000000 to the second. Hours take at least three digits
  // and grow beyond that, as with the 1000 hours below.
  EXPECT_EQ(FormatSampleTime(100ULL * 3600 * 10000000), L"100:00:00");
  EXPECT_EQ(FormatSampleTime(1000ULL * 3600 * 10000000), L"1000:00:00");
  // 61.9999999 seconds: the fraction is dropped, so the text stays at 1 minute 1 second.
  EXPECT_EQ(FormatSampleTime(61ULL * 10000000 + 9999999), L"000:01:01");
  // The argument is in minutes: 135 = 2 * 60 + 15.
  EXPECT_EQ(FormatUptime(135), L"02:15");
  EXPECT_EQ(FormatTimeOfDay(-1), L"");
  // Times past midnight wrap round the day: 25 * 3600 + 62 = 90062 seconds, less 86400, leaves
  // 3662, which is 01:01:02.
  EXPECT_EQ(FormatTimeOfDay(25 * 3600 + 62), L"01:01:02");

  CChannelList list;
  list.AddItem(Channel(L"ch", kId0));
  EXPECT_EQ(DownloadCellText(list, 0, kName, 10), L"ch");
  // The last argument is the retry limit shown after the slash. With no retries so far the cell
  // stays empty instead of reading 0/10.
  EXPECT_EQ(DownloadCellText(list, 0, kRetry, 10), L"");
  list.IncrementRetryCount(0);
  list.IncrementRetryCount(0);
  EXPECT_EQ(DownloadCellText(list, 0, kRetry, 10), L"2/10");
  // INT_MAX as the missing count marks the channel as ended, which adds the suffix to the name.
  list.SetMissingCount(0, INT_MAX);
  EXPECT_EQ(DownloadCellText(list, 0, kName, 10), L"ch (終了)");
  EXPECT_EQ(DownloadCellText(list, 0, kDeliverTime, 10), L"02:15");
  // The relay count is padded to two places, hence the blank before the 3.
  EXPECT_EQ(DownloadCellText(list, 0, kListenerRelay, 10), L"12/ 3");
  EXPECT_EQ(DownloadCellText(list, 0, kBitrateYp, 10), L"500");
  EXPECT_EQ(DownloadCellText(list, 0, kStartTime, 10), L"");
  list.SetStartTimeById(kId0.c_str(), 3600 + 120 + 3);
  EXPECT_EQ(DownloadCellText(list, 0, kStartTime, 10), L"01:02:03");
  DownloadStats stats;
  stats.totalBytes = 2048;
  // Bits become kilobits by dividing by 1000 and cutting: 512999 gives 512. The byte total above
  // is divided by 1024 instead.
  stats.currentBitrate = 512999;
  list.SetStatsById(kId0.c_str(), &stats);
  EXPECT_EQ(DownloadCellText(list, 0, kSampleSize, 10), L"2 KB");
  EXPECT_EQ(DownloadCellText(list, 0, kBitrateCurrent, 10), L"512");
  EXPECT_EQ(DownloadCellText(list, 0, kId, 10), kId0);
  EXPECT_EQ(DownloadCellText(list, 0, kYellowPage, 10), L"YP");
  // A row past the end and a column number past the last one both give an empty text, not an
  // error.
  EXPECT_EQ(DownloadCellText(list, 3, kName, 10), L"");
  EXPECT_EQ(DownloadCellText(list, 0, 20, 10), L"");
  // Without a known uptime in minutes the cell falls back to the text that came with the channel,
  // so the leading zero is gone.
  list.SetUptimeMinutes(0, -1);
  EXPECT_EQ(DownloadCellText(list, 0, kDeliverTime, 10), L"2:15");
}

TEST_F(DownloadDlgTest, RecordsAStartedRowAndStopsIt) {
  const auto flv = qvl::testing::MakeFlv();
  ASSERT_FALSE(flv.empty());
  qvl::testing::StandInNode node;
  qvl::testing::StandInNode::Channel channel;
  channel.stream = qvl::testing::ReadFileBytes(flv);
  // The node sends half of the stream and then holds the connection open, so the recording cannot
  // finish by itself before the test stops it.
  channel.stallAfter = channel.stream.size() / 2;  // live: runs until stopped
  node.AddChannel(qvl::text::ToUtf8(kId0), channel);
  qvl::testing::TempDir folder;
  app.settings.SetText(&qvl::settings::RecorderSettings::networkBaseHost, qvl::text::FromUtf8(node.HostPort()));
  app.settings.SetText(&qvl::settings::RecorderSettings::downloadBasePath,
                       qvl::file::FromPath(folder.path()) + L"/");
  // The fixture sets this limit to 0; with 10 the worker gets a slot and really records.
  app.settings.SetValue(&qvl::settings::RecorderSettings::downloadLimitDownloadMax, 10);
  AddRows(2);
  page->List()->SetItemCountKeepScroll(2);

  Select({0});
  EXPECT_TRUE(page->Button(CDownloadDlg::kIdStart)->isEnabled());
  EXPECT_FALSE(page->Button(CDownloadDlg::kIdStop)->isEnabled());
  page->Button(CDownloadDlg::kIdStart)->click();
  EXPECT_TRUE(app.downloadList.GetDownloadStarted(0));
  // The three conditions come from different threads, so the test waits until all hold at once:
  // the node has sent its half, the copy is registered as running and the row's status says the
  // header has been read.
  ASSERT_TRUE(ServeEventsUntil(
      [&] { return node.Stalled() > 0 && app.copyList.IsRunning(kId0) && Status(0) == L"ヘッダー読み込み完了"; }));
  EXPECT_TRUE(ServeEventsUntil([&] { return sinkOwner->redraws > 0; }));
  EXPECT_FALSE(page->Button(CDownloadDlg::kIdStart)->isEnabled());
  EXPECT_TRUE(page->Button(CDownloadDlg::kIdStop)->isEnabled());
  // A second start of a started row does nothing.
  page->OnStart();
  EXPECT_EQ(app.downloadList.GetDownloadCount(), 1);

  // Deleting both rows removes only the idle one.
  Select({0, 1});
  // Row 0 is recording and has to survive; row 1 is idle and goes.
  page->OnDelete();
  ASSERT_EQ(app.downloadList.GetCount(), 1);
  EXPECT_EQ(page->List()->GetItemCount(), 1);
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"ch0"});

  Select({0});
  page->OnCommand(CDownloadDlg::kCmdStop);
  // Stopping only asks the worker to end. The started flag drops later, and the counts and the
  // file are checked only after that.
  ASSERT_TRUE(ServeEventsUntil([&] { return !app.downloadList.GetDownloadStarted(0); }));
  EXPECT_EQ(app.downloadList.GetDownloadCount(), 0);
  EXPECT_EQ(app.copyList.GetCount(), 0);
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.path()))
    if (e.is_regular_file()) files.push_back(e.path());
  // Exactly one file is expected, so neither a second recording nor a leftover partial file may
  // lie in the folder.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_GT(std::filesystem::file_size(files.front()), 0u);
  std::wstring path;
  app.downloadList.GetFilePath(0, &path);
  EXPECT_EQ(qvl::file::FromPath(files.front()), path);
  // With all columns shown, a column's position in the list equals its number in the table, which
  // makes 5 the file path.
  page->OnCommand(CDownloadDlg::kCmdAllColumns);
  EXPECT_EQ(page->CellText(0, 5), path);  // the file path column
}

TEST_F(DownloadDlgTest, BlockedStartShowsTheHostAndStartsNothing) {
  AddRows(1);
  // The flags make this an enabled rule for downloads; the launch test uses kPlayer for the same
  // kind of rule on players.
  app.settings.blockList.Add(BlockList::kEnable | BlockList::kDownload, L"ch0", L".");
  Select({0});
  page->OnStart();
  EXPECT_FALSE(app.downloadList.GetDownloadStarted(0));
  EXPECT_EQ(app.downloadList.GetDownloadCount(), 0);
  // rfind with start position 0 finds the text only at the very beginning, so this is a prefix
  // check. The next check makes sure that something stands between the brackets.
  EXPECT_EQ(Status(0).rfind(L"ブロック (", 0), 0u) << qvl::text::ToUtf8(Status(0));
  EXPECT_NE(Status(0), L"ブロック ()");
}

TEST_F(DownloadDlgTest, MovesKeepTheSelectionTogether) {
  AddRows(4);
  Select({1, 2});
  // Rows 1 and 2 move as one block: ch3 slips above them, and the selection follows to rows 2 and
  // 3.
  page->OnMoveDown();
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"ch0", L"ch3", L"ch1", L"ch2"}));
  EXPECT_EQ(page->List()->GetSelectedRows().size(), 2u);
  EXPECT_TRUE(page->List()->IsRowSelected(2));
  EXPECT_TRUE(page->List()->IsRowSelected(3));
  // The block now touches the end of the list, so the button for moving down is off, yet a direct
  // call must also leave the order alone.
  EXPECT_FALSE(page->Button(CDownloadDlg::kIdDown)->isEnabled());
  EXPECT_TRUE(page->Button(CDownloadDlg::kIdUp)->isEnabled());
  page->OnMoveDown();  // the last rows stay where they are
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"ch0", L"ch3", L"ch1", L"ch2"}));
  Select({0, 1});
  EXPECT_FALSE(page->Button(CDownloadDlg::kIdUp)->isEnabled());
  page->OnMoveUp();
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"ch0", L"ch3", L"ch1", L"ch2"}));
  Select({2});
  // Row 2 holds ch1. It changes places with ch3 and the selection goes with it to row 1.
  page->OnCommand(CDownloadDlg::kIdUp);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"ch0", L"ch1", L"ch3", L"ch2"}));
  EXPECT_TRUE(page->List()->IsRowSelected(1));
  EXPECT_FALSE(page->List()->IsRowSelected(2));
}

TEST_F(DownloadDlgTest, ButtonsFollowTheSelection) {
  // The row colours before the display settings reach the list.
  EXPECT_EQ(page->List()->waitColor, qvl::RGB(255, 191, 191));
  EXPECT_EQ(page->List()->connectColor, qvl::RGB(255, 255, 191));
  EXPECT_EQ(page->List()->recordColor, qvl::RGB(191, 191, 255));
  AddRows(2);
  const int all[] = {CDownloadDlg::kIdStart, CDownloadDlg::kIdStop, CDownloadDlg::kIdDelete, CDownloadDlg::kIdUp,
                     CDownloadDlg::kIdDown, CDownloadDlg::kIdConnect, CDownloadDlg::kIdKeep};
  // With nothing selected only the folder button stays on, as it needs no row.
  Select({});
  for (int id : all) EXPECT_FALSE(page->Button(id)->isEnabled()) << id;
  EXPECT_TRUE(page->Button(CDownloadDlg::kIdFolder)->isEnabled());
  // Sets the flag directly with no worker behind it, so the button states can be checked without
  // timing.
  app.downloadList.SetDownloadStarted(1, true);
  Select({1});
  EXPECT_FALSE(page->Button(CDownloadDlg::kIdStart)->isEnabled());
  EXPECT_FALSE(page->Button(CDownloadDlg::kIdDelete)->isEnabled());
  EXPECT_TRUE(page->Button(CDownloadDlg::kIdStop)->isEnabled());
  // Moving and connecting do not depend on whether the row is started. Down is off because row 1
  // is the last one.
  EXPECT_TRUE(page->Button(CDownloadDlg::kIdUp)->isEnabled());
  EXPECT_FALSE(page->Button(CDownloadDlg::kIdDown)->isEnabled());
  EXPECT_TRUE(page->Button(CDownloadDlg::kIdConnect)->isEnabled());
  // A worker's change of state reaches the buttons through the row redraw.
  app.downloadList.SetDownloadStarted(1, false);
  page->RedrawRow(1);
  EXPECT_TRUE(page->Button(CDownloadDlg::kIdStart)->isEnabled());
  app.downloadList.SetDownloadStarted(1, false);
}

TEST_F(DownloadDlgTest, RelayButtonsSendCheckedNodeAddresses) {
  AddRows(2);
  // An id that is not plain hex digits must not get into a node address; this row is selected
  // below and yet adds no request.
  app.downloadList.AddItem(Channel(L"bad", L"../admin?cmd=stop", L""));
  // Has a valid id but no tip, so its playlist address comes without the ?tip= part.
  app.downloadList.AddItem(Channel(L"notip", kId3, L""));
  page->SetRowCount(4);
  Select({0, 2, 3});
  struct Case {
    int button;
    std::vector<std::wstring> urls;
  } cases[] = {
      {CDownloadDlg::kIdConnect,
       {L"http://127.0.0.1:7144/pls/" + kId0 + L"?tip=127.0.0.1:7144", L"http://127.0.0.1:7144/pls/" + kId3}},
      {CDownloadDlg::kIdBump, {L"http://127.0.0.1:7144/admin?cmd=bump&id=" + kId0,
                               L"http://127.0.0.1:7144/admin?cmd=bump&id=" + kId3}},
      {CDownloadDlg::kIdKeep, {L"http://127.0.0.1:7144/admin?cmd=keep&id=" + kId0,
                               L"http://127.0.0.1:7144/admin?cmd=keep&id=" + kId3}},
      {CDownloadDlg::kIdDisconnect, {L"http://127.0.0.1:7144/admin?cmd=stop&id=" + kId0,
                                     L"http://127.0.0.1:7144/admin?cmd=stop&id=" + kId3}},
  };
  for (const auto& c : cases) {
    adminUrls.clear();
    page->OnCommand(c.button);
    // The requests run on workers. Joining them makes sure the list is complete before it is
    // compared.
    app.JoinWorkers();
    EXPECT_EQ(adminUrls, c.urls) << c.button;
  }
}

TEST_F(DownloadDlgTest, CopyCommandsOnOneAndSeveralRows) {
  AddRows(2);
  // A row without an id is left out of the chat, statistics, playlist, stream and address texts,
  // though it has a tip. The name, contact and detail texts still include it.
  app.downloadList.AddItem(Channel(L"noid", L"", L"192.0.2.1:7144", L"WMV"));
  // This row has an id but no tip: it takes part in the playlist and stream texts but adds nothing
  // to the address text.
  app.downloadList.AddItem(Channel(L"wmv", kId3, L"", L"WMV"));
  page->SetRowCount(4);
  Select({0, 2, 3});
  struct Case {
    int id;
    std::wstring text;
  } cases[] = {
      {CDownloadDlg::kCmdCopyName, L"ch0\r\nnoid\r\nwmv"},
      {CDownloadDlg::kCmdCopyContact, L"http://bbs.example/ch0\r\nhttp://bbs.example/noid\r\nhttp://bbs.example/wmv"},
      {CDownloadDlg::kCmdCopyDetails, L"ch0 (12/ 3) [ゲーム]\r\nnoid (12/ 3) [ゲーム]\r\nwmv (12/ 3) [ゲーム]"},
      {CDownloadDlg::kCmdCopyDetailsMultiline,
       L"ch0 (12/ 3)\r\n  [ゲーム]\r\nnoid (12/ 3)\r\n  [ゲーム]\r\nwmv (12/ 3)\r\n  [ゲーム]"},
      {CDownloadDlg::kCmdCopyChat, L"http://yp.example/chat.php?cn=enc_ch0\r\nhttp://yp.example/chat.php?cn=enc_wmv"},
      {CDownloadDlg::kCmdCopyStats, L"http://yp.example/getgmt.php?cn=enc_ch0\r\nhttp://yp.example/getgmt.php?cn=enc_wmv"},
      {CDownloadDlg::kCmdCopyPlaylist,
       L"http://127.0.0.1:7144/pls/" + kId0 + L"?tip=127.0.0.1:7144\r\nhttp://127.0.0.1:7144/pls/" + kId3},
      {CDownloadDlg::kCmdCopyStream,
       L"http://127.0.0.1:7144/stream/" + kId0 + L".flv\r\nhttp://127.0.0.1:7144/stream/" + kId3 + L".wmv"},
      {CDownloadDlg::kCmdCopyAddress, L"127.0.0.1"},
  };
  for (const auto& c : cases) {
    clipboard.clear();
    // Through the row menu, as the user picks it.
    page->showMenu = [&](QMenu& menu) { qvl::ui::FindMenuAction(menu, c.id)->trigger(); };
    page->OnContextMenu({5, 5});
    EXPECT_EQ(clipboard, c.text) << c.id;
  }
  Select({2});
  clipboard = L"kept";
  page->OnCopy(CDownloadDlg::kCmdCopyPlaylist);  // nothing to copy: the clipboard stays
  EXPECT_EQ(clipboard, L"kept");
  Select({0});
  // No fixed host name is expected, just some text.
  EXPECT_FALSE(page->CopyText(CDownloadDlg::kCmdCopyHostName).empty());
}

TEST_F(DownloadDlgTest, RowMenuChecksTheMouseActionsAndListsFiltersAndTools) {
  AddRows(1);
  auto& s = app.settings;
  // 5 and -1 are both out of range; the menu has to check a valid entry for each all the same.
  s.operationDownloadDouble = 5;
  s.operationDownloadMiddle = -1;
  s.filters.AddItem(CReserveList::CItem{});
  s.filters.AddItem(CReserveList::CItem{});
  s.filters.SetEnabled(0, true);
  s.filters.SetName(0, L"A&B");
  s.filters.SetEnabled(1, false);
  // The first argument enables the tool. The second tool has 0 there, so no menu entry may exist
  // at its position.
  s.tools.Add(1, 0, 0, L"ツール1", L"/bin/echo", L"\"$0\"");
  s.tools.Add(0, 0, 0, L"off", L"/bin/echo", L"");
  // Set inside the callback and later only compared with null, to show that the menu was really
  // opened.
  QMenu* shown = nullptr;
  page->showMenu = [&](QMenu& menu) {
    shown = &menu;
    EXPECT_TRUE(qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdDoublePlay)->isChecked());
    EXPECT_FALSE(qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdDoubleToggle)->isChecked());
    EXPECT_TRUE(qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdMiddleBoardBrowser)->isChecked());
    EXPECT_FALSE(qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdMiddleToggle)->isChecked());
    auto* filter = qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdFilterFirst);
    ASSERT_NE(filter, nullptr);
    // A single & would mark a shortcut letter in a Qt menu, so the filter name is shown with it
    // doubled.
    EXPECT_EQ(filter->text(), QStringLiteral("A&&B"));
    EXPECT_EQ(qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdFilterFirst + 1), nullptr);
    ASSERT_NE(qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdToolFirst), nullptr);
    EXPECT_EQ(qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdToolFirst + 1), nullptr);
    EXPECT_NE(qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdToolSettings), nullptr);
    qvl::ui::FindMenuAction(menu, CDownloadDlg::kCmdMiddleToggle)->trigger();
  };
  page->show();
  // Lays the rows out now, so that the point (10, 5) lies on row 0 when the event arrives.
  page->List()->doItemsLayout();
  QContextMenuEvent onRow(QContextMenuEvent::Mouse, QPoint(10, 5), page->List()->viewport()->mapToGlobal(QPoint(10, 5)));
  QApplication::sendEvent(page->List()->viewport(), &onRow);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(s.operationDownloadDouble, 1);  // corrected when the menu opened
  // Here -1 counted as 0, the board browser, until the toggle entry picked in the menu stored 2.
  EXPECT_EQ(s.operationDownloadMiddle, 2);

  // Names into the filter tab; a disabled filter takes none.
  std::vector<std::wstring> newNames;
  std::vector<std::pair<int, std::vector<std::wstring>>> added;
  page->newFilterFromNames = [&](const std::vector<std::wstring>& names) { newNames = names; };
  page->addNamesToFilter = [&](int k, const std::vector<std::wstring>& names) { added.push_back({k, names}); };
  Select({0});
  page->OnCommand(CDownloadDlg::kCmdNewFilter);
  EXPECT_EQ(newNames, std::vector<std::wstring>{L"ch0"});
  page->OnCommand(CDownloadDlg::kCmdFilterFirst);
  // Filter 1 is disabled and filter 7 does not exist; neither may reach the callback, so one entry
  // is left in the end.
  page->OnCommand(CDownloadDlg::kCmdFilterFirst + 1);
  page->OnCommand(CDownloadDlg::kCmdFilterFirst + 7);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].first, 0);
  int forwarded = 0;
  page->forwardCommand = [&](int id) { forwarded = id; };
  // The page does not handle this command itself: it passes the number on and returns false.
  EXPECT_FALSE(page->OnCommand(CDownloadDlg::kCmdToolSettings));
  EXPECT_EQ(forwarded, CDownloadDlg::kCmdToolSettings);
}

TEST_F(DownloadDlgTest, DoubleAndMiddleClicksFollowTheirSettings) {
  AddRows(2);
  app.settings.players.Add(1, 0, 0, 0, L"FLV", L"/usr/bin/player", L"\"$0\"");
  // 0 makes a double click start or stop the selection, 1 makes it play.
  app.settings.operationDownloadDouble = 0;
  Select({0, 1});
  page->OnDoubleClick();  // the first row decides: start both
  EXPECT_TRUE(app.downloadList.GetDownloadStarted(0));
  EXPECT_TRUE(app.downloadList.GetDownloadStarted(1));
  // Both rows are started now, so the same action stops them. The workers end on their own
  // threads, hence the wait for the count.
  page->OnDoubleClick();
  ASSERT_TRUE(ServeEventsUntil([&] { return app.downloadList.GetDownloadCount() == 0; }));
  EXPECT_EQ(Status(0), L"ダウンロード停止");

  app.settings.operationDownloadDouble = 1;
  Select({1});
  page->OnDoubleClick();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(Arguments(launches[0]), std::vector<std::wstring>{L"ch1"});

  struct Case {
    int middle;
    std::wstring opened;
  } cases[] = {{0, L"board http://bbs.example/ch1"}, {1, L"web http://bbs.example/ch1"}};
  // Setting 0 opens the contact address in the board browser and 1 in the web browser. Row 0 is
  // selected beforehand to show that the click moves the selection to row 1.
  for (const auto& c : cases) {
    opened.clear();
    app.settings.operationDownloadMiddle = c.middle;
    Select({0});
    page->OnMiddleButton(1);  // that row alone
    EXPECT_EQ(page->List()->GetSelectedRows(), std::vector<int>{1});
    EXPECT_EQ(opened, std::vector<std::wstring>{c.opened});
  }
  // The middle button on the list itself.
  opened.clear();
  app.settings.operationDownloadMiddle = 1;
  page->show();
  // visualRect needs finished row positions, so the layout is forced before the click point is
  // taken.
  page->List()->doItemsLayout();
  const QPoint onRow0 = page->List()->visualRect(page->List()->model()->index(0, 0)).center();
  QMouseEvent press(QEvent::MouseButtonPress, onRow0, page->List()->viewport()->mapToGlobal(onRow0), Qt::MiddleButton,
                    Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(page->List()->viewport(), &press);
  EXPECT_EQ(opened, std::vector<std::wstring>{L"web http://bbs.example/ch0"});
  // Setting 2 toggles the download: the first click starts row 0 and the second stops it.
  app.settings.operationDownloadMiddle = 2;
  page->OnMiddleButton(0);
  EXPECT_TRUE(app.downloadList.GetDownloadStarted(0));
  page->OnMiddleButton(0);
  ASSERT_TRUE(ServeEventsUntil([&] { return app.downloadList.GetDownloadCount() == 0; }));
}

TEST_F(DownloadDlgTest, PlayChoosesAPlayerPerRowConnectsAndAsksForSeveral) {
  AddRows(2);
  app.downloadList.AddItem(Channel(L"web", kId2, L"127.0.0.1:7144", L"WMV"));
  app.downloadList.AddItem(Channel(L"ogg", kId3, L"127.0.0.1:7144", L"OGG"));
  page->SetRowCount(4);
  auto& players = app.settings.players;
  players.Add(1, 0, 0, 1, L"FLV", L"", L"\"$0\"");  // no path: passed over
  players.Add(1, 0, 1, 1, L"FLV", L"/usr/bin/player", L"\"$0\" \"$3\"");
  // The second argument makes this a browser entry: no path is needed, and the expanded template,
  // here the contact address, is what gets opened.
  players.Add(1, 1, 0, 0, L"WMV", L"", L"$3");
  // The same channel in the channel list, matched by its id, so that playing the download row can
  // mark it as playing there too.
  app.channelList.AddItem(Channel(L"ch0", kId0));

  Select({0});
  page->OnCommand(CDownloadDlg::kCmdPlay);
  // One row is played without a question; only a selection of several rows asks first.
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].path, L"/usr/bin/player");
  EXPECT_EQ(Arguments(launches[0]), (std::vector<std::wstring>{L"ch0", L"http://bbs.example/ch0"}));
  EXPECT_NE(launches[0].connectUrl.find(L"/pls/" + kId0), std::wstring::npos);
  EXPECT_TRUE(app.channelList.GetPlaying(0));
  EXPECT_EQ(viewUpdates, 1);

  launches.clear();
  answer = qvl::ui::IDNO;
  Select({1, 2, 3});
  page->OnPlay();
  // After the answer no, the question has been put once and no launch has been made.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], CDownloadDlg::kMultipleSelectionQuestion);
  EXPECT_TRUE(launches.empty());

  answer = qvl::ui::IDYES;
  page->OnPlay();
  ASSERT_EQ(launches.size(), 2u);  // the OGG row has no player
  EXPECT_FALSE(launches[0].browser);
  EXPECT_TRUE(launches[1].browser);
  // The WMV row goes to the browser entry. That player is not set to connect the relay, so
  // connectUrl stays empty.
  EXPECT_EQ(launches[1].url, L"http://bbs.example/web");
  EXPECT_TRUE(launches[1].connectUrl.empty());

  // A blocked player start: a balloon, nothing started.
  launches.clear();
  app.settings.blockList.Add(BlockList::kEnable | BlockList::kPlayer, L"ch1", L".");
  Select({1});
  page->OnPlay();
  EXPECT_TRUE(launches.empty());
  ASSERT_EQ(balloons.size(), 1u);
  // Only the beginning is compared: the message and then the channel name on the second line. What
  // follows is left open.
  EXPECT_EQ(balloons[0].rfind(L"プレイヤーの起動をブロックしました\nch1\n", 0), 0u);
}

TEST_F(DownloadDlgTest, ToolsAndAddressesRunPerRow) {
  AddRows(2);
  app.settings.tools.Add(1, 0, 0, L"tool", L"/usr/bin/tool", L"\"$0\"");
  app.settings.tools.Add(1, 1, 0, L"web", L"", L"$3");
  app.settings.tools.Add(0, 0, 0, L"off", L"/usr/bin/off", L"");
  Select({0, 1});
  answer = qvl::ui::IDNO;
  // Two rows are selected, so a tool asks just as the player does, and the answer no starts
  // nothing.
  page->OnCommand(CDownloadDlg::kCmdToolFirst);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(launches.empty());
  answer = qvl::ui::IDYES;
  page->OnCommand(CDownloadDlg::kCmdToolFirst);
  // One launch per row in row order, so the second belongs to ch1.
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[1].path, L"/usr/bin/tool");
  EXPECT_EQ(Arguments(launches[1]), std::vector<std::wstring>{L"ch1"});
  page->OnCommand(CDownloadDlg::kCmdToolFirst + 2);  // disabled
  page->OnCommand(CDownloadDlg::kCmdToolFirst + 9);  // no such tool
  EXPECT_EQ(launches.size(), 2u);
  Select({1});
  // Tool numbers count disabled tools too: 1 is the browser tool, while 2, refused above, was the
  // disabled one.
  page->OnCommand(CDownloadDlg::kCmdToolFirst + 1);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_TRUE(launches[2].browser);
  EXPECT_EQ(launches[2].url, L"http://bbs.example/ch1");

  std::vector<std::wstring> folders;
  page->openFolder = [&](const std::wstring& folder) {
    folders.push_back(folder);
    return true;
  };
  app.settings.SetText(&qvl::settings::RecorderSettings::downloadBasePath, L"/tmp/recordings/");
  // The button and the menu command must both hand over the configured folder unchanged.
  page->Button(CDownloadDlg::kIdFolder)->click();
  page->OnCommand(CDownloadDlg::kCmdOpenFolder);
  EXPECT_EQ(folders, (std::vector<std::wstring>{L"/tmp/recordings/", L"/tmp/recordings/"}));

  opened.clear();
  // Row 1 is still selected. Chat and statistics addresses are built from the channel page address
  // and the encoded name, and open in the web browser.
  page->OnCommand(CDownloadDlg::kCmdOpenChat);
  page->OnCommand(CDownloadDlg::kCmdOpenStats);
  page->OnCommand(CDownloadDlg::kCmdOpenContactInBoardBrowser);
  EXPECT_EQ(opened, (std::vector<std::wstring>{L"web http://yp.example/chat.php?cn=enc_ch1",
                                               L"web http://yp.example/getgmt.php?cn=enc_ch1",
                                               L"board http://bbs.example/ch1"}));
}

TEST_F(DownloadDlgTest, SelectionTextsAndInformationBar) {
  auto& s = app.settings;
  s.infoDownload = 1;
  s.infoLine = 2;
  // In these formats $0 is the name, $3 the contact address, $6 the listeners and $7 the relays.
  s.SetText(&qvl::settings::RecorderSettings::infoFormat, L"$0 ($6/ $7)");
  s.SetText(&qvl::settings::RecorderSettings::statusFormat, L"$3");
  AddRows(2);
  Select({1});
  EXPECT_EQ(status, L"http://bbs.example/ch1");
  EXPECT_EQ(page->InfoBar()->toPlainText(), QStringLiteral("ch1 (12/ 3)"));
  Select({0, 1});
  // With several rows selected the status text gives their number and the information bar is
  // emptied, since no single channel can be described.
  EXPECT_EQ(status, L"2 チャンネルを選択");
  EXPECT_TRUE(page->InfoBar()->toPlainText().isEmpty());
  Select({});
  EXPECT_EQ(status, L"");

  page->LayoutControls();
  const QFontMetrics metrics(page->InfoBar()->font());
  // Two text lines, as infoLine says, plus 8 pixels around them.
  const int height = 2 * (metrics.height() + metrics.leading()) + 8;
  EXPECT_FALSE(page->InfoBar()->isHidden());
  EXPECT_EQ(page->InfoBar()->geometry(), QRect(0, 400 - height, 800, height));
  // QRect::bottom() is the last row inside the rectangle, hence the extra -1: the list ends right
  // above the bar.
  EXPECT_EQ(page->List()->geometry().bottom(), 400 - height - 1);
  s.infoEnableBg = 1;
  s.infoBg = qvl::RGB(1, 2, 3);
  page->ApplyInfoBarLook();
  EXPECT_EQ(page->InfoBar()->palette().color(QPalette::Base), QColor(1, 2, 3));
  page->ToggleInfoBar();  // the status-bar click
  EXPECT_FALSE(s.infoDownload);
  EXPECT_TRUE(page->InfoBar()->isHidden());
  // With the bar hidden the list takes the full height of 400, and its last pixel row is 399.
  EXPECT_EQ(page->List()->geometry().bottom(), 399);
}

TEST_F(DownloadDlgTest, ColumnsFromTheHeaderMenu) {
  AddRows(1);
  auto* list = page->List();
  int shownByDefault = 0;
  for (const auto& d : ColumnSettingTable::DownloadDefaults()) shownByDefault += d.shown ? 1 : 0;
  // The expected number is counted from the defaults, so a change to the default table does not
  // break this check.
  EXPECT_EQ(list->GetColumnCount(), shownByDefault);
  EXPECT_EQ(page->CellText(0, 0), L"ch0");
  page->OnCommand(CDownloadDlg::kCmdAllColumns);

  page->OnCommand(CDownloadDlg::kCmdCompactColumns);
  // The compact set has three columns and also turns stretching on. Position 2 is the retry count,
  // empty as long as nothing was retried.
  EXPECT_EQ(list->GetColumnCount(), 3);
  EXPECT_TRUE(app.settings.downloadStretch);
  EXPECT_EQ(page->CellText(0, 2), L"");  // retry 0
  page->OnCommand(CDownloadDlg::kCmdColumnFirst + 1);  // the status stays
  EXPECT_EQ(list->GetColumnCount(), 3);
  // The header menu's commands come to the page as WM_COMMAND.
  qvl::ui::AppMessageEvent toggle(qvl::ui::kWmCommand, CDownloadDlg::kCmdColumnFirst + 18, 0);  // ID
  QApplication::sendEvent(page.get(), &toggle);
  EXPECT_EQ(list->GetColumnCount(), 4);
  EXPECT_EQ(page->CellText(0, 3), kId0);
  // The same command toggles, so the second call hides the column again.
  page->OnCommand(CDownloadDlg::kCmdColumnFirst + 18);
  EXPECT_EQ(list->GetColumnCount(), 3);
  page->OnCommand(CDownloadDlg::kCmdColumnFirst + 40);  // no such entry
  EXPECT_EQ(list->GetColumnCount(), 3);

  page->OnCommand(CDownloadDlg::kCmdAllColumns);
  // Showing all 20 columns also turns stretching off again.
  EXPECT_EQ(list->GetColumnCount(), 20);
  EXPECT_FALSE(app.settings.downloadStretch);

  int page_ = -1;
  page->viewSettings = [&](int p) { page_ = p; };
  page->OnCommand(CDownloadDlg::kCmdHeaderSettings);
  // The header command opens the view settings on page 7, and the settings remember that page as
  // well.
  EXPECT_EQ(page_, 7);
  EXPECT_EQ(app.settings.dialogMain, 7);

  list->SetColumnWidth(0, 123);
  // Copies the widths and the order from the list into the settings, one value for each of the 20
  // columns shown.
  page->StoreColumnState();
  EXPECT_EQ(app.settings.listDownloadWidth.size(), 20u);
  EXPECT_EQ(app.settings.listDownloadWidth[0], 123);
  EXPECT_EQ(app.settings.listDownloadOrder.size(), 20u);
}

}  // namespace
