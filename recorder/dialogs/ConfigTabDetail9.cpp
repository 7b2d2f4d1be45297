/*
 * Edits a filter's sort flag and its optional text and background colours, with a sample button
 * that previews the result. The switches are read back from their boxes when the page closes, but
 * the colours live in the fields and change as soon as one is picked. Each change of a switch or
 * colour repaints the sample, where the list's default colour stands in for one that is switched
 * off.
 */
#include "recorder/dialogs/ConfigTabDetail9.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"

CConfigTabDetail9::CConfigTabDetail9(QWidget* parent) : CConfigReservePage(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeCheck(kIdSort, L"フィルタソートのソート対象にする"));
  auto* grid = new QGridLayout;
  grid->addWidget(MakeCheck(kIdEnableText, L"文字色"), 0, 0);
  grid->addWidget(Register(kIdText, new CColorButton(this)), 0, 1);
  grid->addWidget(MakeCheck(kIdEnableBg, L"背景色"), 1, 0);
  grid->addWidget(Register(kIdBg, new CColorButton(this)), 1, 1);
  auto* sample = Register(kIdSample, new CColorButton(QStringLiteral("サンプル"), this));
  sample->setEnabled(false);
  // The sample spans both colour rows in the third column.
  grid->addWidget(sample, 0, 2, 2, 1);
  layout->addLayout(grid);
  layout->addStretch(1);
  for (int id : {kIdText, kIdBg, kIdSample}) Button(id)->setAutoDefault(false);
  for (int id : {kIdEnableText, kIdEnableBg})
    connect(ControlAs<QCheckBox>(id), &QCheckBox::clicked, this, [this] { EnableControls(true); });
  connect(Button(kIdText), &QPushButton::clicked, this, [this] { OnTextColor(); });
  connect(Button(kIdBg), &QPushButton::clicked, this, [this] { OnBackColor(); });
}

// The static_cast is unchecked, so pass only the ids registered as CColorButton: kIdText, kIdBg
// and kIdSample.
CColorButton* CConfigTabDetail9::Button(int id) const { return static_cast<CColorButton*>(ControlAs<QPushButton>(id)); }

void CConfigTabDetail9::Load(const CReserveList::CItem& f) {
  sort = f.sort;
  enableText = f.enableText;
  text = f.text;
  enableBg = f.enableBg;
  bg = f.bg;
}

void CConfigTabDetail9::Store(CReserveList::CItem& f) const {
  f.sort = sort;
  f.enableText = enableText;
  f.text = text;
  f.enableBg = enableBg;
  f.bg = bg;
}

void CConfigTabDetail9::SetSample(qvl::COLORREF textColour, qvl::COLORREF fill) {
  CColorButton* sample = Button(kIdSample);
  sample->textColor = textColour;
  // The sample is a display only and stays disabled, so its disabled text colour has to follow the
  // chosen one as well.
  sample->disabledTextColor = textColour;
  sample->fillColor = fill;
  sample->setEnabled(false);
  sample->update();
}

void CConfigTabDetail9::OnInitPage() {
  SetChecked(kIdSort, sort);
  SetChecked(kIdEnableText, enableText);
  SetChecked(kIdEnableBg, enableBg);
  Button(kIdText)->fillColor = text;
  Button(kIdBg)->fillColor = bg;
  Button(kIdText)->update();
  Button(kIdBg)->update();
  SetSample(defaultText, defaultBg);
  EnableControls(true);
}

// The two colours are not read here, because the pick handlers have already written them to the
// fields.
void CConfigTabDetail9::OnDestroyPage() {
  sort = Checked(kIdSort);
  enableText = Checked(kIdEnableText);
  enableBg = Checked(kIdEnableBg);
}

void CConfigTabDetail9::EnableControls(bool on) {
  for (int id : {kIdSort, kIdEnableText, kIdEnableBg}) Enable(id, on);
  const bool textOn = on && Checked(kIdEnableText);
  const bool bgOn = on && Checked(kIdEnableBg);
  Enable(kIdText, textOn);
  Enable(kIdBg, bgOn);
  // With the text colour on and the background off, the sample shows the filter's text colour on
  // the list's background. A page that is off shows both defaults.
  SetSample(textOn ? text : defaultText, bgOn ? bg : defaultBg);
}

void CConfigTabDetail9::OnTextColor() {
  // An empty result means no colour was chosen, and field, button and sample stay unchanged.
  const auto chosen = ChooseColor(this, text);
  if (!chosen) return;
  text = *chosen;
  Button(kIdText)->fillColor = text;
  Button(kIdText)->update();
  // The text button works only while its switch is on, so its colour is used directly; the
  // background switch may be off and has to be tested.
  SetSample(text, Checked(kIdEnableBg) ? bg : defaultBg);
}

void CConfigTabDetail9::OnBackColor() {
  const auto chosen = ChooseColor(this, bg);
  if (!chosen) return;
  bg = *chosen;
  Button(kIdBg)->fillColor = bg;
  Button(kIdBg)->update();
  // The mirror case: the background is known to be on, the text switch is not.
  SetSample(Checked(kIdEnableText) ? text : defaultText, bg);
}
