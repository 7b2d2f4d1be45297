/*
 * Checks dialog pages that edit a list of rows through fields for the selected row: the main tab
 * page, and two column pages that share one set of parameterised tests. The fixtures fill the
 * page's public data first and call OnInitDialog after it, since that call builds rows and fields
 * from the data. The tests then drive the real widgets, found by control id, and compare the data,
 * the list text and the fields with each other. Edits reach the data at once, except the stretch
 * box, which is read back in OnDestroy.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <QMouseEvent>

#include <gtest/gtest.h>

#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/VisualDownloadDlg.h"
#include "recorder/dialogs/VisualFilterDlg.h"
#include "recorder/dialogs/VisualMainTabDlg.h"
#include "recorder/lists/CustomListCtrl.h"

namespace {

class VisualMainTabDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QtTestApp();
    page.entries = MainTabTable::Defaults().Entries();
    // Row 1 gets a caption and a count flag of its own, so that it differs from row 0, whose flag
    // is 0 and shows as ×.
    page.entries[1].name = L"全部";
    page.entries[1].number = 1;
    page.OnInitDialog();
  }
  QLineEdit* Caption() const { return page.Control<QLineEdit>(CVisualMainTabDlg::kCaption); }
  QCheckBox* Count() const { return page.Control<QCheckBox>(CVisualMainTabDlg::kShowCount); }
  // Declared before page: members are constructed in this order, and a widget needs the
  // application object to exist first.
  QApplication& app = QtTestApp();
  CVisualMainTabDlg page;
};

TEST_F(VisualMainTabDlgTest, RowsShowKindCaptionAndCountAndTheFieldsEditTheSelectedRow) {
  EXPECT_EQ(page.List()->GetItemCount(), 9);
  EXPECT_EQ(page.List()->GetFirstSelected(), 0);
  EXPECT_EQ(page.List()->GetItemText(1, 0), L"チャンネル");
  EXPECT_EQ(page.List()->GetItemText(1, 1), L"全部");
  EXPECT_EQ(page.List()->GetItemText(1, 2), L"○");
  EXPECT_EQ(page.List()->GetItemText(0, 2), L"×");
  page.List()->SelectOnly(1);
  EXPECT_EQ(Caption()->text(), QStringLiteral("全部"));
  EXPECT_TRUE(Count()->isChecked());
  Caption()->setText(QStringLiteral("YP"));
  // The box was checked by the selection, so one click clears it and number goes from 1 to 0.
  Count()->click();
  EXPECT_EQ(page.entries[1].name, L"YP");
  EXPECT_EQ(page.entries[1].number, 0);
  EXPECT_EQ(page.List()->GetItemText(1, 2), L"×");
  EXPECT_EQ(page.entries[0].name, L"新着");  // the other rows keep theirs
}

TEST_F(VisualMainTabDlgTest, DefaultRestoresCaptionsAndCountsAndLeavesShownFlagsAndKinds) {
  // Changes to the shown flag and the kind have to survive the button, while the caption "old"
  // must not.
  page.entries[3].enable = false;
  page.entries[4].name = L"old";
  page.entries[4].kind = 2;
  page.List()->SelectOnly(5);
  page.Control<QPushButton>(CVisualMainTabDlg::kDefault)->click();
  for (std::size_t i = 0; i < page.entries.size(); ++i) {
    // Captions go by position, not by the stored kind: row 4 gets KindText(4) although its kind
    // was set to 2.
    EXPECT_EQ(page.entries[i].name, CVisualMainTabDlg::KindText(static_cast<int>(i)));
    EXPECT_EQ(page.List()->GetItemText(static_cast<int>(i), 2), L"○");
  }
  EXPECT_FALSE(page.entries[3].enable);
  EXPECT_EQ(page.entries[4].kind, 2);
  // Row 5 was selected before the click, so this shows that the button moves the selection back to
  // the first row.
  EXPECT_EQ(page.List()->GetFirstSelected(), 0);
  EXPECT_EQ(Caption()->text(), QStringLiteral("新着"));
}

TEST_F(VisualMainTabDlgTest, NoSelectionDisablesTheFieldsAndEditsNothing) {
  // Two rows leave free space in the list for the click below them; OnInitDialog runs again to
  // rebuild the list from the shortened entries.
  page.entries.resize(2);
  page.OnInitDialog();
  page.show();
  EXPECT_TRUE(Caption()->isEnabled());
  // A click below the rows leaves no row selected.
  QWidget* rows = page.List()->viewport();
  // Three pixels above the lower edge of the viewport, halfway across.
  const QPointF below(rows->width() / 2, rows->height() - 3);
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Qt reports the buttons still held after the event, so the release carries NoButton while the
    // press carries LeftButton.
    QMouseEvent event(type, below, rows->mapToGlobal(below), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &event);
  }
  EXPECT_EQ(page.List()->GetFirstSelected(), -1);
  EXPECT_FALSE(Caption()->isEnabled());
  EXPECT_FALSE(Count()->isEnabled());
  // setText works on a disabled field too, so the page itself must ignore the change while no row
  // is selected.
  Caption()->setText(QStringLiteral("x"));
  for (const auto& entry : page.entries) EXPECT_NE(entry.name, L"x");
  // The nine kinds are 0 to 8; 9 is the first one outside and gives an empty text.
  EXPECT_EQ(CVisualMainTabDlg::KindText(9), L"");

  CVisualMainTabDlg empty;
  empty.OnInitDialog();
  EXPECT_FALSE(empty.Control<QLineEdit>(CVisualMainTabDlg::kCaption)->isEnabled());
}

// Makes one column per default, with kinds counting up from 0. Only the shown flag comes from the
// defaults; caption x, alignment 1 and width 77 are the same for all columns.
std::vector<ColumnSetting> Columns(std::span<const ColumnSettingTable::Default> defaults) {
  std::vector<ColumnSetting> columns;
  int kind = 0;
  for (const auto& d : defaults) columns.push_back({d.shown ? 1 : 0, L"x", kind++, 1, 77});
  return columns;
}

struct ColumnPageCase {
  const char* name;
  // A factory rather than a finished page: the parameters are built when the tests are registered,
  // and the widget may only be made once SetUp has the application.
  std::function<std::unique_ptr<VisualColumnPage>()> make;
  // A view, not a copy, so the table behind it must outlive the tests.
  std::span<const ColumnSettingTable::Default> defaults;
  std::wstring stretchText;
  std::wstring firstKindText;
};

class VisualColumnPageTest : public ::testing::TestWithParam<ColumnPageCase> {
 protected:
  void SetUp() override {
    QtTestApp();
    page = GetParam().make();
    page->columns = Columns(GetParam().defaults);
    page->stretch = 1;
    page->OnInitDialog();
  }
  QLineEdit* Caption() const { return page->Control<QLineEdit>(VisualColumnPage::kCaption); }
  QComboBox* Align() const { return page->Control<QComboBox>(VisualColumnPage::kAlign); }
  QSpinBox* Width() const { return page->Control<QSpinBox>(VisualColumnPage::kWidth); }
  QCheckBox* Stretch() const { return page->Control<QCheckBox>(VisualColumnPage::kStretch); }
  std::unique_ptr<VisualColumnPage> page;
};

TEST_P(VisualColumnPageTest, FillEditAndReadBack) {
  const auto& c = GetParam();
  EXPECT_EQ(Stretch()->text().toStdWString(), c.stretchText);
  EXPECT_TRUE(Stretch()->isChecked());
  EXPECT_EQ(page->List()->GetItemCount(), static_cast<int>(c.defaults.size()));
  EXPECT_EQ(page->List()->GetItemText(0, 0), c.firstKindText);
  EXPECT_EQ(page->List()->GetItemText(0, 2), L"右");
  EXPECT_EQ(page->List()->GetItemText(0, 3), L"77");
  EXPECT_EQ(Align()->count(), 3);
  EXPECT_EQ(Align()->currentText(), QStringLiteral("右寄せ"));
  EXPECT_EQ(Width()->value(), 77);

  page->List()->SelectOnly(2);
  Caption()->setText(QStringLiteral("項目"));
  // Setting the index from code does not emit activated, which Qt keeps for a choice by the user,
  // so the test emits it itself.
  Align()->setCurrentIndex(2);
  emit Align()->activated(2);
  Width()->setValue(5000);  // the up-down stops at its range
  EXPECT_EQ(page->columns[2].name, L"項目");
  EXPECT_EQ(page->columns[2].align, 2);
  EXPECT_EQ(page->columns[2].width, 1000);
  EXPECT_EQ(page->List()->GetItemText(2, 2), L"中央");
  // The lower end of the range: 0 becomes 1, as 5000 became 1000.
  Width()->setValue(0);
  EXPECT_EQ(page->columns[2].width, 1);

  Stretch()->setChecked(false);
  EXPECT_EQ(page->stretch, 1);  // taken back only as the page closes
  page->OnDestroy();
  EXPECT_EQ(page->stretch, 0);
}

TEST_P(VisualColumnPageTest, DefaultRestoresCaptionsAlignmentsAndWidthsButNotShownFlagsOrStretch) {
  const auto& c = GetParam();
  page->columns[0].enable = 0;
  page->List()->SelectOnly(3);
  page->Control<QPushButton>(VisualColumnPage::kDefault)->click();
  for (std::size_t i = 0; i < c.defaults.size(); ++i) {
    EXPECT_EQ(page->columns[i].name, c.defaults[i].caption);
    EXPECT_EQ(page->columns[i].align, c.defaults[i].align);
    EXPECT_EQ(page->columns[i].width, c.defaults[i].width);
  }
  EXPECT_EQ(page->columns[0].enable, 0);
  EXPECT_EQ(page->List()->GetFirstSelected(), 0);
  EXPECT_EQ(Width()->value(), c.defaults[0].width);
  // The box was left checked, so closing the page writes 1 back.
  page->OnDestroy();
  EXPECT_EQ(page->stretch, 1);
}

// Runs each TEST_P once per page. The last argument makes the case name the suffix of the test
// name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, VisualColumnPageTest,
    ::testing::Values(
        ColumnPageCase{"Download", [] { return std::make_unique<CVisualDownloadDlg>(); },
                       ColumnSettingTable::DownloadDefaults(), L"ダウンロードステータスの幅を自動伸縮する", L"チャンネル名"},
        ColumnPageCase{"Filter", [] { return std::make_unique<CVisualFilterDlg>(); },
                       ColumnSettingTable::FilterDefaults(), L"基本検索の幅を自動伸縮する", L"チェックボックス"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VisualFilterDlgTest, DefaultGivesTheCheckColumnNoCaptionAndWidth30AllLeftAligned) {
  QtTestApp();
  CVisualFilterDlg page;
  page.columns = Columns(ColumnSettingTable::FilterDefaults());
  page.OnInitDialog();
  // Columns() set alignment 1 and width 77, so the 0 and 30 expected below can only come from this
  // call.
  page.OnDefault();
  EXPECT_EQ(page.columns[0].name, L"");
  EXPECT_EQ(page.columns[0].width, 30);
  for (const auto& column : page.columns) EXPECT_EQ(column.align, 0);
  EXPECT_EQ(page.KindText(17), L"");
}

}  // namespace
