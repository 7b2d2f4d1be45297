#pragma once

// The board browser's main window with a board stand-in, for the window tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <memory>
#include <sstream>

#include "views/BrowserDlg.h"
#include "views/ExtractDlg.h"
#include "views/tests/ViewTestApp.h"
#include "browser/settings/BoardBrowserConfig.h"
#include "browser/window/BasePostDlg.h"
#include "browser/window/CustomToolBar.h"
#include "browser/window/FrameDlg.h"
#include "browser/window/GlobalValues.h"
#include "browser/window/MainDlg.h"
#include "common/controls/CustomListCtrl.h"
#include "common/controls/MoveSnapper.h"
#include "common/controls/LogDlg.h"
#include "browser/window/PostDlg.h"
#include "browser/window/ThreadListRegistry.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowTarget.h"
#include "common/controls/CustomEdit.h"
#include "common/controls/LayoutCtrl.h"
#include "utl/Mlang.h"
#include "platform/ui/PlainText.h"
#include "testing/board/BoardServer.h"
#include "testing/board/PostDesk.h"
#include "testing/main/TempDir.h"

namespace browser_window_test {

using qvl::testing::BoardServer;
using qvl::testing::PostDesk;

inline std::string Sjis(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); }
inline std::string Euc(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 51932); }

// Post n of a 2ch-style dat with its message (already as the dat holds it).
inline std::string PostLine(int n, const std::wstring& message, const std::wstring& title = L"") {
  return Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB" + std::to_wstring(n % 3) + L"<> " + message + L" <>" +
              (n == 1 ? title : L"")) +
         "\n";
}

inline std::string DatLine(int n, const std::wstring& title = L"") { return PostLine(n, L"本文" + std::to_wstring(n), title); }

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline int Count(CBrowserDlg& view, const char* selector) {
  return Eval(view, QStringLiteral("document.querySelectorAll('%1').length").arg(selector)).toInt();
}

// Selects what the address bar holds, types an address over it and presses Enter.
inline void TypeAddress(CCustomEdit& bar, const std::wstring& address) {
  bar.setFocus(Qt::ShortcutFocusReason);
  QTest::keyClick(&bar, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&bar, qvl::ui::ToQString(address));
  QTest::keyClick(&bar, Qt::Key_Return);
}

// A fresh program folder with the skins, and a board stand-in with one thread of each kind.
struct BrowserWindow : ::testing::Test {
  qvl::testing::TempDir temp;
  // A Japanese program folder, as our users unpack the browser into.
  const std::filesystem::path folder = temp.path() / "テスト" / "番組";
  BoardServer server;
  std::unique_ptr<CMainDlg> main;

  void SetUp() override {
    ViewTestApp();
    const char* source = std::getenv("QVL_SOURCE_DIR");
    std::filesystem::create_directories(folder);
    std::filesystem::copy(std::filesystem::path(source ? source : ".") / "board" / "skin", folder / "skin",
                          std::filesystem::copy_options::recursive);
    gl::GlobalValues::Renew();
    auto& g = gl::GlobalValues::Get();
    g.programFolder = {folder, folder};
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=テスト板\nBBS_NONAME_NAME=名無し\n"));
    server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (3)\n"));
    server.SetFile("/b/dat/1700000000.dat", DatLine(1, L"スレ") + DatLine(2) + DatLine(3));
  }
  void TearDown() override {
    if (main) Close();
    CExtractDlg::DestroyAll();
  }
  // Settings the next start reads (the Shitaraba host pattern has to name the stand-in).
  void WriteSettings(const std::string& detailBoard) {
    std::ofstream(folder / "QVLBrowser.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><detail><board " << detailBoard
        << "/></detail></root>\n";
  }
  // A whole settings file: the elements below root.
  void WriteSettingsXml(const std::string& elements) {
    std::ofstream(folder / "QVLBrowser.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>" << elements
                                             << "</root>\n";
  }
  void Start(const std::wstring& address) {
    main = std::make_unique<CMainDlg>(std::vector<std::wstring>{address});
    main->show();
  }
  void Close() {
    main->close();
    main.reset();
  }
  CBrowserDlg& View() { return main->Frame().View(); }
  bool WaitRendered(int posts) {
    return ServeEventsUntil([&] { return View().Rendered() == posts && !View().ChunkTimerActive(); }) &&
           ServeEventsUntil([&] { return Count(View(), "div[id^=\"res:\"]") == posts; });
  }
  std::wstring TwoChThread() { return server.WideUrl("/test/read.cgi/b/1700000000/"); }
};

}  // namespace browser_window_test
