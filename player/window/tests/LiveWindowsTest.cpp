/*
 * Runs the post overlay, the channel popup, the layered image and the board bar against real
 * engine objects in one process. A test stores data in the engine first and then fires the
 * callback a worker would fire. The windows take such a notice through the event loop, so the test
 * serves events until the result shows and reads the rest afterwards. Static helpers for names,
 * times and placement are checked without that detour. The engine objects are declared before the
 * windows that refer to them and so outlive them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

#include "board/engine/BBSOperator.h"
#include "platform/ui/PlainText.h"
#include "common/controls/TextElement.h"
#include "platform/ui/tests/QtTestApp.h"
#include "player/engine/PeerCastManager.h"
#include "common/callbacks/BoardCallbacks.h"
#include "player/settings/GlobalValues.h"
#include "player/window/BBSDlg.h"
#include "player/window/BarFont.h"
#include "player/window/ChannelDlg.h"
#include "player/window/LayeredWindow.h"
#include "player/window/ResDlg.h"
#include "player/window/tests/RowTexts.h"
#include "testing/main/TempDir.h"
#include "testing/qt/ServeEventsUntil.h"
#include "platform/text/Utf8.h"

namespace live_windows_test {

using qvl::testing::ServeEventsUntil;

// Date and message are fixed so that a whole row's text can be compared exactly.
bbs::ResInfo Res(const std::wstring& number, const std::wstring& name, const std::wstring& mail,
                 const std::wstring& id = L"", int ordinal = 0, int total = 0) {
  bbs::ResInfo res;
  res.number = number;
  res.name = name;
  res.mail = mail;
  res.date = u"2019/02/03(日) 12:34:56.78";
  res.message = u"本文";
  res.id = id;
  res.idOrdinal = ordinal;
  res.idTotal = total;
  return res;
}


TEST(ResDlg, NameSegmentsTimesAndSchemes) {
  // A name starts bold, </B> ends that and <b> starts it again, in either letter case. The last
  // tag has no text behind it and still opens a run, an empty one.
  const auto runs = CResDlg::SplitName(L"A</B>B<b>");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, L"A");
  EXPECT_TRUE(runs[0].bold);
  EXPECT_EQ(runs[1].text, L"B");
  EXPECT_FALSE(runs[1].bold);
  EXPECT_EQ(runs[2].text, L"");
  EXPECT_TRUE(runs[2].bold);

  // The flag asks for seconds. They are left out when the date has none, the fraction .78 is
  // dropped, and a text that is no date comes back whole.
  EXPECT_EQ(CResDlg::TimeOf(L"2019/02/03 12:34", true), L"12:34");
  EXPECT_EQ(CResDlg::TimeOf(L"2019/02/03 12:34:56.78", true), L"12:34:56");
  EXPECT_EQ(CResDlg::TimeOf(L"2019/02/03 12:34:56.78", false), L"12:34");
  EXPECT_EQ(CResDlg::TimeOf(L"あぼーん", false), L"あぼーん");

  sl::ResConfig look;
  // Three different numbers mark the text, link and sage schemes, so the number that comes back
  // names the chosen one.
  look.text[0] = 1;
  look.link[0] = 2;
  look.sage[0] = 3;
  const sl::BoardConfig board;
  struct Case {
    std::wstring mail;
    qvl::COLORREF number;
  };
  // Only the exact mail sage selects the sage scheme. A capital letter or a trailing blank makes
  // it an ordinary mail with the link scheme, and an empty mail keeps the text scheme.
  for (const Case& c : {Case{L"", 1}, Case{L"sage", 3}, Case{L"Sage", 2}, Case{L"sage ", 2}, Case{L"age", 2}}) {
    EXPECT_EQ(CResDlg::Prepare(look, board, Res(L"1", L"n", c.mail), L"").scheme[0], c.number) << c.mail.size();
  }
  // The ID's scheme and counter follow its post count.
  look.idThreshold = 5;
  const auto one = CResDlg::Prepare(look, board, Res(L"1", L"n", L"", L"X", 1, 1), L"");
  EXPECT_EQ(one.idScheme[0], 1u);
  EXPECT_EQ(one.counter, L"");
  const auto three = CResDlg::Prepare(look, board, Res(L"1", L"n", L"", L"X", 2, 3), L"");
  EXPECT_EQ(three.idScheme[0], 2u);
  EXPECT_EQ(three.counter, L" [2/3]");
  EXPECT_EQ(CResDlg::Prepare(look, board, Res(L"1", L"n", L"", L"X", 1, 5), L"").idScheme[0], 3u);
  look.idEnable = false;
  EXPECT_EQ(CResDlg::Prepare(look, board, Res(L"1", L"n", L"", L"X", 2, 3), L"").counter, L"");
}

TEST(ResDlg, DefaultNameHidingAndPlainMarkup) {
  QtTestApp();
  sl::ResConfig look;
  const sl::BoardConfig board;
  // This format type hides a name equal to the board's default. Blanks around either name don't
  // count, so "  名無し " matches.
  look.formatType = 1;
  const auto hidden = CResDlg::Prepare(look, board, Res(L"1", L"  名無し ", L""), L"名無し");
  EXPECT_TRUE(hidden.name.empty());  // and no blank after it
  // The thread view's rule: punctuation in the default name is plain text.
  for (const std::wstring name : {L"名無しさん'", L"`名無し`", L"<名無し>"})
    EXPECT_TRUE(CResDlg::Prepare(look, board, Res(L"1", name, L""), L" " + name).name.empty()) << name.size();
  look.formatType = 0;
  const auto shown = CResDlg::Prepare(look, board, Res(L"1", L"名無し", L""), L"名無し");
  // The blank is a run of its own behind the name, so it disappears together with a hidden name.
  ASSERT_EQ(shown.name.size(), 2u);
  EXPECT_EQ(shown.name[1].text, L" ");
  // A name whose text is markup stays that text.
  const auto markup = CResDlg::Prepare(look, board, Res(L"1", L"&lt;i&gt;x&lt;/i&gt;", L""), L"");
  EXPECT_EQ(markup.name[0].text, L"<i>x</i>");

  // Building the layout needs a painter for its font measurements; nothing is read from this
  // image.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter dc(&scratch);
  const QFont font = utl::FontFromLogFont(look.formatFont);
  dc.setFont(font);
  layout::GridLayout grid;
  ResLayout::Build(dc, look, {markup}, font, font, grid);
  ASSERT_EQ(grid.Rows().size(), 1u);
  EXPECT_EQ(RowTexts(*grid.Rows()[0]), L"1| : |#<i>x</i>| |[|] |2019/02/03(日) 12:34:56.78|本文|#");
  // Walks from the row to its second cell, then to the first line and the first run in it. Each
  // cast is asserted before its result is used.
  const auto line = std::dynamic_pointer_cast<layout::BaseLayout>(grid.Rows()[0]->Cells()[1]->Content()->Children()[0]);
  ASSERT_TRUE(line);
  const auto* run = dynamic_cast<const layout::TextElement*>(line->Children()[0].get());
  ASSERT_TRUE(run);
  // The run is as wide as its literal characters, so the tags were laid out as text and not as
  // formatting.
  EXPECT_EQ(run->GetSize().cx, QFontMetrics(font).horizontalAdvance(QStringLiteral("<i>x</i>")));
}

TEST(ResDlg, BuildsFromTheOperatorsWindowAndFollowsUpdates) {
  QtTestApp();
  bbs::BBSOperator op;
  gl::BoardCallbacks hub(&op);
  sl::BoardConfig board;
  CResDlg overlay(op, hub, board);
  overlay.Refresh();
  EXPECT_EQ(overlay.PopupWidth(), 0);  // no posts
  EXPECT_EQ(overlay.PopupHeight(), 0);
  sl::ResConfig look;
  look.backMarginX = 1;
  look.backMarginY = 1;
  overlay.SetConfig(look, 20);
  // The posts must be stored before the broadcast, because the broadcast carries no posts and the
  // overlay fetches them from the operator.
  op.resWindow.Set({Res(L"1", L"a", L""), Res(L"2", L"b", L"sage")});
  hub.BroadcastResUpdate(false);  // as a worker would after publishing new posts
  ASSERT_TRUE(ServeEventsUntil([&] { return overlay.PopupWidth() > 0; }));
  ASSERT_EQ(overlay.Grid().Rows().size(), 2u);
  // A margin of 1 on both sides adds 2 to the grid's size.
  EXPECT_EQ(overlay.PopupWidth(), overlay.Grid().GetSize().cx + 2);
  EXPECT_EQ(overlay.PopupHeight(), overlay.Grid().GetSize().cy + 2);
  EXPECT_NE(RowTexts(*overlay.Grid().Rows()[0]).find(L"1|"), std::wstring::npos);
  // The overlay sees this change through its reference to the board settings, but lays out the
  // posts again only on a refresh. The second post then comes first.
  board.order = true;
  overlay.Refresh();
  EXPECT_EQ(RowTexts(*overlay.Grid().Rows()[0]).substr(0, 2), L"2|");
}

TEST(ResDlg, PerPixelOpacityGivesTextAndBoxTheirOwnAlpha) {
  QtTestApp();
  bbs::BBSOperator op;
  gl::BoardCallbacks hub(&op);
  sl::BoardConfig board;
  CResDlg overlay(op, hub, board);
  sl::ResConfig look;
  look.backOpaqueEnable = true;
  look.backOpaqueText = 255;
  look.backOpaqueBack = 224;
  overlay.SetConfig(look, 20);
  // The posts are handed over directly here, so no event has to be served before the image is
  // read.
  overlay.Build({Res(L"1", L"名無し", L"")});
  const QImage& image = overlay.Content();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 224);
  bool text = false;
  // The corner shows the background's alpha; one pixel with full alpha anywhere proves that the
  // text keeps its own.
  for (int y = 0; y < image.height() && !text; ++y)
    for (int x = 0; x < image.width() && !text; ++x) text = qAlpha(image.pixel(x, y)) == 255;
  EXPECT_TRUE(text);
}

TEST(ResDlg, Placement) {
  QtTestApp();
  const QRect work(0, 0, 1000, 800);
  // A popup 200 wide centred on 500 starts at 400. Around 50 it would start at -50 and is held at
  // 0; around 950 it would start at 850 and is held at 1000 - 200 = 800.
  EXPECT_EQ(CResDlg::LeftCentred(work, 500, 200), 400);
  EXPECT_EQ(CResDlg::LeftCentred(work, 50, 200), 0);
  EXPECT_EQ(CResDlg::LeftCentred(work, 950, 200), 800);
  // Left of the cursor the popup ends at it, 500 - 200 = 300; right of the cursor it starts there.
  // Both are held inside the work area in the same way.
  EXPECT_EQ(CResDlg::LeftOfCursor(work, 500, 200), 300);
  EXPECT_EQ(CResDlg::LeftOfCursor(work, 100, 200), 0);
  EXPECT_EQ(CResDlg::RightOfCursor(work, 900, 200), 800);
  EXPECT_EQ(CResDlg::RightOfCursor(work, 500, 200), 500);

  bbs::BBSOperator op;
  gl::BoardCallbacks hub(&op);
  sl::BoardConfig board;
  CResDlg overlay(op, hub, board);
  overlay.SetConfig(sl::ResConfig(), 20);
  std::vector<bbs::ResInfo> many(60, Res(L"1", L"a", L""));
  overlay.Build(many);
  ASSERT_GT(overlay.PopupHeight(), 800);  // taller than the work area
  board.order = false;
  // When the overlay is too tall, the end with the last post stays visible: its bottom meets 800
  // and its top becomes negative. In reversed order that post is at the top, so the top is held at
  // 0 instead.
  EXPECT_EQ(overlay.ComputeTop(work, 700), 800 - overlay.PopupHeight());
  board.order = true;
  EXPECT_EQ(overlay.ComputeTop(work, 700), 0);
  board.align = false;
  board.under = true;
  // Placed under the cursor, the overlay starts at 700 plus the 20 given to SetConfig, although it
  // then runs past the work area.
  EXPECT_EQ(overlay.ComputeTop(work, 700), 720);
}

TEST(ChannelDlg, TextSizePlacementAndTheUpdatingText) {
  QtTestApp();
  network::PeerCastManager manager;
  int rebuilt = 0;
  CChannelDlg popup(manager, [&] { ++rebuilt; });
  popup.Refresh();
  EXPECT_EQ(popup.Text(), L"チャンネル情報未取得");
  const std::wstring markup = L"<b>名前</b> &amp;";
  popup.SetText(markup);
  const QFontMetrics metrics(utl::FontFromLogFont(popup.Look().font));
  // The box is the literal text's extent and the margins.
  const QRect extent = metrics.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, qvl::ui::ToQString(markup));
  // Wider than the text would be with its tags removed and its entity decoded, so the markup is
  // measured character by character.
  EXPECT_GT(extent.width(), metrics.horizontalAdvance(QStringLiteral("名前 &")));
  EXPECT_EQ(popup.BoxWidth(), extent.width() + 8);
  EXPECT_EQ(popup.BoxHeight(), extent.height() + 4);
  popup.SetText(L"");
  EXPECT_EQ(popup.BoxWidth(), 0);

  EXPECT_EQ(CChannelDlg::LeftOnMonitor(QRect(0, 0, 1000, 800), -5, 100), 0);
  EXPECT_EQ(CChannelDlg::LeftOnMonitor(QRect(0, 0, 1000, 800), 950, 100), 900);
  EXPECT_EQ(CChannelDlg::LeftOnMonitor(QRect(0, 0, 1000, 800), 10, 100), 10);

  std::int64_t now = 1000;
  // A settable clock lets the test decide how long the update seems to have taken.
  popup.tick = [&] { return now; };
  manager.onUpdating.Get()(true);  // what the manager's worker calls
  ASSERT_TRUE(ServeEventsUntil([&] { return popup.Text() == L"チャンネル情報更新中"; }));
  // The update ends only 100 after it began. The list is rebuilt at once, but the updating text
  // stays until the timer fires, so a short update can still be read.
  now = 1100;
  popup.OnCommand(CChannelDlg::kUpdateEnded);
  EXPECT_EQ(rebuilt, 1);
  EXPECT_TRUE(popup.TimerActive());
  ASSERT_TRUE(ServeEventsUntil([&] { return popup.Text() == L"チャンネル情報未取得"; }));
}

TEST(LayeredWindow, MaskBecomesPremultipliedAlpha) {
  QtTestApp();
  utl::LayeredWindow layered(2, 1, QFont());
  ASSERT_TRUE(layered.IsReady());
  layered.Colour().setPixel(0, 0, qRgb(200, 100, 50));
  layered.Colour().setPixel(1, 0, qRgb(200, 100, 50));
  layered.Mask().setPixel(0, 0, qRgb(192, 192, 192));
  layered.Mask().setPixel(1, 0, qRgb(255, 0, 0));
  ASSERT_TRUE(layered.ApplyMask());
  // The stored bytes are read directly because the premultiplied colour itself is under test.
  const QRgb grey = reinterpret_cast<const QRgb*>(layered.Image().constScanLine(0))[0];
  EXPECT_EQ(qAlpha(grey), 192);
  // Red is scaled by the alpha in whole numbers: 200 * 192 / 255 = 150.
  EXPECT_EQ(qRed(grey), 200 * 192 / 255);
  // Pure red in the mask gives 76, about 0.299 * 255, so the alpha is a weighted brightness and
  // not the plain average of 85.
  EXPECT_EQ(qAlpha(reinterpret_cast<const QRgb*>(layered.Image().constScanLine(0))[1]), 76);
  // An image without any area is reported as not ready.
  EXPECT_FALSE(utl::LayeredWindow(0, 0, QFont()).IsReady());
}

TEST(BBSDlg, StripTextsCountdownAndHits) {
  QtTestApp();
  gl::GlobalValues global;
  network::PeerCastManager peercast;
  std::vector<int> sent;
  CBBSDlg::Host host;
  host.command = [&](int id) { sent.push_back(id); };
  CBBSDlg bar(global, peercast, host);
  bar.ApplyConfig(sl::BBSConfig(), sl::ResConfig());
  EXPECT_EQ(bar.StripHeight(), utl::GetFontLineHeight(utl::FontFromLogFont(sl::BBSConfig().font)) + 4);
  // The width of 600 is what the click positions below are counted from.
  bar.resize(600, bar.StripHeight());
  global.bbsOperator.title.Set(L"<b>スレ</b>");
  global.bbsOperator.status.Set(L"読み込み中");
  global.bbsOperator.postText.Set(L"書き込み中");
  global.config.window.bbsCounter = true;
  BBSBarPainter::Texts texts = bar.CurrentTexts();
  EXPECT_EQ(texts.counter, L"---");  // no countdown runs
  EXPECT_EQ(texts.title, L"<b>スレ</b>");
  global.bbsOperator.countdown.Set(7);
  EXPECT_EQ(bar.CurrentTexts().counter, L"7");
  QImage image(bar.size(), QImage::Format_RGB32);
  {
    QPainter painter(&image);
    // Painting also places the parts of the strip, so positions and clicks are meaningful only
    // after it.
    bar.Paint(painter);
  }
  const QFont font = utl::FontFromLogFont(sl::BBSConfig().font);
  // The counter keeps room for four digits whatever it shows, so the strip doesn't shift as the
  // number shrinks.
  EXPECT_EQ(bar.Placed().counterWidth, QFontMetrics(font).horizontalAdvance(QStringLiteral("0000")));
  // The trailing blank belongs to the post text's width.
  EXPECT_EQ(bar.Placed().post.width(), QFontMetrics(font).horizontalAdvance(QStringLiteral("書き込み中 ")));
  // A click on the countdown toggles the reload; elsewhere on the strip it opens the thread list.
  bar.OnLButtonDown({595 - 4, 2});
  bar.OnLButtonDown({300, 2});
  EXPECT_EQ(sent, (std::vector<int>{CBBSDlg::kAutoReload, CBBSDlg::kThreadSelect}));
  global.config.window.bbsCounter = false;
  {
    // The hidden counter gives up its click area with this repaint; the same position then opens
    // the thread list.
    QPainter painter(&image);
    bar.Paint(painter);
  }
  EXPECT_EQ(bar.Placed().counterWidth, 0);
  sent.clear();
  bar.OnLButtonDown({595 - 4, 2});
  EXPECT_EQ(sent, (std::vector<int>{CBBSDlg::kThreadSelect}));
  // The operator's events reach the bar as its commands.
  global.bbsOperator.onEvent.Get()(bbs::kEventStatusDelayed);
  // The delayed status event empties the status text. The buffer is examined only if Get succeeds.
  EXPECT_TRUE(ServeEventsUntil([&] { return global.bbsOperator.status.Get(texts.status) && texts.status.empty(); }));
}

TEST(BBSDlg, PostBoxHeightGrowsByLines) {
  QtTestApp();
  gl::GlobalValues global;
  network::PeerCastManager peercast;
  int grown = 0;
  CBBSDlg::Host host;
  host.resizeBy = [&](int d) { grown += d; };
  CBBSDlg bar(global, peercast, host);
  // The edit option is on before the bar is shown, so the post box has a height to measure.
  global.config.window.show.edit = true;
  bar.ApplyConfig(sl::BBSConfig(), sl::ResConfig());
  bar.ShowBar(true, true);
  const int line = utl::GetFontLineHeight(bar.PostBox().font());
  // One line of text takes 65 / 40 of the line height, in whole numbers: a line of 20 gives 32.
  // Two more lines add 40, which makes 72.
  EXPECT_EQ(bar.PostBoxHeight(), line * 65 / 40);
  bar.PostBox().setPlainText(QStringLiteral("1\n2\n3"));
  EXPECT_EQ(bar.PostBoxHeight(), line * 65 / 40 + 2 * line);
  // The host is told the change in height, not the new height.
  EXPECT_EQ(grown, 2 * line);
}

TEST(BBSDlg, ASuccessfulPostIsLoggedEmptiedAndMayHideTheBox) {
  QtTestApp();
  qvl::testing::TempDir dir;
  gl::GlobalValues global;
  // The relative log path is resolved against this folder, and the logs folder in it doesn't exist
  // beforehand.
  global.programFolder.folder = dir.path();
  global.config.detail.board.log = true;
  global.config.detail.board.logPath = L"logs/post.txt";
  global.config.detail.board.hide = true;
  global.config.window.show.edit = true;
  global.config.dialog.bbsSage = true;
  network::PeerCastManager peercast;
  int relayouts = 0;
  CBBSDlg::Host host;
  host.relayout = [&] { ++relayouts; };
  CBBSDlg bar(global, peercast, host);
  bar.ApplyConfig(sl::BBSConfig(), sl::ResConfig());
  bar.ShowBar(true, true);
  bar.PostBox().setPlainText(QStringLiteral("こんにちは"));
  global.bbsOperator.onPostResult.Get()(true);  // as the post worker reports
  // After this wait the log, the option and the layout count are read without another one, so they
  // must be settled by the time the box is empty.
  ASSERT_TRUE(ServeEventsUntil([&] { return bar.PostBox().toPlainText().isEmpty(); }));
  // Binary mode keeps the \r\n line ends as they were written.
  std::ifstream in(dir.path() / "logs/post.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Mail:sage\r\n"), std::string::npos);
  EXPECT_NE(log.find("こんにちは\r\n"), std::string::npos);
  EXPECT_FALSE(global.config.window.show.edit);
  EXPECT_EQ(relayouts, 1);
  EXPECT_FALSE(bar.Posting());
}

}  // namespace
