/*
 * Drives the display settings dialog and some of its pages through their own controls and checks
 * what ends up in the settings. Data goes from the settings through LoadFrom into the pages,
 * OnInitDialog puts it into the controls, and StoreTo brings it back; done by itself writes
 * nothing to the settings, while Run covers the whole round modally. Pages tested alone skip the
 * settings: their public fields are set before OnInitDialog and read again after OnDestroy. The
 * colour and font choosers are replaced through hooks set by free functions, so a hook outlives
 * the test that set it unless it is cleared.
 */
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "platform/ui/tests/ShownWhole.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"
#include "recorder/dialogs/FontChooser.h"
#include "recorder/dialogs/FormatEditing.h"
#include "recorder/dialogs/VisualChannelBGDlg.h"
#include "recorder/dialogs/VisualChannelDlg.h"
#include "recorder/dialogs/VisualChannelTextDlg.h"
#include "recorder/dialogs/VisualDlg.h"
#include "recorder/dialogs/VisualDownloadDlg.h"
#include "recorder/dialogs/VisualFilterDlg.h"
#include "recorder/dialogs/VisualFormatDlg.h"
#include "recorder/dialogs/VisualInfoBarDlg.h"
#include "recorder/dialogs/VisualMainTabDlg.h"
#include "recorder/dialogs/VisualSortDlg.h"
#include "recorder/dialogs/VisualTabDlg.h"
#include "recorder/dialogs/VisualTaskTrayDlg.h"
#include "recorder/dialogs/VisualTemplateDlg.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/SettingsRecords.h"
#include "testing/main/TempDir.h"

namespace {

using qvl::RGB;
using qvl::settings::FontSetting;
using qvl::settings::RecorderSettings;
using qvl::ui::FromQString;
using qvl::ui::ToQString;

qvl::settings::SettingsEnvironment Environment(const std::filesystem::path& folder) {
  qvl::settings::SettingsEnvironment environment;
  environment.folder = folder;
  // A face name of the test's own, so that a font reset to the default can be told from whatever
  // font the desktop has.
  qvl::settings::SetFaceName(environment.dialogFont, L"Dialog Face");
  return environment;
}

// Every display setting the dialog edits, as one comparable record.
std::wstring Snapshot(const RecorderSettings& s) {
  // The text is compared with another one from this function and never parsed, so the separators
  // merely keep neighbouring values apart. A setting that is not added here can change on cancel
  // without the cancel test noticing.
  std::wstring out;
  const auto add = [&](auto value) { out += std::to_wstring(value) + L","; };
  for (const auto& entry : s.mainTabs.Entries()) out += entry.name + std::to_wstring(entry.number) + L";";
  for (const auto* font : {&s.fontMain, &s.fontChannel, &s.fontFavorite, &s.fontList, &s.fontHeader, &s.fontInfo,
                           &s.fontStatus})
    out += qvl::settings::FaceName(font->font) + std::to_wstring(font->point) + L";";
  // A braced list in a range-for needs one element type, so a value of another type cannot simply
  // join this loop or the next one.
  for (auto v : {s.listLineSpace, s.listLineBetween, s.listLinkEnable, s.listLinkUnder, s.listGradientEnable,
                 s.listGradientBorder, s.listGridHEnable, s.listGridHType, s.listGridVEnable, s.listGridVType,
                 s.listSelectAlpha, s.listSelectFocus, s.listSelectEnableText, s.listSelectEnableBg, s.infoLine,
                 s.infoEnableText, s.infoEnableBg, s.statusTime, s.statusInterval, s.tasktrayEnable,
                 s.tasktrayMinimize, s.tasktrayClose, s.tasktrayStart, s.downloadStretch, s.filterStretch})
    add(v);
  for (auto v : {s.listLinkColor, s.listGridHColor, s.listGridVColor, s.listDefaultText, s.listDefaultBg,
                 s.listSelectText, s.listSelectBg, s.listDownloadWait, s.listDownloadConnect, s.listDownloadRun,
                 s.infoText, s.infoBg})
    add(v);
  out += s.Text(&RecorderSettings::infoFormat) + L";" + s.Text(&RecorderSettings::statusFormat) + L";";
  // Just the title and the enable flag stand for a column; a changed width or sort key does not
  // show in the snapshot.
  for (const auto& column : s.columnFormat.columns) out += column.title + std::to_wstring(column.enable) + L";";
  for (const auto& item : s.templates.Items()) out += item.name + std::to_wstring(item.check) + L";";
  for (const auto& item : s.sortMenu.Items()) out += item.name + std::to_wstring(item.check) + L";";
  for (const auto& column : s.downloadColumns.Entries()) out += column.name + std::to_wstring(column.width) + L";";
  for (const auto& column : s.filterColumns.Entries()) out += column.name + std::to_wstring(column.width) + L";";
  return out;
}

class VisualDlgTest : public ::testing::Test {
 protected:
  // The folder member is declared before the settings, so its path is ready when they are built
  // from it.
  VisualDlgTest() : settings(Environment(folder.path())) { settings.ReadVisualXml(); }
  // Runs after a failed assertion too, so neither the colour hook nor an open dialog is carried
  // into the next test.
  void TearDown() override {
    SetColorChooserHook({});
    if (dialog.isVisible()) dialog.done(qvl::ui::IDCANCEL);
  }
  // Shows the dialog without blocking, so a test can go on working its controls. LoadFrom has to
  // come before OnInitDialog, which fills the controls from what was loaded. A test may call this
  // again after done to start another round.
  void Open() {
    dialog.LoadFrom(settings);
    dialog.OnInitDialog();
    dialog.show();
  }
  // Edits on several pages, as a user would make them.
  void EditEverywhere() {
    // The caption field edits the selected row, so row 0 is selected before the text is set; the
    // tests then look for the new name in entry 0.
    dialog.MainTabPage()->List()->SelectOnly(0);
    dialog.MainTabPage()->Control<QLineEdit>(CVisualMainTabDlg::kCaption)->setText(QStringLiteral("NEW"));
    // Changes several list colours at once; the tests look at the default background, black
    // afterwards, and at the running download's colour, 63, 63, 191.
    dialog.ChannelPage()->OnBlack();
    dialog.FormatPage()->Control<QPushButton>(CVisualFormatDlg::kAdd)->click();
    dialog.TemplatePage()->Control<QPushButton>(CVisualTemplateDlg::kAddDefaults)->click();
    dialog.SortPage()->Control<QPushButton>(CVisualSortDlg::kAdd)->click();
    dialog.InfoBarPage()->Control<QLineEdit>(CVisualInfoBarDlg::kInfoFormat)->setText(QStringLiteral("$1"));
    dialog.InfoBarPage()->Control<QSpinBox>(CVisualInfoBarDlg::kLines)->setValue(9);
    dialog.DownloadPage()->List()->SelectOnly(0);
    dialog.DownloadPage()->Control<QLineEdit>(VisualColumnPage::kCaption)->setText(QStringLiteral("名"));
    dialog.FilterPage()->Control<QCheckBox>(VisualColumnPage::kStretch)->setChecked(false);
    dialog.TaskTrayPage()->Control<QCheckBox>(CVisualTaskTrayDlg::kStartInTray)->setChecked(true);
  }

  // Declared first because Qt needs its application object before any widget is built, and the
  // dialog below is a widget. Members are destroyed in reverse, so the dialog also goes before the
  // settings and the folder.
  QApplication& app = QtTestApp();
  qvl::testing::TempDir folder;
  RecorderSettings settings;
  CVisualDlg dialog;
};

TEST_F(VisualDlgTest, TenPagesInOrder) {
  ASSERT_EQ(dialog.Tabs()->count(), CVisualDlg::kPageCount);
  const wchar_t* texts[] = {L"メインタブ", L"タブフォント",   L"リストの外観", L"リストの項目", L"テンプレート",
                            L"ソート",     L"チャンネル情報", L"ダウンロード", L"フィルタ",     L"タスクトレイ"};
  for (int i = 0; i < CVisualDlg::kPageCount; ++i) {
    EXPECT_EQ(FromQString(dialog.Tabs()->tabText(i)), texts[i]);
    // Page numbers and tab numbers have to agree: Run(settings, 5) and
    // setCurrentIndex(kInfoBarPage) both reach a page by its tab index.
    EXPECT_EQ(dialog.Tabs()->widget(i), dialog.Page(i));
  }
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("表示の設定"));
}

TEST_F(VisualDlgTest, CancelLeavesTheSettingsAndOkCopiesTheEditsBack) {
  const std::wstring before = Snapshot(settings);
  Open();
  EditEverywhere();
  dialog.done(qvl::ui::IDCANCEL);
  EXPECT_EQ(Snapshot(settings), before);

  Open();  // the next showing starts from the settings again
  // The first round left "NEW" in this entry of the dialog, so finding the old name shows that
  // LoadFrom replaces the pages' data and does not add to it.
  EXPECT_EQ(dialog.MainTabPage()->entries[0].name, L"新着");
  EditEverywhere();
  dialog.done(qvl::ui::IDOK);
  dialog.StoreTo(settings);
  EXPECT_EQ(settings.mainTabs.Entries()[0].name, L"NEW");
  EXPECT_EQ(settings.listDefaultBg, RGB(0, 0, 0));
  EXPECT_EQ(settings.listDownloadRun, RGB(63, 63, 191));
  // The add button appends one column, so 8 means that 7 were loaded. Had the cancelled round left
  // its column behind, there would be 9; in the same way the 3 sort entries are 2 loaded and 1
  // added.
  EXPECT_EQ(settings.columnFormat.GetCount(), 8);
  EXPECT_EQ(settings.templates.GetCount(), 12);
  EXPECT_EQ(settings.sortMenu.GetCount(), 3);
  EXPECT_EQ(settings.Text(&RecorderSettings::infoFormat), L"$1");
  EXPECT_EQ(settings.infoLine, 9);
  EXPECT_EQ(settings.downloadColumns.Entries()[0].name, L"名");
  EXPECT_EQ(settings.filterStretch, 0);
  EXPECT_EQ(settings.tasktrayStart, 1);
  EXPECT_NE(Snapshot(settings), before);
}

TEST_F(VisualDlgTest, RunOpensAtAPageAndKeepsTheLastPageAlsoAfterCancel) {
  settings.dialogMain = 2;
  // Queued before Run because Run does not return until the dialog ends; the zero timer fires once
  // its event loop is running. The page passed to Run, 5, wins over the stored 2.
  QTimer::singleShot(0, &dialog, [this] {
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 5);
    dialog.Tabs()->setCurrentIndex(8);
    dialog.SortPage()->Control<QPushButton>(CVisualSortDlg::kAdd)->click();
    dialog.CancelButton()->click();
  });
  const int sortEntries = settings.sortMenu.GetCount();
  EXPECT_FALSE(dialog.Run(settings, 5));
  // The page is remembered although the sort entry added in the same round is dropped.
  EXPECT_EQ(settings.dialogMain, 8);
  EXPECT_EQ(settings.sortMenu.GetCount(), sortEntries);

  QTimer::singleShot(0, &dialog, [this] {
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 8);
    dialog.SortPage()->Control<QPushButton>(CVisualSortDlg::kAdd)->click();
    dialog.OkButton()->click();
  });
  // With -1 no page is asked for and the stored one is used, here the 8 left by the cancelled
  // round.
  EXPECT_TRUE(dialog.Run(settings, -1));
  EXPECT_EQ(settings.sortMenu.GetCount(), sortEntries + 1);
}

TEST_F(VisualDlgTest, AStoredPageOutsideTheTabsKeepsTheFirstTab) {
  // Ten tabs have the indexes 0 to 9, so 12 names none of them.
  settings.dialogMain = 12;
  Open();
  EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
  dialog.done(qvl::ui::IDCANCEL);
  // Stores the tab that is showing, which replaces the unusable 12 by 0 even though the dialog was
  // cancelled.
  dialog.StoreLastPages(settings);
  EXPECT_EQ(settings.dialogMain, 0);
}

TEST_F(VisualDlgTest, EnterAndEscapeNeverEndTheDialog) {
  Open();
  dialog.Tabs()->setCurrentIndex(5);
  QLineEdit* name = dialog.SortPage()->Control<QLineEdit>(CVisualSortDlg::kName);
  name->setFocus();
  // A plain QDialog closes on Escape and presses its default button on Enter. Each key is sent to
  // a field, which may pass it up to its parents, and then straight to the dialog.
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(name, &press);
    // A new event for the second delivery, since the first one may have left its accepted flag
    // changed.
    QKeyEvent direct(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &direct);
    EXPECT_TRUE(dialog.isVisible()) << key;
  }
  // QDialog::Rejected is 0 as well, so a plain reject is caught by the visibility check in the
  // loop and not here.
  EXPECT_EQ(dialog.result(), 0);
}

TEST_F(VisualDlgTest, TheInformationBarPreviewFollowsTheListColoursBeingEdited) {
  // With both of its own colours off, the information bar takes the list's colours.
  settings.infoEnableText = 0;
  settings.infoEnableBg = 0;
  Open();
  SetColorChooserHook([](qvl::COLORREF) { return std::optional<qvl::COLORREF>(RGB(10, 20, 30)); });
  // Changes the colour on another page and presses no OK, so the preview has to follow the value
  // being edited and not the one in the settings.
  dialog.ChannelPage()->BackPage()->Control<QPushButton>(CVisualChannelBGDlg::kBackColor)->click();
  dialog.Tabs()->setCurrentIndex(CVisualDlg::kInfoBarPage);
  const QPalette palette = dialog.InfoBarPage()->InfoPreview()->palette();
  EXPECT_EQ(palette.color(QPalette::Base), QColor(10, 20, 30));
  // The text colour was not edited and still equals the stored one.
  EXPECT_EQ(palette.color(QPalette::Text), ToQColor(settings.listDefaultText));
  // Its own colours win once they are on.
  dialog.InfoBarPage()->Control<QCheckBox>(CVisualInfoBarDlg::kOwnBack)->click();
  EXPECT_EQ(dialog.InfoBarPage()->InfoPreview()->palette().color(QPalette::Base), ToQColor(settings.infoBg));
}

TEST(VisualInfoBarDlgTest, SamplesDefaultsAndRanges) {
  QtTestApp();
  CVisualInfoBarDlg page;
  page.infoFormat = L"$0$r$1";
  page.statusFormat = L"$0$r$1";
  // Both numbers start outside their ranges: 0 lines comes back as 1 and a width of 5000 as 1000,
  // as the end of the test checks.
  page.lines = 0;
  page.timeWidth = 5000;
  page.OnInitDialog();
  const auto* info = page.InfoPreview();
  // The $r breaks the line, giving two blocks here, while the status preview further down has to
  // stay on one line.
  EXPECT_EQ(info->document()->blockCount(), 2);
  const std::wstring status = FromQString(page.Control<QLineEdit>(CVisualInfoBarDlg::kStatusPreview)->text());
  EXPECT_EQ(status, RenderSampleTemplate(L"$0$r$1", false, 1024).value());
  EXPECT_EQ(status.find(L'\n'), std::wstring::npos);
  page.Control<QLineEdit>(CVisualInfoBarDlg::kInfoFormat)->setText(QStringLiteral("{"));
  EXPECT_TRUE(info->toPlainText().isEmpty());  // a template that does not expand empties it

  page.Control<QPushButton>(CVisualInfoBarDlg::kInfoDefault)->click();
  page.Control<QPushButton>(CVisualInfoBarDlg::kStatusDefault)->click();
  // Starts at a value that neither button passes, so a callback that is never called fails the
  // check.
  int mode = -1;
  // Hands the text back unchanged, so the default formats set just before are still there for the
  // checks after OnDestroy.
  page.editFormat = [&](QWidget*, const std::wstring& text, int lineBreakMode) -> std::optional<std::wstring> {
    mode = lineBreakMode;
    return text;
  };
  page.Control<QPushButton>(CVisualInfoBarDlg::kStatusEdit)->click();
  EXPECT_EQ(mode, 0);
  page.Control<QPushButton>(CVisualInfoBarDlg::kInfoEdit)->click();
  EXPECT_EQ(mode, 1);
  // Copies the controls back into the fields, which hold their old values until then.
  page.OnDestroy();
  EXPECT_EQ(page.infoFormat, L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}");
  EXPECT_EQ(page.statusFormat, L"$3");
  EXPECT_EQ(page.lines, 1);
  EXPECT_EQ(page.timeWidth, 1000);
}

TEST(VisualTabDlgTest, FontsShowTheirFaceAndDefaultIsTheDialogFont) {
  QtTestApp();
  CVisualTabDlg page;
  qvl::settings::SetFaceName(page.fonts[1].font, L"Serif");
  qvl::settings::SetFaceName(page.defaultFont.font, L"Dialog Face");
  page.OnInitDialog();
  QLineEdit* face = page.Control<QLineEdit>(CVisualTabDlg::kFaceIds[1]);
  EXPECT_EQ(face->text(), QStringLiteral("Serif"));
  EXPECT_EQ(face->font(), FontOf(page.fonts[1]));
  // An empty result stands for a cancelled chooser; the font must stay as it was.
  SetFontChooserHook([](const FontSetting&) { return std::nullopt; });
  page.Control<QPushButton>(CVisualTabDlg::kFontIds[1])->click();
  EXPECT_EQ(face->text(), QStringLiteral("Serif"));  // cancelled
  // No fixture clears the hook for this test, so it is done here before another test can meet it.
  SetFontChooserHook({});
  page.Control<QPushButton>(CVisualTabDlg::kDefaultIds[1])->click();
  EXPECT_EQ(qvl::settings::FaceName(page.fonts[1].font), L"Dialog Face");
  EXPECT_EQ(face->text(), QStringLiteral("Dialog Face"));
}

TEST(VisualTaskTrayDlgTest, CloseToTrayIsGreyedWithoutCloseMinimisesButKeepsItsCheck) {
  QtTestApp();
  CVisualTaskTrayDlg page;
  page.minimize = 1;
  page.close = 1;
  page.OnInitDialog();
  QCheckBox* closeToTray = page.Control<QCheckBox>(CVisualTaskTrayDlg::kCloseToTray);
  EXPECT_TRUE(closeToTray->isEnabled());
  // The box starts checked because minimize is 1, so the click clears it.
  page.Control<QCheckBox>(CVisualTaskTrayDlg::kCloseMinimizes)->click();
  EXPECT_FALSE(closeToTray->isEnabled());
  EXPECT_TRUE(closeToTray->isChecked());
  page.Control<QCheckBox>(CVisualTaskTrayDlg::kStartInTray)->click();
  page.OnDestroy();
  EXPECT_EQ(page.minimize, 0);
  // The greyed box keeps its check and is still stored, so the choice is back when closing
  // minimises again.
  EXPECT_EQ(page.close, 1);
  EXPECT_EQ(page.start, 1);
  EXPECT_EQ(page.enable, 0);
}

}  // namespace

namespace {

// Every page of the display dialog at its size, with the desktop's font and with a larger one:
// each label, check box, button, picker and choice shows whole.
TEST(VisualDlgLayout, EveryPageShowsItsControlsWholeAtTheDialogsSize) {
  QtTestApp();
  // The dialog is built inside the callback, so its layout is made anew under each font and
  // nothing is left over from the size before.
  AtTheDesktopsFontAndALargerOne([](int percent) {
    qvl::testing::TempDir folder;
    RecorderSettings settings(Environment(folder.path()));
    settings.ReadVisualXml();
    CVisualDlg dialog;
    dialog.LoadFrom(settings);
    dialog.OnInitDialog();
    dialog.show();
    // Comparing with an empty list makes a failure print which controls are cut and at which font
    // size.
    EXPECT_EQ(CutControlsOfTabs(*dialog.Tabs()), std::vector<std::string>{}) << percent << "%";
    dialog.done(qvl::ui::IDCANCEL);
  });
}

}  // namespace
