/*
 * Builds and runs the controls the tabs share. Each Add helper for a single control places a
 * widget, connects its signal to Write and registers a callback that shows the stored value.
 * UpdateControls runs those callbacks in the order of registration, with `updating_` set so that
 * the signals they cause write nothing back. OnInitDialog creates the grid before BuildControls,
 * since the helpers place widgets in it.
 */
#include "player/options/DisplayResSubDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include "common/controls/ColorButton.h"

void CDisplayResSubDlg::OnInitDialog() {
  // The lists may hold callbacks and pointers from an earlier window; kept, they would reach
  // widgets that no longer exist.
  shows_.clear();
  numbers_.clear();
  checks_.clear();
  colors_.clear();
  grid_ = new QGridLayout(Window());
  BuildControls();
  UpdateControls();
}

void CDisplayResSubDlg::UpdateControls() {
  if (!HasWindow()) return;
  updating_ = true;
  for (const auto& show : shows_) show();
  updating_ = false;
}

void CDisplayResSubDlg::Write(const Edit& edit) {
  if (updating_) return;
  // The edit runs once per copy, so it must give the same result both times and not use up what it
  // captured.
  edit(config_);
  edit(preview_.PreviewConfig());
  preview_.InvalidatePreview();
}

QSpinBox* CDisplayResSubDlg::AddNumber(const QString& label, int minimum, int maximum, int sl::ResConfig::*field,
                                       int row, int column) {
  auto* box = new QSpinBox(Window());
  box->setRange(minimum, maximum);
  box->setAlignment(Qt::AlignRight);
  box->setGroupSeparatorShown(false);
  grid_->addWidget(new QLabel(label, Window()), row, column);
  grid_->addWidget(box, row, column + 1);
  // The bounded value is stored, never the typed text.
  QObject::connect(box, &QSpinBox::valueChanged, Window(),
                   [this, field](int value) { Write([field, value](sl::ResConfig& c) { c.*field = value; }); });
  // The box clamps what it shows: a stored 150 in a 0 to 100 box appears as 100, while the field
  // keeps 150 until the user changes the box, because Write is off during the refresh.
  OnUpdate([this, box, field] { box->setValue(config_.*field); });
  numbers_.push_back(box);
  return box;
}

QCheckBox* CDisplayResSubDlg::AddCheck(const QString& label, bool sl::ResConfig::*field, int row, int column) {
  auto* box = new QCheckBox(label, Window());
  grid_->addWidget(box, row, column);
  QObject::connect(box, &QCheckBox::toggled, Window(),
                   [this, field](bool on) { Write([field, on](sl::ResConfig& c) { c.*field = on; }); });
  OnUpdate([this, box, field] { box->setChecked(config_.*field); });
  checks_.push_back(box);
  return box;
}

CColorButton* CDisplayResSubDlg::AddColor(const QString& text, std::function<qvl::COLORREF&(sl::ResConfig&)> field,
                                          int row, int column) {
  auto* button = new CColorButton(Window());
  button->setText(text);
  grid_->addWidget(button, row, column);
  // After the button's own dialog; a cancelled dialog stores the colour it kept.
  QObject::connect(button, &QPushButton::clicked, Window(), [this, button, field] {
    const qvl::COLORREF color = button->color;
    // Borrowing `field` by reference is enough, as Write runs the edit before it returns.
    Write([&field, color](sl::ResConfig& c) { field(c) = color; });
  });
  OnUpdate([this, button, field] {
    button->color = field(config_);
    button->update();
  });
  colors_.push_back(button);
  return button;
}

void CDisplayResSubDlg::AddFrame(sl::ResConfig::Colors6 sl::ResConfig::*frame, int row) {
  const QString labels[] = {QStringLiteral("表面"), QString(), QStringLiteral("左"), QStringLiteral("上"),
                            QStringLiteral("右"), QStringLiteral("下")};
  // `i` is both the grid column and the colour index. Labels go in `row` and buttons in `row + 1`,
  // so a frame at row 0 leaves row 2 as the next free one. At i = 2 the button reads "3", sits
  // under "左" and edits entry 2; entry 1 has no label and shares "表面".
  for (int i = 0; i < 6; ++i) {
    if (!labels[i].isEmpty()) grid_->addWidget(new QLabel(labels[i], Window()), row, i);
    AddColor(QString::number(i + 1), [frame, i](sl::ResConfig& c) -> qvl::COLORREF& { return (c.*frame)[i]; },
             row + 1, i);
  }
}
