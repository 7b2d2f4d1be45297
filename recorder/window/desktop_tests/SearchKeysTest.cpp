// The main window on an X server of its own under openbox, driven by keys as the keyboard sends
// them: xdotool's key presses go to the window the window manager made active and from there to
// the focused control; Japanese text arrives as an input method commits it, at the focus.
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/settings/DefaultTemplates.h"
#include "recorder/window/ChannelDlg.h"
#include "testing/desktop/Desktop.h"
#include "recorder/window/tests/RefreshFixture.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/yp/YpIndex.h"
#include "testing/yp/YpServer.h"

namespace {

using qvl::testing::YpIndex;

class SearchKeys : public RefreshFixture {
protected:
  void SetUp() override {
    if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(TheDesktop().Ok()) << "no Xvfb with openbox";
    // Before our first window: a window mapped before the window manager came is never managed.
    ASSERT_TRUE(qvl::testing::WaitFor([] { return TheDesktop().Managed(); })) << "openbox does not manage the screen";
    RefreshFixture::SetUp();
    auto& s = app.settings;
    s.mainTabs = MainTabTable::Defaults();
    qvl::settings::MakeTemplateOneLineSimple(s.columnFormat);
    s.networkBaseTimeout = 5000;
    yp.SetBody(YpIndex::Join(
        {YpIndex::ChannelLine("雑談配信", "0123456789ABCDEF0123456789ABCDE1", "127.0.0.1:7144", "雑談", "夜まで", 3, 1,
                              300, "FLV", "1:05"),
         YpIndex::ChannelLine("ゲーム配信", "0123456789ABCDEF0123456789ABCDE2", "127.0.0.1:7144", "ゲーム", "初見", 5,
                              2, 500, "FLV", "0:30"),
         YpIndex::ChannelLine("RPG実況", "0123456789ABCDEF0123456789ABCDE3", "127.0.0.1:7144", "ゲーム", "ドラクエ", 2, 0,
                              400, "FLV", "2:10"),
         YpIndex::ChannelLine("音楽", "0123456789ABCDEF0123456789ABCDE4", "127.0.0.1:7144", "音楽", "ピアノ", 1, 0, 128,
                              "FLV", "0:05")},
        YpIndex::LineEnd::CrLf));
    AddYellowPage(L"テストYP", yp.Server().Url("/"));
  }

  static void Keys(const std::string& keys) { TheDesktop().User().Do("key --clearmodifiers " + keys); }
  static void Type(const std::string& text) { TheDesktop().User().Do("type --clearmodifiers " + text); }
  // Text an input method commits, at the focus.
  static void Commit(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    if (QObject* focus = QGuiApplication::focusObject()) QCoreApplication::sendEvent(focus, &commit);
  }

  std::vector<std::wstring> Rows() {
    std::vector<std::wstring> names;
    CChannelListCtrl* list = dialog->ChannelPage()->List();
    for (int row = 0; row < list->GetItemCount(); ++row) {
      std::wstring name;
      app.channelList.GetName(app.ViewRowToChannel(row), &name);
      names.push_back(name);
    }
    return names;
  }

  qvl::testing::YpServer yp;
};

TEST_F(SearchKeys, EnterAndKeypadEnterInTheSearchBoxSearchWhatWasTyped) {
  dialog->OnInitDialog();
  dialog->show();
  ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow(); })) << "the window manager never activated the window";
  dialog->commands.Dispatch(kCmdRefresh);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(app.channelList.GetCount(), 4);

  CChannelDlg* page = dialog->ChannelPage();
  QComboBox* box = page->SearchBox();
  Keys("ctrl+f");
  ASSERT_TRUE(WaitFor([&] { return box->hasFocus() && dialog->CurrentTabKind() == MainTabTable::kSearch; }))
      << "Ctrl+F does not put the focus in the search box";
  Commit(QStringLiteral("配信"));
  ASSERT_TRUE(WaitFor([&] { return box->currentText() == QStringLiteral("配信"); }));
  EXPECT_TRUE(Rows().empty());
  Keys("Return");
  EXPECT_TRUE(WaitFor([&] { return Rows().size() == 2; }));
  auto rows = Rows();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::wstring>{L"ゲーム配信", L"雑談配信"}));
  EXPECT_TRUE(box->hasFocus());

  // A new text replaces the old one and keypad Enter searches it: the old results go.
  Keys("ctrl+a");
  Type("RPG");
  ASSERT_TRUE(WaitFor([&] { return box->currentText() == QStringLiteral("RPG"); })) << box->currentText().toStdString();
  Keys("KP_Enter");
  EXPECT_TRUE(WaitFor([&] { return Rows() == std::vector<std::wstring>{L"RPG実況"}; }));
  EXPECT_EQ(page->SearchHistory(), (std::vector<std::wstring>{L"RPG", L"配信"}));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->CurrentTabKind(), MainTabTable::kSearch);
}

}  // namespace
