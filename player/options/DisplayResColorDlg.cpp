/*
 * Turns the element list into grid rows, each with a label, three colour buttons and a bold check.
 * The element index, not the row, picks the array entry, so row 0 of a tab may edit element 4.
 */
#include "player/options/DisplayResColorDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

void CDisplayResColorDlg::BuildControls() {
  int row = 0;
  for (const auto& [label, element] : elements_) {
    Grid()->addWidget(new QLabel(label, Window()), row, 0);
    // A plain int, since lambdas cannot capture a structured binding before C++20.
    const int e = element;
    AddColor(QString(), [e](sl::ResConfig& c) -> qvl::COLORREF& { return c.text[e]; }, row, 1);
    AddColor(QString(), [e](sl::ResConfig& c) -> qvl::COLORREF& { return c.link[e]; }, row, 2);
    AddColor(QString(), [e](sl::ResConfig& c) -> qvl::COLORREF& { return c.sage[e]; }, row, 3);
    auto* bold = new QCheckBox(QStringLiteral("太字"), Window());
    Grid()->addWidget(bold, row, 4);
    // Wired by hand: AddCheck takes a pointer to a bool member, which cannot name an array entry.
    QObject::connect(bold, &QCheckBox::toggled, Window(),
                     [this, e](bool on) { Write([e, on](sl::ResConfig& c) { c.bold[e] = on ? 1 : 0; }); });
    OnUpdate([this, bold, e] { bold->setChecked(Config().bold[e] != 0); });
    ++row;
  }
  if (!note_.isEmpty()) Grid()->addWidget(new QLabel(note_, Window()), row, 0, 1, 5);
}
