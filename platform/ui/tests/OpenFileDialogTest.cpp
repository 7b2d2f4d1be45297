/*
 * Checks how Windows filter texts become Qt name filters, and what the open-file dialog lists and
 * returns for them. ChooseOpenFile blocks until its dialog closes, so each dialog test first
 * queues a zero-delay timer, whose callback runs inside the dialog's own event loop. The callback
 * finds the dialog as the active modal widget, works it and closes it, which lets the call return.
 * What it saw is left in locals of the test, which are compared afterwards.
 */
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/ui/OpenFileDialog.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/FileDialogListing.h"
#include "platform/ui/tests/QtTestApp.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace open_file_dialog_test {

namespace fs = std::filesystem;
using qvl::ui::FromQString;
constexpr int kWaitMs = static_cast<int>(qvl::testing::kWaitDeadline.count());

// Windows separates label and patterns with bars; Qt wants the patterns in brackets and ;; between
// filters. A label that already shows its patterns does not get them twice, a bare one gets them
// added (画像 becomes 画像 (*.png *.jpg)), and *.* becomes *, because in Qt it would miss names
// without a dot.
TEST(QtFileFilter, WindowsFilterTextsAsQtNameFilters) {
  struct Case {
    const wchar_t* windows;
    const wchar_t* qt;
  } cases[] = {
      {L"PeerCast.exe (*.exe)|*.exe|すべてのファイル (*.*)|*.*||", L"PeerCast.exe (*.exe);;すべてのファイル (*)"},
      {L"Webブラウザ (*.exe)|*.exe|すべてのファイル (*.*)|*.*||", L"Webブラウザ (*.exe);;すべてのファイル (*)"},
      {L"WAVEファイル (*.wav)|*.wav||", L"WAVEファイル (*.wav)"},
      {L"画像|*.png;*.jpg||", L"画像 (*.png *.jpg)"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(qvl::ui::QtFileFilter(c.windows), c.qt) << c.windows;
}

// A Japanese-named folder with a program, a script, a data file, a Windows program that cannot
// run here and a folder.
class ProgramFolder {
public:
  ProgramFolder() : path_(dir_.path() / "プログラム置き場") {
    fs::create_directories(path_ / "サブフォルダ");
    // The modes decide what counts as a program: 0755 and 0700 carry the owner's execute bit, 0644
    // does not, so 旧版.exe is no program here in spite of its ending.
    for (const auto& [name, mode] : {std::pair{"プレイヤー", 0755}, std::pair{"スクリプト.sh", 0700},
                                     std::pair{"データ.txt", 0644}, std::pair{"旧版.exe", 0644}}) {
      // The temporary stream is closed at the end of this statement, before the mode is set.
      std::ofstream(path_ / name) << "#!/bin/sh\n";
      ::chmod((path_ / name).c_str(), static_cast<mode_t>(mode));
    }
  }
  QString Path() const { return QString::fromStdString(path_.string()); }

private:
  // Declared before path_, which is built from it in the constructor.
  qvl::testing::TempDir dir_;
  fs::path path_;
};

// The program filter keeps its label and lists what may be run and the folders; the other
// filter lists everything; the program chosen comes back whole.
TEST(OpenFileDialog, AProgramFilterListsTheFoldersProgramsWhateverTheirNames) {
  QtTestApp();
  const ProgramFolder folder;
  // In the order of ListedInFileDialog, which sorts by character code and not as the dialog shows
  // them.
  const std::vector<std::wstring> programs = {L"サブフォルダ", L"スクリプト.sh", L"プレイヤー"};
  const std::vector<std::wstring> everything = {L"サブフォルダ", L"スクリプト.sh", L"データ.txt", L"プレイヤー", L"旧版.exe"};
  QStringList labels;
  std::vector<std::wstring> listedFirst, listedAll, listedAgain;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    labels = dialog->nameFilters();
    dialog->setDirectory(folder.Path());
    // The folder is read in the background, so the listing is taken again until it matches; the
    // last one stays in listedFirst for the comparison after the dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (listedFirst = ListedInFileDialog(*dialog, folder.Path())) == programs; }, kWaitMs));
    // The other filter, chosen as the user does: the file type box has the focus, Down.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    types->setFocus();
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return (listedAll = ListedInFileDialog(*dialog, folder.Path())) == everything; }, kWaitMs));
    // Back to the first filter, to see that it narrows the list again after everything was shown.
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return (listedAgain = ListedInFileDialog(*dialog, folder.Path())) == programs; }, kWaitMs));
    // If the entry is missing the dialog is rejected instead, or ChooseOpenFile would go on
    // waiting.
    if (!ChooseInFileDialog(*dialog, folder.Path(), QStringLiteral("プレイヤー"))) {
      ADD_FAILURE() << "the program is not listed";
      dialog->reject();
    }
  });
  const auto chosen = qvl::ui::ChooseOpenFile(nullptr, L"プレイヤー (*.exe)|*.exe|すべてのファイル (*.*)|*.*||");
  EXPECT_EQ(labels, (QStringList{QStringLiteral("プレイヤー (*.exe)"), QStringLiteral("すべてのファイル (*)")}));
  EXPECT_EQ(listedFirst, programs);
  EXPECT_EQ(listedAll, everything);
  EXPECT_EQ(listedAgain, programs);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, FromQString(folder.Path()) + L"/プレイヤー");
}

// A filter for other files works by its patterns as before.
TEST(OpenFileDialog, OtherFiltersKeepTheirPatterns) {
  QtTestApp();
  const ProgramFolder folder;
  std::vector<std::wstring> listed;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    // No proxy model here: the dialog's own name patterns do the filtering.
    EXPECT_EQ(dialog->proxyModel(), nullptr);
    dialog->setDirectory(folder.Path());
    // Two entries are the one .txt file and the subfolder, which a name filter does not hide.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (listed = ListedInFileDialog(*dialog, folder.Path())).size() == 2; }, kWaitMs));
    dialog->reject();
  });
  // A rejected dialog gives no path, which reads as false.
  EXPECT_FALSE(qvl::ui::ChooseOpenFile(nullptr, L"テキスト (*.txt)|*.txt||"));
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"サブフォルダ", L"データ.txt"}));
}

}  // namespace open_file_dialog_test
