/*
 * Builds the skin settings page as a thread view or a popup gets it, changes it as a user would
 * and checks the resulting skin and splitter values. Load carries the page's members into the
 * property grid and Apply carries the grid back, so a test that edits the grid calls Apply before
 * it reads them; the preset buttons take the grid's edits along by themselves. The view state
 * belongs to the fixture, and changes to the page's layout end up there.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QCheckBox>
#include <QPushButton>

#include "views/SkinConfigDlg.h"
#include "views/tests/ViewTestApp.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/PropertyItem.h"

namespace skin_config_dlg_test {

using qvl::RGB;
using Item = qvl::ui::PropertyItem;

struct SkinConfigDlgTest : ::testing::Test {
  QApplication& app = ViewTestApp();
  sl::PageViewState state;

  std::unique_ptr<CSkinConfigDlg> Thread() {
    auto page = std::make_unique<CSkinConfigDlg>(state, L"chat", RGB(240, 240, 240), 1, false, true);
    Prepare(*page);
    return page;
  }
  std::unique_ptr<CSkinConfigDlg> Popup() {
    auto page = std::make_unique<CSkinConfigDlg>(state, L"default", RGB(255, 255, 224), 0, true, false);
    Prepare(*page);
    return page;
  }
  // Resolution and skin folders are fixed before OnInitDialog, so the results do not hang on the
  // machine's screen. At 96 pixels per inch a font of 9 points is 9 * 96 / 72 = 12 pixels.
  static void Prepare(CSkinConfigDlg& page) {
    page.pixelsPerInch = [] { return 96; };
    page.defaults.folders = {L"chat", L"default", L"黒"};
    page.OnInitDialog();
  }
  // Takes the group too, as labels repeat: しきい値 stands under both ID and レス番号.
  static Item& At(CSkinConfigDlg& page, const wchar_t* group, const wchar_t* label) {
    Item* item = page.Find(group, label);
    EXPECT_NE(item, nullptr) << static_cast<const void*>(label);
    return *item;
  }
};

TEST_F(SkinConfigDlgTest, OnlyTheThreadPageHasTheSplitterGroup) {
  auto popup = Popup();
  EXPECT_EQ(popup->Find(L"スプリッタ", L"幅"), nullptr);
  auto thread = Thread();
  Item& edge = At(*thread, L"スプリッタ", L"3Dエッジ");
  EXPECT_TRUE(edge.BoolValue());
  // The face and border colours are for a splitter without the 3D edge: turning the edge off
  // enables the face at once, before any Apply.
  EXPECT_FALSE(At(*thread, L"スプリッタ", L"表面").IsEnabled());
  EXPECT_FALSE(At(*thread, L"スプリッタ", L"ボーダーカラー").IsEnabled());
  edge.SetBoolValue(false);
  EXPECT_TRUE(At(*thread, L"スプリッタ", L"表面").IsEnabled());
}

TEST_F(SkinConfigDlgTest, EditsRoundTripThroughTheGrid) {
  auto page = Thread();
  EXPECT_TRUE(At(*page, L"全般", L"スキン").SelectChoice(L"黒"));
  At(*page, L"配色", L"スクロールバー").SetCheck(true);
  At(*page, L"配色", L"文字").SetColorValue(RGB(1, 2, 3));
  At(*page, L"配色", L"背景").SetCheck(false);
  At(*page, L"名前", L"書式").SetNumberValue(0);
  At(*page, L"名前", L"太字").SetBoolValue(false);
  At(*page, L"メール欄", L"メール欄sage").SetColorValue(RGB(9, 9, 9));
  At(*page, L"ID", L"しきい値").SetNumberValue(42);
  At(*page, L"スプリッタ", L"幅").SetNumberValue(500);  // clamped to the range
  page->Apply();
  EXPECT_EQ(page->skin.folder, L"黒");
  EXPECT_TRUE(page->skin.color.scroll.enable);
  EXPECT_EQ(page->skin.color.text.color, RGB(1, 2, 3));
  EXPECT_FALSE(page->skin.color.back.enable);
  EXPECT_EQ(page->skin.color.back.color, RGB(240, 240, 240));  // kept while off
  EXPECT_EQ(page->skin.name.format, 0);
  EXPECT_FALSE(page->skin.name.bold);
  EXPECT_EQ(page->skin.mail.color.sage, RGB(9, 9, 9));
  EXPECT_EQ(page->skin.id.threshold, 42);
  EXPECT_EQ(page->splitter.split, 100);
  EXPECT_EQ(page->skin.font.name, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(page->skin.font.point, 9);
  EXPECT_EQ(page->skin.font.pixel, 12);
}

TEST_F(SkinConfigDlgTest, ChosenFontIsStoredInPointsAndPixels) {
  auto page = Thread();
  qvl::LOGFONTW font{};
  const std::u16string face = u"Noto Sans CJK JP";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  // A negative height is the character height in pixels, so 16 pixels at 96 per inch are 16 * 72 /
  // 96 = 12 points.
  font.lfHeight = -16;
  qvl::ui::PropertyGrid::Pickers pickers;
  pickers.font = [&](QWidget*, const qvl::LOGFONTW&) { return std::optional<qvl::LOGFONTW>(font); };
  qvl::ui::PropertyGrid::SetPickers(pickers);
  At(*page, L"全般", L"フォント").ClickButton();
  // The pickers are static, not the page's own, so the test's one is taken out again before it can
  // answer for another test.
  qvl::ui::PropertyGrid::SetPickers({});
  page->Apply();
  EXPECT_EQ(page->skin.font.name, L"Noto Sans CJK JP");
  EXPECT_EQ(page->skin.font.point, 12);
  EXPECT_EQ(page->skin.font.pixel, 16);
}

TEST_F(SkinConfigDlgTest, ResetRestoresThePagesDefaults) {
  auto page = Thread();
  page->skin.folder = L"黒";
  page->skin.font = {L"x", 20, 27};
  page->skin.color.back = {false, RGB(0, 0, 0)};
  page->splitter.edge = false;
  // Brings the changed members into the grid. Without it the grid would still hold the defaults,
  // and the Apply below would write them back even if the button did nothing.
  page->Load();
  page->DefaultButton().click();
  page->Apply();
  EXPECT_EQ(page->skin.folder, L"chat");
  EXPECT_EQ(page->skin.font.name, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(page->skin.font.point, 9);
  EXPECT_TRUE(page->skin.color.back.enable);
  EXPECT_EQ(page->skin.color.back.color, RGB(240, 240, 240));
  EXPECT_TRUE(page->splitter.edge);
  EXPECT_TRUE(At(*page, L"スプリッタ", L"3Dエッジ").BoolValue());
}

TEST_F(SkinConfigDlgTest, PresetsChangeOnlyColours) {
  auto page = Popup();
  At(*page, L"ID", L"IDの横に発言回数を表示する").SetBoolValue(false);
  At(*page, L"レス番号", L"しきい値").SetNumberValue(8);
  page->DarkButton().click();
  // Read without Apply: the click itself took over the two edits made in the grid above.
  EXPECT_FALSE(page->skin.id.enable);
  EXPECT_EQ(page->skin.number.threshold, 8);
  EXPECT_EQ(page->skin.color.back.color, RGB(16, 16, 16));
  EXPECT_TRUE(page->skin.color.scroll.enable);
  EXPECT_EQ(page->skin.id.color.first, RGB(192, 192, 192));
  EXPECT_EQ(At(*page, L"配色", L"背景").ColorValue(), RGB(16, 16, 16));
  EXPECT_FALSE(page->splitter.edge);
  page->LightButton().click();
  // The popup's own background as given to its constructor, not one fixed light colour.
  EXPECT_EQ(page->skin.color.back.color, RGB(255, 255, 224));
  EXPECT_FALSE(page->skin.color.scroll.enable);
  EXPECT_EQ(page->skin.id.color.first, RGB(0, 0, 0));
  EXPECT_FALSE(page->skin.id.enable);
  EXPECT_EQ(page->skin.number.threshold, 8);
  EXPECT_EQ(page->splitter.face, RGB(240, 240, 240));
}

TEST_F(SkinConfigDlgTest, PageStateAndDescriptions) {
  state.detail = false;
  state.nameWidth = 150;
  {
    auto page = Thread();
    EXPECT_FALSE(page->Grid().IsDescriptionVisible());
    EXPECT_EQ(page->Grid().NameColumnWidth(), 150);
    page->Grid().SetCurrentItem(&At(*page, L"配色", L"新着"));
    EXPECT_NE(page->Grid().DescriptionText().find(L"<&NewColor/>"), std::wstring::npos);
    page->DetailsCheck().click();
    EXPECT_TRUE(state.detail);
    page->Grid().SetNameColumnWidth(170);
  }
  // Checked after the page is gone: the state outlives it and has to hold the last width by then.
  EXPECT_EQ(state.nameWidth, 170);
}

}  // namespace
