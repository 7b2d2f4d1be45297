// Posting from the post pane and the reply window of the running board browser.
#include "browser/window/tests/BrowserWindowFixture.h"

#include <QElapsedTimer>

#include <string>
#include <vector>

namespace browser_window_test {

std::vector<QWidget*> Inputs(CBasePostDlg& form) {
  return {&form.NameEdit(), &form.MailEdit(), &form.SageBox(), &form.WriteButton(), &form.MessageEdit()};
}

bool AllDisabled(CBasePostDlg& form) {
  for (QWidget* w : Inputs(form))
    if (w->isEnabled()) return false;
  return true;
}

struct Posting : BrowserWindow {
  std::unique_ptr<PostDesk> desk;
  void StartWith(const std::string& detailBoard) {
    WriteSettings("reload=\"false\" write=\"false\" log=\"true\" path=\"logs/post.txt\" " + detailBoard);
    desk = std::make_unique<PostDesk>(server, "/test/bbs.cgi", 932, server.Url("/test/read.cgi/b/1700000000/"));
    Start(TwoChThread());
    ASSERT_TRUE(WaitRendered(3));
  }
  std::string PostLog() { return ReadFile(folder / "logs/post.txt"); }
  // Writes from the form until the board has that many posts and the forms are back.
  bool WriteUntil(CBasePostDlg& form, int posts) {
    return ServeEventsUntil([&] {
      // The last post's worker may hold the post slot for a moment after its result.
      if (desk->Received() < posts && form.WriteButton().isEnabled())
        QTest::mouseClick(&form.WriteButton(), Qt::LeftButton);
      return desk->Received() == posts && !CBasePostDlg::Posting();
    });
  }
};

// A post from the reply window while the post pane is open: both forms are disabled until the
// answer; only the reply window empties its message, writes the log (with "sage" as the mail,
// whatever its mail box holds) and closes; the pane keeps its draft.
TEST_F(Posting, FromTheReplyWindowBothFormsWaitAndOnlyThePosterFinishes) {
  ASSERT_NO_FATAL_FAILURE(StartWith(""));
  main->OnCommand(CMainDlg::ID_POST_PANE);
  CBasePostDlg& pane = main->PostPane();
  pane.MessageEdit().setPlainText(QStringLiteral("欄の下書き"));
  main->OnCommand(CMainDlg::ID_REPLY);
  ASSERT_NE(main->ReplyWindow(), nullptr);
  ASSERT_TRUE(main->ReplyWindow()->IsOpen());
  CBasePostDlg& reply = main->ReplyWindow()->Form();
  ASSERT_TRUE(reply.SageBox().isChecked());  // the reply window starts with sage on
  EXPECT_FALSE(reply.MailEdit().isEnabled());
  reply.NameEdit().setText(QStringLiteral("名無し"));
  reply.MailEdit().setText(QStringLiteral("age"));
  reply.MessageEdit().setPlainText(QStringLiteral("返信です"));

  desk->Hold();
  QTest::mouseClick(&reply.WriteButton(), Qt::LeftButton);
  ASSERT_TRUE(ServeEventsUntil([&] { return desk->Received() == 1 && AllDisabled(pane) && AllDisabled(reply); }));
  pane.OnWrite();  // refused while a post runs
  desk->Release();
  ASSERT_TRUE(ServeEventsUntil([&] { return !CBasePostDlg::Posting() && pane.MessageEdit().isEnabled(); }));
  // Each form hears of the result in turn: the poster's log is the last of what it does.
  const std::string logged = "Name:名無し\r\nMail:sage\r\n返信です\r\n";
  EXPECT_TRUE(ServeEventsUntil([&] { return PostLog().find(logged) != std::string::npos; })) << PostLog();
  EXPECT_EQ(desk->Received(), 1);
  EXPECT_NE(server.Log().Last().body.find("&mail=sage&"), std::string::npos) << server.Log().Last().body;
  EXPECT_TRUE(reply.MessageEdit().toPlainText().isEmpty());
  EXPECT_EQ(pane.MessageEdit().toPlainText(), QStringLiteral("欄の下書き"));
  EXPECT_FALSE(main->ReplyWindow()->IsOpen());  // `close` is on
  EXPECT_TRUE(main->Layout().IsSecondPaneShown());  // `hide` is off
  const std::string log = PostLog();
  EXPECT_EQ(log.find("欄の下書き"), std::string::npos);
}

// The sage box decides the mail sent and logged; the mail box counts only without it.
TEST_F(Posting, SageSendsSage) {
  ASSERT_NO_FATAL_FAILURE(StartWith(""));
  CBasePostDlg& form = main->PostPane();
  struct Case {
    bool sage;
    const char* sent;
    const char* logged;
  };
  const Case cases[] = {{true, "&mail=sage&", "Mail:sage\r\n"}, {false, "&mail=age&", "Mail:age\r\n"}};
  int posts = 0;
  for (const Case& c : cases) {
    if (form.SageBox().isChecked() != c.sage) QTest::mouseClick(&form.SageBox(), Qt::LeftButton);
    form.MailEdit().setText(QStringLiteral("age"));
    EXPECT_EQ(form.MailEdit().isEnabled(), !c.sage);
    form.MessageEdit().setPlainText(QStringLiteral("本文"));
    ASSERT_TRUE(WriteUntil(form, ++posts));
    EXPECT_NE(server.Log().Last().body.find(c.sent), std::string::npos) << server.Log().Last().body;
    // Each form hears of the result in turn; the poster may write its log after the other
    // has freed the post slot.
    EXPECT_TRUE(ServeEventsUntil([&] { return PostLog().rfind(c.logged) != std::string::npos; })) << c.logged;
  }
}

// The post key of `shortcut` sends from the message box; plain Return and the other modifiers
// only edit, and Escape never closes the reply window.
TEST_F(Posting, TheShortcutKeySendsAndOtherKeysEdit) {
  ASSERT_NO_FATAL_FAILURE(StartWith(""));
  main->OnCommand(CMainDlg::ID_REPLY);
  CBasePostDlg& form = main->ReplyWindow()->Form();
  struct Case {
    int shortcut;
    Qt::KeyboardModifier sends, edits;
  };
  const Case cases[] = {
      {0, Qt::ShiftModifier, Qt::ControlModifier},
      {1, Qt::ControlModifier, Qt::ShiftModifier},
      {2, Qt::AltModifier, Qt::ControlModifier},
      {7, Qt::ShiftModifier, Qt::AltModifier},  // any other value acts as Shift
  };
  auto& live = gl::GlobalValues::Get().config.detail.board;
  live.close = false;
  int posts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortcut);
    live.shortcut = c.shortcut;
    form.MessageEdit().setPlainText(QStringLiteral("一行目"));
    form.MessageEdit().moveCursor(QTextCursor::End);
    QTest::keyClick(&form.MessageEdit(), Qt::Key_Return);
    QTest::keyClick(&form.MessageEdit(), Qt::Key_Return, c.edits);
    QTest::keyClick(&form.MessageEdit(), Qt::Key_Escape);
    EXPECT_TRUE(main->ReplyWindow()->IsOpen());
    EXPECT_TRUE(form.MessageEdit().toPlainText().startsWith(QStringLiteral("一行目\n")));
    QApplication::processEvents();
    EXPECT_EQ(desk->Received(), posts);
    ++posts;
    ASSERT_TRUE(ServeEventsUntil([&] {
      if (desk->Received() < posts && form.WriteButton().isEnabled())
        QTest::keyClick(&form.MessageEdit(), Qt::Key_Return, c.sends);
      return desk->Received() == posts && !CBasePostDlg::Posting();
    }));
    EXPECT_TRUE(form.MessageEdit().toPlainText().isEmpty());
  }
}

// Every posting result stays in the status bar for its 3 s, then the title's text comes back,
// whatever loads come meanwhile: a post the board refuses and a server error with a reload right
// after it (as an automatic one comes), and an accepted post that loads the thread at once.
TEST_F(Posting, EveryResultStaysItsThreeSecondsWhateverLoadsComeMeanwhile) {
  ASSERT_NO_FATAL_FAILURE(StartWith(""));
  auto& op = gl::GlobalValues::Get().bbsOperator;
  CBasePostDlg& form = main->PostPane();
  const QString base = main->StatusText(0);
  ASSERT_TRUE(base.startsWith(QStringLiteral("スレ"))) << base.toStdString();
  const struct {
    PostDesk::Outcome outcome;
    const char* shown;
    bool reloadAfterwards;  // accepted: the post's own load (`write`)
  } cases[] = {
      {PostDesk::Outcome::Error, "書き込み失敗 (200 ", true},
      {PostDesk::Outcome::ServerError, "通信失敗 (500)", true},
      {PostDesk::Outcome::Accepted, "書き込み成功", false},
  };
  auto settings = op.settings.Get();
  settings.write = true;
  op.settings.Set(settings);
  int posts = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const QString shown = QString::fromUtf8(c.shown);
    const auto loads = server.Log().CountPath("/b/dat/1700000000.dat");
    desk->SetOutcome(c.outcome);
    form.MessageEdit().setPlainText(QStringLiteral("本文"));
    ASSERT_TRUE(WriteUntil(form, ++posts));
    ASSERT_TRUE(ServeEventsUntil([&] { return main->StatusText(0).startsWith(shown); })) << main->StatusText(0).toStdString();
    // Timed from the window's own moment of showing it, when its clear timer started with it,
    // not from when this wait saw it: a held-off GUI thread would make the two apart.
    ASSERT_TRUE(main->ClearTimer().isActive());
    QElapsedTimer since;
    since.start();
    const qint64 shownBefore = main->ClearTimer().interval() - main->ClearTimer().remainingTime();
    if (c.reloadAfterwards) {
      ASSERT_TRUE(ServeEventsUntil([&] { return op.Reload(); }));
    }
    QString after;
    ASSERT_TRUE(ServeEventsUntil([&] {
      after = main->StatusText(0);
      return !after.startsWith(shown);
    }));
    // A coarse timer may end up to 5 % early.
    EXPECT_GE(shownBefore + since.elapsed(), CMainDlg::kClearDelay * 95 / 100) << "replaced by " << after.toStdString();
    EXPECT_EQ(after, base);
    EXPECT_GT(server.Log().CountPath("/b/dat/1700000000.dat"), loads) << "no load came meanwhile";
  }
}

}  // namespace browser_window_test
