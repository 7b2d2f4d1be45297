// The option dialog as the program runs it from its main window, over the Quorvel.xml of a
// Japanese-named program folder: opening it again and again, switching pages, OK and Cancel
// leave the saved lists as they were, and an edit changes the one field it was made in.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/file/PathText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/AllConfigDlg.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/WindowMessages.h"
#include "testing/main/TempDir.h"

namespace option_lists_test {

namespace fs = std::filesystem;
using qvl::settings::RecorderSettings;

constexpr int kYellowPageTab = 1, kPlayerTab = 3, kToolTab = 4, kDownloadTab = 6, kBlockTab = 7;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One element of the root as the file holds it, from its opening line to its closing one.
std::string Element(const std::string& xml, const std::string& name) {
  for (const std::string& open : {"\n\t<" + name + ">", "\n\t<" + name + " ", "\n\t<" + name + "/"}) {
    const auto start = xml.find(open);
    if (start == std::string::npos) continue;
    const auto lineEnd = xml.find('\n', start + 1);
    if (xml.compare(lineEnd - 2, 2, "/>") == 0) return xml.substr(start, lineEnd - start);
    const std::string close = "\n\t</" + name + ">";
    const auto end = xml.find(close, start);
    return end == std::string::npos ? xml.substr(start) : xml.substr(start, end + close.size() - start);
  }
  return {};
}

// The four lists of the option dialog's list pages, byte for byte.
std::string SavedLists(const fs::path& folder) {
  const std::string xml = ReadText(folder / "Quorvel.xml");
  std::string lists;
  for (const char* name : {"yellowPage", "player", "tool", "block"}) lists += Element(xml, name) + "\n";
  return lists;
}

void FillLists(RecorderSettings& s) {
  s.yellowPages.Add(L"ローカルYP", L"http://127.0.0.1:7180/", L"", true, true, false, 0x102030, 0xF0E0D0, true, false);
  s.yellowPages.Add(L"二番目のYP", L"http://yp.example/ひらがな/", L"名前空間", false, false, true, 0, 0xFFFFFF, false,
                    true);
  s.yellowPages.Add(L"三番目", L"http://third.example/", L"", true, false, false, 0, 0xFFFFFF, false, false);
  s.players.Add(1, 0, 0, 1, L"WMV|FLV", L"QVLPlayer/QVLPlayer", L"\"$x\" \"$0\" \"$3\"");
  s.players.Add(1, 0, 1, 0, L"FLV", L"/opt/再生/プレイヤー", L"--title \"$0\" \"$y\"");
  s.players.Add(0, 1, 0, 0, L"WEB", L"", L"\"$3\"");
  s.tools.Add(1, 0, 0, L"録画ツール", L"/opt/道具/ツール", L"\"$x\"");
  s.tools.Add(0, 1, 1, L"掲示板", L"", L"\"$3\"");
  s.blockList.Add(127, L"荒らし", L"");
  s.blockList.Add(BlockList::kEnable | BlockList::kPlayer, L"テスト配信", L"\\.example\\.org$");
  // Longer than an edit holds: showing it must not cut the entry.
  std::wstring names;
  for (int i = 0; i < 5000; ++i) names += (i ? L"|配信者" : L"配信者") + std::to_wstring(i);
  s.blockList.Add(BlockList::kEnable | BlockList::kDownload, names, L"");
}

class OptionLists : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    qvl::ui::SetMessageBoxHook([](const qvl::ui::MessageBoxRequest&) { return qvl::ui::IDOK; });
    program_ = dir_.path() / "テスト" / "番組";
    fs::create_directories(program_);
  }
  void TearDown() override {
    options_.reset();
    dialog_.reset();
    app_.reset();
    store_.reset();
    qvl::ui::SetMessageBoxHook(nullptr);
  }

  qvl::settings::SettingsEnvironment Environment(const fs::path& folder) const {
    qvl::settings::SettingsEnvironment environment;
    environment.folder = folder;
    return environment;
  }

  // Settings as an earlier run left them.
  void SaveEarlierRun() {
    RecorderSettings earlier(Environment(program_));
    earlier.boot = 2;
    earlier.refreshAutoStart = 0;
    FillLists(earlier);
    ASSERT_TRUE(earlier.SaveSettings());
  }

  // The program's start: its settings read from the folder, its main window, its one option
  // dialog; then the window's own start, first-start message included.
  void Start(std::function<void(CAllConfigDlg&)> firstStartOptions = {}) {
    store_ = std::make_unique<RecorderSettings>(Environment(program_));
    store_->LoadSettings();
    app_ = std::make_unique<CMainApp>(*store_);
    app_->programFolder = app_->resourceFolder = program_;
    app_->saveSettings = [this] { return store_->SaveSettings(); };
    dialog_ = std::make_unique<CMainDlg>(*app_);
    app_->mainWindow = dialog_->Handle();
    app_->notifications = &dialog_->notifications;
    options_ = std::make_unique<CAllConfigDlg>(*store_, dialog_.get());
    dialog_->runOptionsDialog = [this](qvl::settings::OptionValues& values) { return options_->RunOptions(values); };
    bool ran = !firstStartOptions;
    if (firstStartOptions) Script(std::move(firstStartOptions), "1", ran);
    dialog_->OnInitDialog();
    dialog_->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ran) << "the first start did not open the option dialog";
  }

  // While the dialog runs, act() does what the user does there; then button "1" (OK) or "2"
  // (キャンセル) is clicked.
  void Script(std::function<void(CAllConfigDlg&)> act, const char* button, bool& ran) {
    QTimer::singleShot(0, options_.get(), [this, act = std::move(act), button, &ran] {
      ran = true;
      act(*options_);
      options_->findChild<QPushButton*>(button)->click();
    });
  }

  // The main window's option command ("全般の設定").
  void RunOptions(std::function<void(CAllConfigDlg&)> act, const char* button) {
    bool ran = false;
    Script(std::move(act), button, ran);
    dialog_->commands.Dispatch(kCmdOptions);
    ASSERT_TRUE(ran) << "the option dialog did not open";
  }

  static ConfigListPage& ListPage(CAllConfigDlg& d, int tab) {
    switch (tab) {
      case kYellowPageTab: return d.ypPage;
      case kPlayerTab: return d.playerPage;
      case kToolTab: return d.toolPage;
      default: return d.denyPage;
    }
  }

  // Types over the whole text of the edit, as a user replaces it.
  static void Type(QLineEdit& edit, const std::wstring& text) {
    edit.setFocus();
    edit.selectAll();
    edit.insert(qvl::ui::ToQString(text));
  }

  qvl::testing::TempDir dir_;
  fs::path program_;
  std::unique_ptr<RecorderSettings> store_;
  std::unique_ptr<CMainApp> app_;
  std::unique_ptr<CMainDlg> dialog_;
  std::unique_ptr<CAllConfigDlg> options_;
};

TEST_F(OptionLists, OpeningSwitchingOkAndCancelLeaveEveryListAsItWas) {
  SaveEarlierRun();
  const std::string saved = SavedLists(program_);
  ASSERT_NE(saved.find("ローカルYP"), std::string::npos) << saved;
  Start();
  for (int tab : {kYellowPageTab, kPlayerTab, kToolTab, kBlockTab}) {
    // Opened on the list's page, as the dialog opens on the page last shown.
    store_->tabConfigLast = tab;
    int run = 0;
    for (const char* button : {"1", "1", "2", "1", "2", "2", "1"}) {
      ++run;
      RunOptions(
          [&](CAllConfigDlg& d) {
            ConfigListPage& page = ListPage(d, tab);
            EXPECT_EQ(d.CurrentTab(), tab);
            // Each run starts on the first entry, as the settings hold it.
            EXPECT_EQ(page.Selected(), 0) << "tab " << tab << " run " << run;
            if (tab == kYellowPageTab) {
              EXPECT_EQ(d.ypPage.Control<QLineEdit>(1026)->text(), QStringLiteral("ローカルYP"));
            }
            // The user looks at the other entries and the other pages, and changes nothing.
            for (int row = page.EntryCount() - 1; row >= 0; --row) page.SelectEntry(row);
            page.SelectEntry(run % page.EntryCount());
            d.Tabs()->setCurrentIndex(kDownloadTab);
            d.Tabs()->setCurrentIndex(tab);
          },
          button);
      EXPECT_EQ(SavedLists(program_), saved) << "tab " << tab << " run " << run << " button " << button;
    }
  }
  EXPECT_EQ(app_->settings.yellowPages.GetCount(), 3);
}

// The issue's steps: no Quorvel.xml, a YP added in the option dialog of the first start with
// a download folder, then the dialog again, where only the download folder changes.
TEST_F(OptionLists, ASecondOkKeepsTheYellowPageAndThePlayersOfTheFirst) {
  const std::wstring first = qvl::file::FromPath(dir_.path() / "録画" / "最初") + L"/";
  const std::wstring second = qvl::file::FromPath(dir_.path() / "録画" / "二番目") + L"/";
  Start([&](CAllConfigDlg& d) {
    d.Tabs()->setCurrentIndex(kYellowPageTab);
    d.ypPage.findChild<QPushButton*>("1022")->click();  // 追加
    Type(*d.ypPage.Control<QLineEdit>(1026), L"LocalYP");
    Type(*d.ypPage.Control<QLineEdit>(1027), L"http://127.0.0.1:7180/");
    d.Tabs()->setCurrentIndex(kDownloadTab);
    Type(*d.downloadPage.Control<QLineEdit>(1200), first);
  });
  const std::string afterFirst = SavedLists(program_);
  ASSERT_NE(afterFirst.find("name=\"LocalYP\" url=\"http://127.0.0.1:7180/\""), std::string::npos) << afterFirst;
  ASSERT_NE(afterFirst.find("QVLPlayer"), std::string::npos) << afterFirst;

  for (const std::wstring& folder : {second, first}) {
    RunOptions(
        [&](CAllConfigDlg& d) {
          EXPECT_EQ(d.CurrentTab(), kDownloadTab);
          Type(*d.downloadPage.Control<QLineEdit>(1200), folder);
        },
        "1");
    EXPECT_EQ(SavedLists(program_), afterFirst);
    EXPECT_EQ(app_->settings.downloadBasePath, folder);
  }
  // Opened on the YP page directly, it shows the YP as it was added.
  RunOptions(
      [&](CAllConfigDlg& d) {
        d.Tabs()->setCurrentIndex(kYellowPageTab);
        const int last = d.ypPage.EntryCount() - 1;
        d.ypPage.SelectEntry(last);
        EXPECT_EQ(d.ypPage.Control<QLineEdit>(1026)->text(), QStringLiteral("LocalYP"));
        EXPECT_EQ(d.ypPage.Control<QLineEdit>(1027)->text(), QStringLiteral("http://127.0.0.1:7180/"));
      },
      "1");
  EXPECT_EQ(SavedLists(program_), afterFirst);
}

TEST_F(OptionLists, AnEditChangesTheOneFieldItWasMadeIn) {
  SaveEarlierRun();
  Start();
  struct Case {
    int tab, row, control;
    std::wstring text;  // typed into the edit; empty: the check box is clicked
    std::function<void(RecorderSettings&)> expected;
  };
  const Case cases[] = {
      {kYellowPageTab, 1, 1026, L"名前を変えたYP", [](RecorderSettings& s) { s.yellowPages.SetName(1, L"名前を変えたYP"); }},
      {kYellowPageTab, 2, 1027, L"http://変更.example/yp/",
       [](RecorderSettings& s) { s.yellowPages.SetUrl(2, L"http://変更.example/yp/"); }},
      {kYellowPageTab, 0, 1029, L"", [](RecorderSettings& s) { s.yellowPages.SetTab(0, false); }},
      {kPlayerTab, 1, 1257, L"\"$y\" 二番目", [](RecorderSettings& s) { s.players.SetArguments(1, L"\"$y\" 二番目"); }},
      {kPlayerTab, 2, 1255, L"WEB|HTML", [](RecorderSettings& s) { s.players.SetType(2, L"WEB|HTML"); }},
      {kToolTab, 1, 1073, L"別の名前", [](RecorderSettings& s) { s.tools.SetName(1, L"別の名前"); }},
      {kBlockTab, 1, 1035, L"\\.example\\.jp$", [](RecorderSettings& s) { s.blockList.SetHost(1, L"\\.example\\.jp$"); }},
      {kBlockTab, 0, 1390, L"", [](RecorderSettings& s) { s.blockList.SetAutoPlayer(0, false); }},
  };
  const fs::path expectedFolder = dir_.path() / "期待";
  fs::create_directories(expectedFolder);
  for (const Case& c : cases) {
    // What the file holds with this one change made to the settings themselves.
    fs::copy_file(program_ / "Quorvel.xml", expectedFolder / "Quorvel.xml", fs::copy_options::overwrite_existing);
    const std::string before = SavedLists(program_);
    {
      RecorderSettings expected(Environment(expectedFolder));
      expected.LoadSettings();
      c.expected(expected);
      ASSERT_TRUE(expected.SaveProfileXml());
    }
    const std::string after = SavedLists(expectedFolder);
    ASSERT_NE(after, before) << c.control;

    store_->tabConfigLast = c.tab;
    RunOptions(
        [&](CAllConfigDlg& d) {
          ConfigListPage& page = ListPage(d, c.tab);
          page.SelectEntry(c.row);
          if (c.text.empty())
            page.Control<QCheckBox>(c.control)->click();
          else
            Type(*page.Control<QLineEdit>(c.control), c.text);
          // Another entry and back: what was typed stays with its entry.
          page.SelectEntry(c.row == 0 ? 1 : 0);
          page.SelectEntry(c.row);
        },
        "1");
    EXPECT_EQ(SavedLists(program_), after) << "control " << c.control << " row " << c.row;
  }
}

}  // namespace option_lists_test
