/*
 * Checks the helpers between the program's own types and Qt: posting to a window, command
 * dispatch, menus built from tables, text, message boxes, the clipboard, dialog units and fonts.
 * Tests that need widgets, events or the application's font call QtTestApp() first, which makes
 * the one QApplication and returns the same one afterwards. Posted work arrives only when
 * processEvents() runs on the test's thread, so the window tests post, join the worker, and then
 * serve the events. Recorder plays the window in them.
 */
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/LogFont.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/WindowTarget.h"
#include "platform/ui/tests/QtTestApp.h"

using namespace qvl::ui;

namespace {

// Stands in for a window: event() keeps the three values of every app message in order of arrival
// and returns true, so that Qt takes them as handled. Other events must go on to QObject::event,
// which serves queued calls, timers and deferred deletion.
class Recorder : public QObject {
public:
  std::vector<std::tuple<unsigned, std::intptr_t, std::intptr_t>> seen;
  bool event(QEvent* e) override {
    // The type is compared first because the static_cast below is valid for this event class
    // alone.
    if (e->type() == AppMessageEvent::EventType()) {
      auto* m = static_cast<AppMessageEvent*>(e);
      seen.emplace_back(m->message, m->wParam, m->lParam);
      return true;
    }
    return QObject::event(e);
  }
};

}  // namespace

TEST(WindowHandle, PostsFromWorkerThreadsInOrder) {
  QtTestApp();
  Recorder window;
  WindowTarget target(&window);
  WindowHandle handle = target.Handle();
  // The handle is captured by value, so the thread works on its own copy and not on the test's
  // variable.
  std::thread worker([handle] {
    handle.PostApp(10, 2);
    handle.PostCommand(32795);
  });
  // Joining first means both posts are in the queue before the events are served; the order check
  // would otherwise depend on timing.
  worker.join();
  QCoreApplication::processEvents();
  ASSERT_EQ(window.seen.size(), 2u);
  // The app message number is an offset: 10 arrives as kWmApp + 10, and the parameter left out
  // arrives as 0. A command carries its id in wParam instead.
  EXPECT_EQ(window.seen[0], std::make_tuple(kWmApp + 10, std::intptr_t{2}, std::intptr_t{0}));
  EXPECT_EQ(window.seen[1], std::make_tuple(kWmCommand, std::intptr_t{32795}, std::intptr_t{0}));
}

TEST(WindowHandle, PostingAfterTheWindowIsGoneDoesNothing) {
  QtTestApp();
  // A handle that no target has given out has no window, so posting through it reports false.
  WindowHandle handle;
  EXPECT_FALSE(handle.PostApp(1));
  {
    auto window = std::make_unique<Recorder>();
    WindowTarget target(window.get());
    handle = target.Handle();
    EXPECT_TRUE(handle.PostApp(17));  // pending when the window goes: dropped, not delivered
    // The target is cleared while the window still exists; then the window goes, and Qt removes
    // the events still queued for it.
    target.Clear();
    window.reset();
  }
  EXPECT_FALSE(handle.IsAlive());
  EXPECT_FALSE(handle.PostApp(17));
  // Serves the queue once more, so that a message which outlived its window would be delivered
  // here.
  QCoreApplication::processEvents();
}

TEST(WindowHandle, PostedCallsRunOnTheWindowThreadAndNeverAfterItIsGone) {
  QtTestApp();
  int ran = 0;
  std::thread::id ranOn;
  auto window = std::make_unique<Recorder>();
  WindowTarget target(window.get());
  WindowHandle handle = target.Handle();
  // The posted call writes ran and ranOn by reference. That needs no lock, since it runs in
  // processEvents() on the test's own thread, after the join.
  std::thread worker([&, handle] { handle.PostCall([&] { ++ran; ranOn = std::this_thread::get_id(); }); });
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // True means the call was queued, not that it will run: the window goes before the next
  // processEvents(), and ran stays 1.
  EXPECT_TRUE(handle.PostCall([&] { ++ran; }));
  target.Clear();
  window.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(handle.PostCall([&] { ++ran; }));
}

TEST(CommandDispatcher, SingleIdsWinOverRanges) {
  CommandDispatcher dispatcher;
  std::vector<int> calls;
  // The range is registered before the single id inside it, so 32800 shows that the single one
  // wins even when it comes later. Both ends belong to the range: 32808 is dispatched and 32809 is
  // not.
  dispatcher.OnRange(32799, 32808, [&](int id) { calls.push_back(id); });
  dispatcher.On(32800, [&] { calls.push_back(-1); });
  EXPECT_TRUE(dispatcher.Dispatch(32799));
  EXPECT_TRUE(dispatcher.Dispatch(32800));
  EXPECT_TRUE(dispatcher.Dispatch(32808));
  EXPECT_FALSE(dispatcher.Dispatch(32809));
  EXPECT_EQ(calls, (std::vector<int>{32799, -1, 32808}));
  EXPECT_TRUE(dispatcher.Handles(32805));
  EXPECT_FALSE(dispatcher.Handles(1));
}

TEST(MenuTable, BuildsTheModelAndDispatches) {
  QtTestApp();
  CommandDispatcher dispatcher;
  int fired = 0;
  dispatcher.On(33238, [&] { ++fired; });
  // An entry with children becomes a submenu and needs no id of its own. The two flags after a
  // text are checked and enabled, so the last entry starts checked and disabled.
  std::vector<MenuItemSpec> table{
      {32795, L"更新(&R)"},
      MenuItemSpec::Separator(),
      {0, L"間隔", false, true, false, {{32799, L"1分"}, {32800, L"2分"}, {32801, L"3分"}}},
      {33238, L"検索(&F)", true, false},
  };
  // The menu is declared after the dispatcher and so destroyed before it; its actions call into
  // the dispatcher.
  std::unique_ptr<QMenu> menu(BuildMenu(table, &dispatcher, nullptr));
  ASSERT_EQ(menu->actions().size(), 4);
  EXPECT_TRUE(menu->actions()[1]->isSeparator());
  QAction* search = FindMenuAction(*menu, 33238);
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->isChecked());
  EXPECT_FALSE(search->isEnabled());
  // QAction::trigger() does nothing on a disabled action, so the command has to be enabled before
  // it can fire.
  search->setEnabled(true);
  search->trigger();
  EXPECT_EQ(fired, 1);

  // The range may reach past the items present: only 32799 to 32801 exist here. These ids sit in
  // the submenu, so the lookups have to descend into it.
  CheckMenuRadio(*menu, 32799, 32808, 32800);
  EXPECT_FALSE(FindMenuAction(*menu, 32799)->isChecked());
  EXPECT_TRUE(FindMenuAction(*menu, 32800)->isChecked());
  EXPECT_TRUE(SetMenuEnabled(*menu, 32801, false));
  EXPECT_FALSE(FindMenuAction(*menu, 32801)->isEnabled());
  EXPECT_TRUE(RemoveMenuItem(*menu, 32801));
  EXPECT_EQ(FindMenuAction(*menu, 32801), nullptr);
  EXPECT_FALSE(SetMenuChecked(*menu, 1, true));
}

TEST(PlainText, OutsideTextsStayPlain) {
  QtTestApp();
  // Qt takes a single & in a menu text as the mnemonic mark, so it is doubled to show as itself.
  EXPECT_EQ(MenuText(L"A&B <b>"), QStringLiteral("A&&B <b>"));
  EXPECT_EQ(ToolTipText(L"<b>x</b>").contains(QStringLiteral("<b>x")), false);
  QLabel label;
  SetPlainLabel(label, L"<i>チャンネル</i>");
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(FromQString(label.text()), L"<i>チャンネル</i>");
  // The emoji lies outside the 16-bit range: QString holds it as a surrogate pair, which must come
  // back as one character.
  EXPECT_EQ(FromQString(ToQString(L"😀日本")), L"😀日本");
}

TEST(MessageBox, HookAnswersAndSeesTheChoice) {
  QtTestApp();
  MessageBoxRequest seen;
  SetMessageBoxHook([&](const MessageBoxRequest& r) {
    seen = r;
    return IDNO;
  });
  EXPECT_EQ(MessageBox(nullptr, L"終了しますか？", L"Quorvel", MB_YESNO | MB_ICONINFORMATION), IDNO);
  EXPECT_EQ(seen.text, L"終了しますか？");
  EXPECT_EQ(seen.type, MB_YESNO | MB_ICONINFORMATION);
  // The hook refers to the local variable seen, so it must be removed before the test returns.
  SetMessageBoxHook(nullptr);
}

TEST(Clipboard, RoundTrip) {
  QtTestApp();
  ASSERT_TRUE(CopyToClipboard(L"http://127.0.0.1:7144/pls/ABC 日本"));
  EXPECT_EQ(ClipboardText(), L"http://127.0.0.1:7144/pls/ABC 日本");
}

TEST(DialogUnits, ScaleAsMulDiv) {
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height: 50 * 6 / 4 = 75 and 8 * 13 / 8 = 13.
  const DialogUnits units(6, 13);
  EXPECT_EQ(units.X(4), 6);
  EXPECT_EQ(units.X(50), 75);
  EXPECT_EQ(units.Y(8), 13);
  EXPECT_EQ(units.Y(14), 23);  // 22.75 rounds up
  EXPECT_EQ(units.Rect(4, 8, 50, 14), QRect(6, 13, 75, 23));
  QtTestApp();
  const DialogUnits fromFont(QApplication::font());
  EXPECT_GT(fromFont.Base().width(), 0);
  EXPECT_GT(fromFont.Base().height(), 0);
}

// A line of Japanese text is 8 units high in the font's Japanese units, whatever font draws it.
TEST(DialogUnits, JapaneseUnitsHoldALineOfJapaneseText) {
  QtTestApp();
  for (const char* family : {"DejaVu Sans", "Noto Sans CJK JP"}) {
    for (const int points : {9, 14}) {
      const QFont font(QString::fromLatin1(family), points);
      QLabel label(QStringLiteral("ダウンロード開始時"));
      label.setFont(font);
      const DialogUnits units = DialogUnits::ForJapaneseText(font);
      EXPECT_GE(units.Y(8), label.sizeHint().height()) << family << " " << points;
      EXPECT_GE(units.Base().height(), DialogUnits(font).Base().height()) << family << " " << points;
      EXPECT_EQ(units.Base().width(), DialogUnits(font).Base().width()) << family << " " << points;
    }
  }
}

// Halves move away from zero whatever the signs: 5 * 1 / 2 = 2.5 gives 3, and -2.5 gives -3. A
// zero divisor gives -1 instead of a division fault.
TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, result;
  } cases[] = {{9, 96, 72, 12}, {9, 144, 72, 18}, {10, 120, 72, 17}, {-9, 96, 72, -12},
               {5, 1, 2, 3},    {-5, 1, 2, -3},   {5, 1, -2, -3},    {1, 1, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(LogFont, RecordToQtFont) {
  QtTestApp();
  qvl::LOGFONTW record;
  const std::u16string face = u"Noto Sans CJK JP";
  std::copy(face.begin(), face.end(), record.lfFaceName);
  record.lfWeight = 700;
  record.lfItalic = 1;
  record.lfUnderline = 1;
  // The pixel size comes from the argument 18, not from the record; the base font fills in what
  // the record leaves open.
  const QFont font = ToQFont(record, 18, QApplication::font());
  EXPECT_EQ(font.families().value(0), QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(font.pixelSize(), 18);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_TRUE(font.italic());
  EXPECT_TRUE(font.underline());
  EXPECT_FALSE(font.strikeOut());
  // A record with no face and no weight keeps the base family and weight.
  const QFont plain = ToQFont(qvl::LOGFONTW{}, 12, QApplication::font());
  EXPECT_EQ(plain.family(), QApplication::font().family());
  EXPECT_EQ(plain.weight(), QApplication::font().weight());
  EXPECT_EQ(plain.pixelSize(), 12);
}
