/*
 * Lays out six frame colours, two margins, and a text and a background opacity, binding them to
 * the look through the base's helpers. The text opacity box follows its check box.
 */
#include "player/options/DisplayResBackDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

void CDisplayResBackDlg::BuildControls() {
  AddFrame(&sl::ResConfig::backColor, 0);
  AddNumber(QStringLiteral("横マージン"), 0, 100, &sl::ResConfig::backMarginX, 2, 0);
  AddNumber(QStringLiteral("縦マージン"), 0, 100, &sl::ResConfig::backMarginY, 2, 2);
  Grid()->addWidget(new QLabel(QStringLiteral("不透明度(0-255)"), Window()), 3, 0);
  QCheckBox* textCheck = AddCheck(QStringLiteral("文字"), &sl::ResConfig::backOpaqueEnable, 4, 0);
  QSpinBox* text = AddNumber(QString(), 0, 255, &sl::ResConfig::backOpaqueText, 4, 1);
  AddNumber(QStringLiteral("背景"), 0, 255, &sl::ResConfig::backOpaqueBack, 4, 3);
  // The text opacity counts only while the text has its own; it keeps its value while greyed.
  QObject::connect(textCheck, &QCheckBox::toggled, text, &QWidget::setEnabled);
  // A check box set to the state it already has emits no toggled signal, so the box's enabled
  // state is also set here at each refresh.
  OnUpdate([this, text] { text->setEnabled(Config().backOpaqueEnable); });
}
