/*
 * Shows three tab fonts and lets the user choose or reset each one. The index 0 to 2 picks
 * matching entries of fonts and of the id arrays, so their orders must agree. Changes go into
 * fonts at once, so the page needs no OnDestroy; the caller sets fonts before OnInitDialog and
 * defaultFont before a reset can use it.
 */
#include "recorder/dialogs/VisualTabDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "recorder/dialogs/FontChooser.h"

CVisualTabDlg::CVisualTabDlg(QWidget* parent) : VisualPage(parent) {
  AddGroup(L"フォント", 7, 4, 341, 72);
  const wchar_t* texts[] = {L"メインタブ", L"チャンネルタブ", L"お気に入りタブ"};
  for (int i = 0; i < 3; ++i) {
    const auto k = static_cast<size_t>(i);
    const int y = 16 + i * 19;
    AddButton(kFontIds[k], texts[i], 14, y, 60);
    AddReadOnly(kFaceIds[k], 78, y, 200, 14)->setAlignment(Qt::AlignCenter);
    AddButton(kDefaultIds[k], L"デフォルト", 284, y, 50);
    connect(Control<QPushButton>(kFontIds[k]), &QPushButton::clicked, this, [this, i] { OnFont(i); });
    connect(Control<QPushButton>(kDefaultIds[k]), &QPushButton::clicked, this, [this, i] { OnDefault(i); });
  }
}

void CVisualTabDlg::OnInitDialog() {
  for (int i = 0; i < 3; ++i) ShowFont(i);
}

void CVisualTabDlg::OnFont(int index) {
  auto& font = fonts[static_cast<size_t>(index)];
  // An empty result leaves the font and its field as they were.
  if (auto chosen = ChooseFont(this, font)) {
    font = *chosen;
    ShowFont(index);
  }
}

void CVisualTabDlg::OnDefault(int index) {
  fonts[static_cast<size_t>(index)] = defaultFont;
  ShowFont(index);
}

void CVisualTabDlg::ShowFont(int index) {
  const auto k = static_cast<size_t>(index);
  ShowFaceName(*Control<QLineEdit>(kFaceIds[k]), fonts[k]);
}
