/*
 * Binds the number separator to a combo and the seconds switch to a check. The combo is wired by
 * hand, with a callback that corrects the stored value before showing it.
 */
#include "player/options/DisplayResFormat2Dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "player/settings/OptionChoices.h"

void CDisplayResFormat2Dlg::BuildControls() {
  auto* punct = new QComboBox(Window());
  // The position is stored: 0 for none, 1 for a space, 2 for a colon.
  punct->addItems({QStringLiteral("なし"), QStringLiteral("スペース"), QStringLiteral("コロン")});
  Grid()->addWidget(new QLabel(QStringLiteral("番号区切り文字"), Window()), 0, 0);
  Grid()->addWidget(punct, 0, 1);
  QObject::connect(punct, &QComboBox::currentIndexChanged, Window(), [this](int index) {
    if (index >= 0) Write([index](sl::ResConfig& c) { c.formatPunct = index; });
  });
  OnUpdate([this, punct] {
    Config().formatPunct = sl::OptionChoices::ResFormatPunct(Config().formatPunct);
    punct->setCurrentIndex(Config().formatPunct);
    Preview().SetSampleFont(Config().formatFont);
  });
  AddCheck(QStringLiteral("時間(シンプル / コンパクト)の秒数を表示"), &sl::ResConfig::formatSecond, 1, 0);
}
