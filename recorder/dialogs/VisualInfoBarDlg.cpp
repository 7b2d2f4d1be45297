/*
 * Edits the look of the information bar and the status bar on the page's public fields, with a
 * live sample of both templates. OnInitDialog copies the fields into the controls, so they must be
 * filled before it runs. Check boxes, colour choices and font choices write their field at once,
 * while templates and numbers stay in the controls until OnDestroy reads them back; until then
 * those fields hold the old values. Typing in a template re-renders its sample, and the list
 * colours handed to SetListColors fill in where the bar has no colour of its own.
 */
#include "recorder/dialogs/VisualInfoBarDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <boost/algorithm/string/replace.hpp>

#include "platform/ui/PlainText.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"
#include "recorder/dialogs/FontChooser.h"

using qvl::ui::FromQString;
using qvl::ui::ToQString;

CVisualInfoBarDlg::CVisualInfoBarDlg(QWidget* parent) : VisualPage(parent) {
  AddGroup(L"チャンネル情報", 7, 4, 341, 122);
  infoPreview_ = new QPlainTextEdit(this);
  infoPreview_->setObjectName(QString::number(kInfoPreview));
  infoPreview_->setReadOnly(true);
  infoPreview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  infoPreview_->setGeometry(Units().Rect(14, 16, 327, 46));
  AddEdit(kInfoFormat, 14, 66, 262);
  AddButton(kInfoEdit, L"...", 279, 66, 16, 12);
  AddButton(kInfoDefault, L"デフォルト", 298, 65, 43);
  AddCheck(kOwnText, L"文字色", 14, 86, 40);
  AddColorButton(kTextColor, 56, 84);
  AddCheck(kOwnBack, L"背景色", 104, 86, 40);
  AddColorButton(kBackColor, 146, 84);
  AddStatic(L"表示行数", 200, 86, 40);
  AddNumber(kLines, 1, 100, 242, 84, 40);
  AddButton(kInfoFont, L"フォント", 14, 104, 50);
  AddReadOnly(kInfoFace, 68, 104, 180, 14)->setAlignment(Qt::AlignCenter);
  AddButton(kInfoFontDefault, L"デフォルト", 252, 104, 50);

  AddGroup(L"ステータスバー", 7, 130, 341, 100);
  AddReadOnly(kStatusPreview, 14, 142, 327);
  AddEdit(kStatusFormat, 14, 158, 262);
  AddButton(kStatusEdit, L"...", 279, 158, 16, 12);
  AddButton(kStatusDefault, L"デフォルト", 298, 157, 43);
  AddStatic(L"更新時刻表示幅", 14, 178, 60);
  AddNumber(kTimeWidth, 0, 1000, 76, 176, 40);
  AddStatic(L"更新間隔表示幅", 130, 178, 60);
  AddNumber(kIntervalWidth, 0, 1000, 192, 176, 40);
  AddButton(kStatusFont, L"フォント", 14, 196, 50);
  AddReadOnly(kStatusFace, 68, 196, 180, 14)->setAlignment(Qt::AlignCenter);
  AddButton(kStatusFontDefault, L"デフォルト", 252, 196, 50);

  const auto button = [this](int id, std::function<void()> handler) {
    connect(Control<QPushButton>(id), &QPushButton::clicked, this, std::move(handler));
  };
  // The samples follow the edit's text, so the setText calls in the handlers below refresh them
  // without a render call of their own.
  connect(Control<QLineEdit>(kInfoFormat), &QLineEdit::textChanged, this, [this] { RenderInfo(); });
  connect(Control<QLineEdit>(kStatusFormat), &QLineEdit::textChanged, this, [this] { RenderStatus(); });
  for (auto [edit, id, mode] : {std::tuple{kInfoEdit, kInfoFormat, 1}, std::tuple{kStatusEdit, kStatusFormat, 0}}) {
    button(edit, [this, id = id, mode = mode] {
      QLineEdit* field = Control<QLineEdit>(id);
      // An empty result leaves the template as it was; otherwise the new text reaches the sample
      // through textChanged.
      if (auto edited = EditFormat(FromQString(field->text()), mode)) field->setText(ToQString(*edited));
    });
  }
  // Only the control changes here; infoFormat takes the default when OnDestroy reads the edit.
  button(kInfoDefault, [this] { Control<QLineEdit>(kInfoFormat)->setText(ToQString(kDefaultInfoFormat)); });
  button(kStatusDefault, [this] { Control<QLineEdit>(kStatusFormat)->setText(ToQString(kDefaultStatusFormat)); });
  // The pairs hold pointers to this page's own fields, so one handler body serves both colours and
  // stays valid as long as the page does.
  for (auto [check, member] : {std::pair{kOwnText, &ownText}, std::pair{kOwnBack, &ownBack}}) {
    // clicked fires for the user's clicks but not for setChecked, so filling the boxes in
    // OnInitDialog does not write the fields back.
    connect(Control<QCheckBox>(check), &QCheckBox::clicked, this, [this, member = member](bool checked) {
      *member = checked ? 1 : 0;
      EnableColorButtons();
      UpdatePreviewColors();
    });
  }
  for (auto [id, member] : {std::pair{kTextColor, &text}, std::pair{kBackColor, &back}}) {
    button(id, [this, id = id, member = member] {
      // Without a chosen colour the field, the swatch and the preview all stay unchanged.
      if (auto colour = ChooseColor(this, *member)) {
        *member = *colour;
        CColorButton* swatch = Control<CColorButton>(id);
        // The swatch keeps its own copy of the colour, so it has to be set along with the field
        // and then repainted.
        swatch->fillColor = *colour;
        swatch->update();
        UpdatePreviewColors();
      }
    });
  }
  for (auto [id, member] : {std::pair{kInfoFont, &infoFont}, std::pair{kStatusFont, &statusFont}}) {
    button(id, [this, member = member] {
      if (auto chosen = ChooseFont(this, *member)) {
        *member = *chosen;
        ShowFonts();
      }
    });
  }
  for (auto [id, member] : {std::pair{kInfoFontDefault, &infoFont}, std::pair{kStatusFontDefault, &statusFont}}) {
    // defaultFont is read at the click, not when the handler is connected, so it can be set after
    // construction.
    button(id, [this, member = member] {
      *member = defaultFont;
      ShowFonts();
    });
  }
}

void CVisualInfoBarDlg::OnInitDialog() {
  ShowFonts();
  Control<QLineEdit>(kInfoFormat)->setText(ToQString(infoFormat));
  // setText emits textChanged only when the text differs. This call renders the sample also when
  // the edit already held the same template, for instance an empty one on first showing.
  RenderInfo();
  Control<QSpinBox>(kLines)->setValue(lines);
  Control<QCheckBox>(kOwnText)->setChecked(ownText != 0);
  Control<QCheckBox>(kOwnBack)->setChecked(ownBack != 0);
  Control<CColorButton>(kTextColor)->fillColor = text;
  Control<CColorButton>(kBackColor)->fillColor = back;
  // Needs only the fields, which the check boxes above were just set from.
  EnableColorButtons();
  Control<QLineEdit>(kStatusFormat)->setText(ToQString(statusFormat));
  RenderStatus();
  Control<QSpinBox>(kTimeWidth)->setValue(timeWidth);
  Control<QSpinBox>(kIntervalWidth)->setValue(intervalWidth);
  UpdatePreviewColors();
}

// Reads back just the values that have no handler storing them; flags, colours and fonts are
// already in their fields.
void CVisualInfoBarDlg::OnDestroy() {
  infoFormat = FromQString(Control<QLineEdit>(kInfoFormat)->text());
  lines = Control<QSpinBox>(kLines)->value();
  statusFormat = FromQString(Control<QLineEdit>(kStatusFormat)->text());
  timeWidth = Control<QSpinBox>(kTimeWidth)->value();
  intervalWidth = Control<QSpinBox>(kIntervalWidth)->value();
}

// Can be called while the page is showing: the preview is recoloured at once, and a colour whose
// own flag is on is not affected.
void CVisualInfoBarDlg::SetListColors(qvl::COLORREF textColor, qvl::COLORREF backColor) {
  listText = textColor;
  listBack = backColor;
  UpdatePreviewColors();
}

void CVisualInfoBarDlg::UpdatePreviewColors() {
  QPalette palette = infoPreview_->palette();
  // Text and background fall back separately: with ownText 1 and ownBack 0 the preview shows text
  // on listBack, and back is kept but not used.
  const QColor fore = ToQColor(ownText ? text : listText);
  const QColor fill = ToQColor(ownBack ? back : listBack);
  // Read-only, yet drawn in the bar's colours whatever the widget's state.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, fore);
    palette.setColor(group, QPalette::Base, fill);
  }
  infoPreview_->setPalette(palette);
  infoPreview_->viewport()->update();
}

void CVisualInfoBarDlg::RenderInfo() {
  // Renders what is in the edit rather than infoFormat, which lags behind until OnDestroy.
  auto rendered = RenderSampleTemplate(FromQString(Control<QLineEdit>(kInfoFormat)->text()), true, kPreviewCapacity);
  // A template that yields no result shows as an empty preview instead of leaving the previous
  // sample standing.
  std::wstring shown = rendered.value_or(std::wstring());
  boost::algorithm::replace_all(shown, L"\r\n", L"\n");
  infoPreview_->setPlainText(ToQString(shown));
}

void CVisualInfoBarDlg::RenderStatus() {
  // Same path as RenderInfo, but the sample goes into a single-line edit, so line breaks are not
  // converted.
  auto rendered = RenderSampleTemplate(FromQString(Control<QLineEdit>(kStatusFormat)->text()), false, kPreviewCapacity);
  Control<QLineEdit>(kStatusPreview)->setText(ToQString(rendered.value_or(std::wstring())));
}

// Sets the samples' fonts and the face names together, so it must run after either font field
// changes.
void CVisualInfoBarDlg::ShowFonts() {
  infoPreview_->setFont(FontOf(infoFont));
  Control<QLineEdit>(kStatusPreview)->setFont(FontOf(statusFont));
  ShowFaceName(*Control<QLineEdit>(kInfoFace), infoFont);
  ShowFaceName(*Control<QLineEdit>(kStatusFace), statusFont);
}

// Follows the fields, not the check boxes, so the flag has to be stored before this is called, as
// the click handler does.
void CVisualInfoBarDlg::EnableColorButtons() {
  Control<QWidget>(kTextColor)->setEnabled(ownText != 0);
  Control<QWidget>(kBackColor)->setEnabled(ownBack != 0);
}
