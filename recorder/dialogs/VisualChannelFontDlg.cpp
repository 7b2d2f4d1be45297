/*
 * Lays out one row for the list font and one for the column header font: a choose button, a
 * centred read-only field and a default button.
 */
#include "recorder/dialogs/VisualChannelFontDlg.h"

#include <QLineEdit>

CVisualChannelFontDlg::CVisualChannelFontDlg(QWidget* parent) : VisualPage(parent) {
  AddButton(kListFont, L"リスト", 7, 7, 60);
  AddReadOnly(kListFace, 72, 7, 180, 14)->setAlignment(Qt::AlignCenter);
  AddButton(kListDefault, L"デフォルト", 258, 7, 50);
  AddButton(kHeaderFont, L"カラムヘッダ", 7, 27, 60);
  AddReadOnly(kHeaderFace, 72, 27, 180, 14)->setAlignment(Qt::AlignCenter);
  AddButton(kHeaderDefault, L"デフォルト", 258, 27, 50);
}
