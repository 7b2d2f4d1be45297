/*
 * Drives the filter editor through its controls and compares the filter it gives back with the one
 * put in. A test loads an item with SetValues, then either calls OnInitDialog and done directly or
 * runs the modal loop through Run, and reads the result with GetValues. Accepting is what brings
 * control edits into the result, so a test that checks edits ends with Accepted. Controls are
 * found by page and numeric id, because the same id occurs on several pages. Choosers, the pattern
 * editor and the alarm player are replaced by callbacks where a test needs a fixed answer.
 */
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"
#include "recorder/dialogs/ConfigReserveDlg.h"
#include "recorder/dialogs/ConfigTabDetail1.h"
#include "recorder/dialogs/ConfigTabDetail10.h"
#include "recorder/dialogs/ConfigTabDetail2.h"
#include "recorder/dialogs/ConfigTabDetail3.h"
#include "recorder/dialogs/ConfigTabDetail4.h"
#include "recorder/dialogs/ConfigTabDetail5.h"
#include "recorder/dialogs/ConfigTabDetail6.h"
#include "recorder/dialogs/ConfigTabDetail7.h"
#include "recorder/dialogs/ConfigTabDetail8.h"
#include "recorder/dialogs/ConfigTabDetail9.h"
#include "recorder/dialogs/ConfigTabPlay.h"
#include "recorder/dialogs/ConfigTabSearch1.h"
#include "recorder/dialogs/ConfigTabSearch2.h"
#include "recorder/dialogs/ConfigTabSearch3.h"
#include "recorder/dialogs/ConfigTabSearch4.h"
#include "recorder/dialogs/EditorDlg.h"
#include <QPlainTextEdit>

namespace {

using Item = CReserveList::CItem;

// A filter whose every field differs from the stored defaults.
Item Unusual() {
  Item f;
  f.enable = true;
  f.favorite = true;
  f.download = true;
  f.ignore = false;
  f.name = L"深夜 & 作業";
  f.search = L"作業|雑談";
  // Differs from search on purpose: it has a third alternative, so a test can tell whether source
  // was carried through or rebuilt from the search box.
  f.source = L"作業|雑談|ゲーム";
  f.channelName = false;
  f.genre = f.detail = f.comment = f.artist = f.title = f.album = true;
  f.ypName = f.ypUrl = f.contactUrl = f.trackContactUrl = f.type = f.status = f.id = f.tip = true;
  f.icase = false;
  f.width = false;
  // Bit 0 is the switch of the AND condition and the higher bits are its field boxes, here bits 3
  // and 15.
  f.andFlags = 1 | (1 << 3) | (1 << 15);
  f.andSearch = L"配信";
  f.andSource = L"配信|放送";
  // Bit 0 is clear, so the NOT condition is off while its field bits 2 and 8 stay set.
  f.notFlags = (1 << 2) | (1 << 8);
  f.notSearch = L"テスト";
  f.notSource = L"テスト|試験";
  f.noTab = true;
  f.noAll = true;
  f.exclusive = false;
  f.player = true;
  f.enableText = true;
  f.text = 0x123456;
  f.enableBg = true;
  f.bg = 0x654321;
  f.sort = false;
  f.execute = false;
  f.observe = false;
  f.hide = true;
  f.notify = false;
  f.enableAlarm = true;
  f.alarm = L"/home/u/音/ding.wav";
  f.timeEnableMin = true;
  // Times are minutes of the day: 90 is 1:30 and 1439 is 23:59, the last minute a time box can
  // show.
  f.timeMin = 90;
  f.timeEnableMax = true;
  f.timeMax = 1439;
  f.bitrateEnableMin = true;
  f.bitrateMin = -5;
  f.bitrateEnableMax = true;
  f.bitrateMax = 2147483647;
  f.listenerEnableMin = true;
  f.listenerMin = 3;
  f.listenerEnableMax = true;
  f.listenerMax = 40;
  f.relayEnableMin = true;
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
  // written as one literal.
  f.relayMin = -2147483647 - 1;
  f.relayEnableMax = true;
  f.relayMax = 7;
  f.requireNew = true;
  f.requirePlay = true;
  f.requireNotListener = true;
  f.requireRelay = true;
  return f;
}

class ConfigReserveDlgTest : public ::testing::Test {
protected:
  // The chooser hook is global and may refer to a test's locals, so it is cleared even when a test
  // stops early.
  void TearDown() override { SetColorChooserHook(nullptr); }

  // Looks a control up on one page and reports the id if it is missing or of another type. The
  // page has to be given: 1132, for example, is a box on both detail5 and detail7.
  template <class T>
  T* In(CConfigReservePage* page, int id) {
    T* control = page->ControlAs<T>(id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  QCheckBox* Action(int id) { return qobject_cast<QCheckBox*>(dialog.Control(id)); }
  // Runs the editor modally and lets `during` act on it from inside the loop.
  int Run(std::function<void()> during) {
    // The timer is queued before DoModal blocks and fires once the modal loop runs. `during` must
    // end the dialog, or Run does not return. The result is 1 for OK and 2 for Cancel.
    QTimer::singleShot(0, &dialog, std::move(during));
    return dialog.DoModal();
  }

  // Members are built in the order they are declared, so this one creates the application before
  // the dialog below is constructed. Moving it after the dialog would build widgets without an
  // application.
  struct AppFirst {
    AppFirst() { QtTestApp(); }
  } app_;
  CConfigReserveDlg dialog;
};

TEST_F(ConfigReserveDlgTest, EveryFieldSurvivesARunUnchanged) {
  for (const Item& original : {Item{}, Unusual(), [] {
         Item f = Unusual();
         f.ignore = true;  // disables favourite and download without touching them
         return f;
       }()}) {
    Item in = original;
    // Accepting replaces an empty name with a default one, so the default item gets a name here;
    // otherwise the comparison would fail for that reason alone.
    if (in.name.empty()) in.name = L"x";
    dialog.SetValues(in);
    // Nothing is edited between loading and accepting, so a difference found below comes from the
    // way into the controls or back out.
    EXPECT_EQ(Run([this] { dialog.accept(); }), 1);
    Item out;
    dialog.GetValues(out);
    EXPECT_EQ(out, in);
  }
}

TEST_F(ConfigReserveDlgTest, ControlsShowTheFieldsAndEditsComeBack) {
  dialog.SetValues(Unusual());
  // Fills the controls without entering the modal loop; done(Accepted) further down completes the
  // run.
  dialog.OnInitDialog();
  EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(CConfigReserveDlg::kIdName))->text(), QStringLiteral("深夜 & 作業"));
  EXPECT_EQ(In<QLineEdit>(dialog.search1, 1047)->text(), QStringLiteral("作業|雑談"));
  EXPECT_FALSE(In<QCheckBox>(dialog.search1, 1101)->isChecked());
  EXPECT_TRUE(In<QCheckBox>(dialog.search1, 1136)->isChecked());
  // The AND and NOT pages use the same id for their switch. Bit 0 is set in andFlags and clear in
  // notFlags, so this one is checked and the one on search2 is not.
  EXPECT_TRUE(In<QCheckBox>(dialog.search4, 1244)->isChecked());
  EXPECT_TRUE(In<QCheckBox>(dialog.search4, 1103)->isChecked());  // bit 3
  EXPECT_FALSE(In<QCheckBox>(dialog.search4, 1247)->isChecked());
  EXPECT_FALSE(In<QCheckBox>(dialog.search2, 1244)->isChecked());
  EXPECT_TRUE(In<QCheckBox>(dialog.search2, 1109)->isChecked());  // bit 8
  EXPECT_FALSE(In<QCheckBox>(dialog.detail1, 1124)->isChecked());  // noTab shown inverted
  EXPECT_FALSE(In<QCheckBox>(dialog.detail3, 1126)->isChecked());  // hide shown inverted
  EXPECT_EQ(In<QSpinBox>(dialog.detail5, 1132)->value(), -5);
  // 1439 minutes is 23 * 60 + 59.
  EXPECT_EQ(In<QTimeEdit>(dialog.detail10, 1158)->time(), QTime(23, 59));
  EXPECT_EQ(In<QTimeEdit>(dialog.detail10, 1157)->displayFormat(), QStringLiteral(" HH:mm "));

  qobject_cast<QLineEdit*>(dialog.Control(CConfigReserveDlg::kIdName))->clear();
  In<QLineEdit>(dialog.search1, 1047)->setText(QStringLiteral("新しい"));
  In<QCheckBox>(dialog.search1, 1101)->setChecked(true);
  In<QCheckBox>(dialog.search3, 1116)->setChecked(true);
  In<QSpinBox>(dialog.detail6, 1134)->setValue(-12);
  In<QTimeEdit>(dialog.detail10, 1157)->setTime(QTime(1, 30));
  // This box is also shown inverted: checking it turns the stored noAll from true to false.
  In<QCheckBox>(dialog.detail1, 1187)->setChecked(true);
  In<QCheckBox>(dialog.detail2, 1123)->setChecked(true);
  In<QLineEdit>(dialog.detail4, 1028)->setText(QStringLiteral("/a/b.wav"));
  In<QCheckBox>(dialog.detail9, 1204)->setChecked(true);
  // Accepting reads the controls back into the filter, so the edits above must come before it.
  dialog.done(QDialog::Accepted);

  Item out;
  dialog.GetValues(out);
  EXPECT_EQ(out.name, L"フィルタ");  // an empty name
  EXPECT_EQ(out.search, L"新しい");
  EXPECT_EQ(out.source, L"作業|雑談|ゲーム");  // carried through
  EXPECT_TRUE(out.channelName);
  EXPECT_TRUE(out.width);
  EXPECT_EQ(out.listenerMax, -12);
  // 1:30 comes back as 1 * 60 + 30 = 90 minutes.
  EXPECT_EQ(out.timeMin, 90);
  EXPECT_FALSE(out.noAll);
  EXPECT_TRUE(out.execute);
  EXPECT_EQ(out.alarm, L"/a/b.wav");
  EXPECT_TRUE(out.sort);
}

TEST_F(ConfigReserveDlgTest, CancelIsReportedAndTheTabsAreRemembered) {
  dialog.SetValues(Unusual());
  EXPECT_EQ(Run([this] {
              // The tabs are switched while the editor is open and it is then cancelled, which
              // shows that the tab positions are kept even when the edits are dropped.
              dialog.ConditionTabs()->setCurrentIndex(7);
              dialog.ActionTabs()->setCurrentIndex(4);
              qobject_cast<QPushButton*>(dialog.Control(2))->click();
            }),
            2);
  EXPECT_EQ(dialog.lastConditionTab, 7);
  EXPECT_EQ(dialog.lastActionTab, 4);
  // Opening again selects the remembered tabs: condition index 7 is the detail10 page and action
  // index 4 is the detail4 page.
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.ConditionTabs()->currentWidget(), dialog.detail10);
  EXPECT_EQ(dialog.ActionTabs()->currentWidget(), dialog.detail4);
  dialog.done(QDialog::Rejected);
  EXPECT_EQ(Run([this] { qobject_cast<QPushButton*>(dialog.Control(1))->click(); }), 1);
}

TEST_F(ConfigReserveDlgTest, EnterAndEscapeDoNotCloseTheEditor) {
  dialog.SetValues(Item{});
  int result = Run([this] {
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      // The keys go to a line edit of the dialog, to its OK button and to a line edit inside a
      // page. Qt passes a key press that a widget ignores on to its parent, so the dialog's own
      // key handling is reached too.
      for (QWidget* target : {dialog.Control(CConfigReserveDlg::kIdName), dialog.Control(1),
                              static_cast<QWidget*>(dialog.search1->Control(1047))}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
      }
    }
    // sendEvent delivers at once, so a key that closed the editor would already have hidden it
    // here. The reject below then ends the loop with 2.
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
  });
  EXPECT_EQ(result, 2);
}

TEST_F(ConfigReserveDlgTest, ActionsDecideWhichPagesAreEnabled) {
  // The first three flags are the stored actions and the rest say what must be enabled. Favourite
  // or download opens its own page plus the notify page and the conditions. Ignore overrides both:
  // with all three set, the row equals that of ignore alone. With no action set, the conditions
  // are disabled as well.
  struct Case {
    bool favorite, download, ignore;
    bool favoritePage, downloadPage, ignorePage, notifyPage, conditions, actionBoxes;
  } cases[] = {
      {false, false, false, false, false, false, false, false, true},
      {true, false, false, true, false, false, true, true, true},
      {false, true, false, false, true, false, true, true, true},
      {true, true, false, true, true, false, true, true, true},
      {false, false, true, false, false, true, false, true, false},
      {true, true, true, false, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    Item f = Unusual();
    f.favorite = c.favorite;
    f.download = c.download;
    f.ignore = c.ignore;
    dialog.SetValues(f);
    dialog.OnInitDialog();
    SCOPED_TRACE(testing::Message() << c.favorite << c.download << c.ignore);
    EXPECT_EQ(In<QCheckBox>(dialog.detail1, 1164)->isEnabled(), c.favoritePage);
    EXPECT_EQ(In<QCheckBox>(dialog.detail2, 1123)->isEnabled(), c.downloadPage);
    EXPECT_EQ(In<QCheckBox>(dialog.detail3, 1126)->isEnabled(), c.ignorePage);
    EXPECT_EQ(In<QCheckBox>(dialog.detail4, 1138)->isEnabled(), c.notifyPage);
    EXPECT_EQ(In<QCheckBox>(dialog.search1, 1101)->isEnabled(), c.conditions);
    EXPECT_EQ(In<QCheckBox>(dialog.play, 1456)->isEnabled(), c.conditions);
    EXPECT_EQ(In<QCheckBox>(dialog.detail9, 1204)->isEnabled(), c.conditions);
    EXPECT_EQ(Action(CConfigReserveDlg::kIdFavorite)->isEnabled(), c.actionBoxes);
    EXPECT_TRUE(Action(CConfigReserveDlg::kIdIgnore)->isEnabled());
    // The base pattern stays editable in every case.
    EXPECT_TRUE(In<QLineEdit>(dialog.search1, 1047)->isEnabled());
    EXPECT_TRUE(In<QPushButton>(dialog.search1, 1170)->isEnabled());
    // Ends this run before the next row is loaded into the same dialog; nothing is read back.
    dialog.done(QDialog::Rejected);
  }
}

TEST_F(ConfigReserveDlgTest, CheckingAnActionEnablesItsPages) {
  Item f;
  dialog.SetValues(f);
  dialog.OnInitDialog();
  EXPECT_FALSE(In<QCheckBox>(dialog.detail1, 1124)->isEnabled());
  // click() is used rather than setChecked() because it acts like a user and also sends the
  // clicked signal.
  Action(CConfigReserveDlg::kIdFavorite)->click();
  EXPECT_TRUE(In<QCheckBox>(dialog.detail1, 1124)->isEnabled());
  EXPECT_TRUE(In<QCheckBox>(dialog.search1, 1101)->isEnabled());
  EXPECT_FALSE(In<QCheckBox>(dialog.detail2, 1123)->isEnabled());
  EXPECT_FALSE(In<QCheckBox>(dialog.detail3, 1126)->isEnabled());
  // Ignore disables the favourite box but leaves its check mark, so both actions come back set
  // after OK.
  Action(CConfigReserveDlg::kIdIgnore)->click();
  EXPECT_FALSE(Action(CConfigReserveDlg::kIdFavorite)->isEnabled());
  EXPECT_TRUE(Action(CConfigReserveDlg::kIdFavorite)->isChecked());
  dialog.done(QDialog::Accepted);
  Item out;
  dialog.GetValues(out);
  EXPECT_TRUE(out.favorite);
  EXPECT_TRUE(out.ignore);
}

TEST_F(ConfigReserveDlgTest, DependentControlsFollowTheirSwitches) {
  Item f = Unusual();
  // Bits 0, 1 and 4 give 1 + 2 + 16 = 19. Switching AND off clears only bit 0, so 18 is expected
  // back.
  f.andFlags = 1 | (1 << 1) | (1 << 4);
  f.enableAlarm = false;
  f.notify = true;
  f.bitrateEnableMax = false;
  f.noTab = true;
  dialog.SetValues(f);
  dialog.OnInitDialog();
  // AND off keeps its text and fields, with bit 0 clear.
  In<QCheckBox>(dialog.search4, 1244)->click();
  EXPECT_FALSE(In<QLineEdit>(dialog.search4, 1245)->isEnabled());
  EXPECT_FALSE(In<QCheckBox>(dialog.search4, 1247)->isEnabled());
  EXPECT_FALSE(In<QPushButton>(dialog.search4, 1170)->isEnabled());
  // The alarm path needs both notify boxes.
  EXPECT_TRUE(In<QCheckBox>(dialog.detail4, 1129)->isEnabled());
  // notify is on but enableAlarm is off, so the path stays disabled until the click on 1129.
  EXPECT_FALSE(In<QLineEdit>(dialog.detail4, 1028)->isEnabled());
  In<QCheckBox>(dialog.detail4, 1129)->click();
  EXPECT_TRUE(In<QPushButton>(dialog.detail4, 1128)->isEnabled());
  // Switching notify off disables the alarm box and its buttons but does not uncheck the box,
  // which is why enableAlarm is still true after OK.
  In<QCheckBox>(dialog.detail4, 1138)->click();
  EXPECT_FALSE(In<QCheckBox>(dialog.detail4, 1129)->isEnabled());
  EXPECT_FALSE(In<QPushButton>(dialog.detail4, 1130)->isEnabled());
  // Range edit boxes and the exclusive box.
  EXPECT_TRUE(In<QSpinBox>(dialog.detail5, 1132)->isEnabled());
  EXPECT_FALSE(In<QSpinBox>(dialog.detail5, 1134)->isEnabled());
  In<QCheckBox>(dialog.detail5, 1133)->click();
  EXPECT_TRUE(In<QSpinBox>(dialog.detail5, 1134)->isEnabled());
  // noTab is set, so box 1124 starts unchecked and the exclusive box that depends on it is
  // disabled.
  EXPECT_FALSE(In<QCheckBox>(dialog.detail1, 1393)->isEnabled());
  In<QCheckBox>(dialog.detail1, 1124)->click();
  EXPECT_TRUE(In<QCheckBox>(dialog.detail1, 1393)->isEnabled());
  dialog.done(QDialog::Accepted);
  Item out;
  dialog.GetValues(out);
  EXPECT_EQ(out.andFlags, (1 << 1) | (1 << 4));
  EXPECT_EQ(out.andSearch, L"配信");
  EXPECT_FALSE(out.notify);
  EXPECT_TRUE(out.enableAlarm);
  EXPECT_FALSE(out.noTab);
}

TEST_F(ConfigReserveDlgTest, ExclusivePairsUncheckTheOtherBoxOnly) {
  Item f = Unusual();
  f.requireNew = true;
  f.requireNotNew = true;  // loaded both set: shown as loaded
  dialog.SetValues(f);
  dialog.OnInitDialog();
  EXPECT_TRUE(In<QCheckBox>(dialog.detail8, 1452)->isChecked());
  EXPECT_TRUE(In<QCheckBox>(dialog.detail8, 1394)->isChecked());
  In<QCheckBox>(dialog.detail8, 1394)->click();  // unchecks: leaves the other
  EXPECT_TRUE(In<QCheckBox>(dialog.detail8, 1452)->isChecked());
  // This click checks the box again, and only checking clears the partner. The next click unchecks
  // it and leaves both off, so a pair may have neither box set.
  In<QCheckBox>(dialog.detail8, 1394)->click();
  EXPECT_FALSE(In<QCheckBox>(dialog.detail8, 1452)->isChecked());
  In<QCheckBox>(dialog.detail8, 1394)->click();
  EXPECT_FALSE(In<QCheckBox>(dialog.detail8, 1452)->isChecked());
  for (auto [a, b] : {std::pair{1394, 1453}, {1454, 1455}, {1456, 1457}}) {
    In<QCheckBox>(dialog.play, a)->setChecked(true);
    // Puts the pair into a known state whatever was loaded: with b off, the click below turns it
    // on and must uncheck a.
    In<QCheckBox>(dialog.play, b)->setChecked(false);
    In<QCheckBox>(dialog.play, b)->click();
    EXPECT_FALSE(In<QCheckBox>(dialog.play, a)->isChecked()) << a;
  }
  dialog.done(QDialog::Accepted);
}

TEST_F(ConfigReserveDlgTest, DurationsOutsideTheDayComeBackAsZero) {
  // A day has 1440 minutes, so 1500 and -1 have no time to show and appear as 0:00. Accepting
  // stores what is shown, so they come back as 0, while 61 shows as 1:01 and returns as 61.
  struct Case {
    int stored;
    QTime shown;
    int back;
  } cases[] = {{1500, QTime(0, 0), 0}, {1439, QTime(23, 59), 1439}, {-1, QTime(0, 0), 0}, {61, QTime(1, 1), 61}};
  for (const Case& c : cases) {
    Item f;
    f.timeMin = c.stored;
    f.timeMax = c.stored;
    dialog.SetValues(f);
    dialog.OnInitDialog();
    EXPECT_EQ(In<QTimeEdit>(dialog.detail10, 1157)->time(), c.shown) << c.stored;
    dialog.done(QDialog::Accepted);
    Item out;
    dialog.GetValues(out);
    EXPECT_EQ(out.timeMin, c.back);
    EXPECT_EQ(out.timeMax, c.back);
  }
}

TEST_F(ConfigReserveDlgTest, RangeBoxesTakeTypedNegativeNumbers) {
  dialog.SetValues(Unusual());
  dialog.OnInitDialog();
  auto* box = In<QSpinBox>(dialog.detail7, 1132);
  EXPECT_EQ(box->minimum(), -2147483647 - 1);
  EXPECT_EQ(box->maximum(), 2147483647);
  // The alignment may carry vertical flags as well, so only the right-aligned bit is compared.
  EXPECT_EQ(box->alignment() & Qt::AlignRight, Qt::AlignRight);
  // The text goes into the spin box's inner line edit, as typing does, so the minus sign has to
  // pass its validation and parsing; setValue would skip both.
  box->findChild<QLineEdit*>()->setText(QStringLiteral("-42"));
  dialog.done(QDialog::Accepted);
  Item out;
  dialog.GetValues(out);
  EXPECT_EQ(out.relayMin, -42);
}

TEST_F(ConfigReserveDlgTest, PatternButtonsEditTheirOwnBox) {
  std::wstring seen;
  // The casts give both pages a common pointer type, which the braced list needs. Each callback
  // appends to the pattern it is handed and returns true, which means the change is kept.
  for (CConfigReservePage* page : {static_cast<CConfigReservePage*>(dialog.search1),
                                   static_cast<CConfigReservePage*>(dialog.search4)})
    page->editPattern = [&seen](std::wstring& pattern) {
      seen = pattern;
      pattern += L"|追加";
      return true;
    };
  // Returning false means cancelled, so the text assigned here must not reach the box.
  dialog.search2->editPattern = [](std::wstring& pattern) {
    pattern = L"取消";
    return false;
  };
  dialog.SetValues(Unusual());
  dialog.OnInitDialog();
  In<QPushButton>(dialog.search1, 1170)->click();
  EXPECT_EQ(seen, L"作業|雑談");
  In<QPushButton>(dialog.search4, 1170)->click();
  EXPECT_EQ(seen, L"配信");
  // NOT starts switched off because bit 0 of notFlags is clear. Its pattern button is disabled
  // until this click, and click() on a disabled button does nothing.
  In<QCheckBox>(dialog.search2, 1244)->click();
  In<QPushButton>(dialog.search2, 1170)->click();
  dialog.done(QDialog::Accepted);
  Item out;
  dialog.GetValues(out);
  EXPECT_EQ(out.search, L"作業|雑談|追加");
  EXPECT_EQ(out.andSearch, L"配信|追加");
  EXPECT_EQ(out.notSearch, L"テスト");
}

TEST_F(ConfigReserveDlgTest, PatternEditorShowsOneAlternativePerLineAndChecksThem) {
  Item f = Unusual();
  // The pattern is (a|b)|c\|d|e( once the C++ escape is read. A bar inside brackets or after a
  // backslash does not split, so three lines are expected: (a|b), c\|d and e(.
  f.search = L"(a|b)|c\\|d|e(";
  dialog.SetValues(f);
  dialog.OnInitDialog();
  std::wstring shown, title, check;
  // Queued before the button is clicked, because that click opens the modal editor and returns
  // only after it closes. The lambda then runs inside the editor's own loop.
  QTimer::singleShot(0, [&] {
    auto* editor = dynamic_cast<CEditorDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    title = qvl::ui::FromQString(editor->windowTitle());
    shown = qvl::ui::FromQString(editor->Edit()->toPlainText());
    editor->OnCheckRegex();
    check = editor->PaneText(0);
    // Blank lines are dropped when the lines are joined again, so this text becomes x|y(z).
    editor->Edit()->setPlainText(QStringLiteral("x\n\ny(z)\n"));
    editor->OkButton()->click();
  });
  In<QPushButton>(dialog.search1, 1170)->click();
  EXPECT_EQ(title, L"検索文字列エディタ");
  EXPECT_EQ(shown, L"(a|b)\nc\\|d\ne(");
  // The unmatched bracket is the second character of e(, which is the third line.
  EXPECT_EQ(check, L"(と)が正しく対応していない (3行 2文字目)");
  EXPECT_EQ(In<QLineEdit>(dialog.search1, 1047)->text(), QStringLiteral("x|y(z)"));
  // Cancel leaves the box as it was.
  QTimer::singleShot(0, [] { dynamic_cast<CEditorDlg*>(QApplication::activeModalWidget())->CancelButton()->click(); });
  In<QPushButton>(dialog.search1, 1170)->click();
  EXPECT_EQ(In<QLineEdit>(dialog.search1, 1047)->text(), QStringLiteral("x|y(z)"));
  dialog.done(QDialog::Rejected);
}

TEST_F(ConfigReserveDlgTest, ColoursAndTheirSample) {
  Item f = Unusual();
  f.enableBg = false;
  // These are the list's own text and background colours, which the sample falls back to when the
  // filter's colour is switched off.
  dialog.SetListColors(0x010101, 0xFEFEFE);
  dialog.SetValues(f);
  dialog.OnInitDialog();
  CColorButton* sample = dialog.detail9->Button(CConfigTabDetail9::kIdSample);
  EXPECT_FALSE(sample->isEnabled());
  EXPECT_EQ(sample->textColor, 0x123456u);
  // The sample stays disabled, so its disabled text colour must match the normal one for the
  // caption to show the chosen colour.
  EXPECT_EQ(sample->disabledTextColor, 0x123456u);
  // enableBg is off, so the sample shows the list background, while the background button below
  // still shows the stored 0x654321.
  EXPECT_EQ(sample->fillColor, 0xFEFEFEu);
  EXPECT_FALSE(dialog.detail9->Button(CConfigTabDetail9::kIdBg)->isEnabled());
  EXPECT_EQ(dialog.detail9->Button(CConfigTabDetail9::kIdBg)->fillColor, 0x654321u);

  qvl::COLORREF offered = 0;
  SetColorChooserHook([&](qvl::COLORREF current) -> std::optional<qvl::COLORREF> {
    offered = current;
    return 0x00FF00;
  });
  dialog.detail9->Button(CConfigTabDetail9::kIdText)->click();
  EXPECT_EQ(offered, 0x123456u);
  EXPECT_EQ(sample->textColor, 0x00FF00u);
  EXPECT_EQ(dialog.detail9->Button(CConfigTabDetail9::kIdText)->fillColor, 0x00FF00u);
  // Switches the background colour on, and the sample moves from the list's colour to the stored
  // one.
  In<QCheckBox>(dialog.detail9, 1181)->click();
  EXPECT_EQ(sample->fillColor, 0x654321u);
  SetColorChooserHook([](qvl::COLORREF) { return std::nullopt; });
  dialog.detail9->Button(CConfigTabDetail9::kIdBg)->click();  // cancelled: nothing changes
  EXPECT_EQ(sample->fillColor, 0x654321u);
  // Switches the text colour off: the sample returns to 0x010101, but the chosen 0x00FF00 is kept
  // in the filter, as the values read back show.
  In<QCheckBox>(dialog.detail9, 1180)->click();
  EXPECT_EQ(sample->textColor, 0x010101u);
  EXPECT_FALSE(sample->isEnabled());
  dialog.done(QDialog::Accepted);
  Item out;
  dialog.GetValues(out);
  EXPECT_EQ(out.text, 0x00FF00u);
  EXPECT_FALSE(out.enableText);
  EXPECT_TRUE(out.enableBg);
  EXPECT_EQ(out.bg, 0x654321u);
}

TEST_F(ConfigReserveDlgTest, AlarmBrowseAndPlay) {
  std::wstring played;
  dialog.detail4->chooseAlarmFile = [](std::wstring& path) {
    path = L"/音/chime.wav";
    return true;
  };
  dialog.detail4->playAlarm = [&](const std::wstring& path) { played = path; };
  Item f = Unusual();
  // Both notify and enableAlarm must be on for the browse and play buttons to be enabled;
  // Unusual() sets only the second.
  f.notify = true;
  dialog.SetValues(f);
  dialog.OnInitDialog();
  In<QPushButton>(dialog.detail4, 1130)->click();
  // Play is given the path that the browse click just put in the box, so this checks both buttons
  // together.
  In<QPushButton>(dialog.detail4, 1128)->click();
  EXPECT_EQ(played, L"/音/chime.wav");
  // A chooser that returns false leaves the earlier path in place.
  dialog.detail4->chooseAlarmFile = [](std::wstring&) { return false; };
  In<QPushButton>(dialog.detail4, 1130)->click();
  dialog.done(QDialog::Accepted);
  Item out;
  dialog.GetValues(out);
  EXPECT_EQ(out.alarm, L"/音/chime.wav");
}

}  // namespace
