/*
 * Fills in the parts of the look page that belong to the board bar: its simple look, four
 * background colours, the title group and the font of the writing field.
 */
#include "player/options/DisplayBBSDlg.h"

#include <QGroupBox>

#include "player/settings/LookPresets.h"

sl::BBSConfig CDisplayBBSDlg::SimpleLook() const { return sl::LookPresets::SimpleBBS(); }

void CDisplayBBSDlg::BuildColours(QGridLayout& grid) {
  // Each pair is a dialog id and an entry of `color`; captions are entry + 1, so the buttons read
  // 1, 2, 3 and 4.
  AddColours(grid, {{QStringLiteral("背景"), {{1086, 0}, {1087, 1}}},
                    {QStringLiteral("上"), {{1089, 2}}},
                    {QStringLiteral("下"), {{1095, 3}}}});
}

void CDisplayBBSDlg::BuildFurther(QGridLayout& grid) {
  auto* title = new QGroupBox(QStringLiteral("タイトル"), Window());
  auto* titleGrid = new QGridLayout(title);
  AddCheck(*titleGrid, 1193, QStringLiteral("太字"), &sl::BBSConfig::titleBold, 0, 0);
  AddLabel(*titleGrid, QStringLiteral("スレッド終了時の文字色"), 0, 1);
  AddColor(*titleGrid, 1091, QStringLiteral("1"), [](sl::BBSConfig& r) -> qvl::COLORREF& { return r.titleText[0]; },
           0, 2);
  // Row 0 of this grid holds the margins in columns 0 to 3; the two boxes share row 1, two columns
  // each.
  grid.addWidget(title, 1, 0, 1, 2);
  auto* edit = new QGroupBox(QStringLiteral("書き込み欄"), Window());
  auto* editGrid = new QGridLayout(edit);
  AddLabel(*editGrid, QStringLiteral("フォント"), 0, 0);
  AddFont(*editGrid, 1090, &sl::BBSConfig::editFont, 0, 1);
  grid.addWidget(edit, 1, 2, 1, 2);
}
