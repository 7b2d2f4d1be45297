/*
 * Binds the name mode, font, line gap and body width to the look. The mode and font have no base
 * helper, so they are wired here with their own writes and refresh callback.
 */
#include "player/options/DisplayResFormat1Dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <climits>

#include "common/controls/FontButton.h"
#include "player/settings/OptionChoices.h"

void CDisplayResFormat1Dlg::BuildControls() {
  auto* mode = new QComboBox(Window());
  // The position is the stored value: choosing "シンプル" stores 2. Reordering the entries would
  // change what saved looks mean.
  mode->addItems({QStringLiteral("ノーマル"), QStringLiteral("ノーマル (非デフォルト名のみ)"), QStringLiteral("シンプル"),
                  QStringLiteral("シンプル (非デフォルト名のみ)"), QStringLiteral("コンパクト"),
                  QStringLiteral("コンパクト (非デフォルト名のみ)")});
  Grid()->addWidget(mode, 0, 0, 1, 2);
  QObject::connect(mode, &QComboBox::currentIndexChanged, Window(), [this](int index) {
    if (index >= 0) Write([index](sl::ResConfig& c) { c.formatType = index; });
  });
  auto* font = new CFontButton(Window());
  Grid()->addWidget(new QLabel(QStringLiteral("Font"), Window()), 1, 0);
  Grid()->addWidget(font, 1, 1);
  QObject::connect(font, &QPushButton::clicked, Window(), [this, font] {
    qvl::LOGFONTW chosen;
    if (!font->PickFont(chosen)) return;
    Write([&chosen](sl::ResConfig& c) { c.formatFont = chosen; });
    // Write changes the two looks only; the sample view takes its font through this separate call.
    Preview().SetSampleFont(chosen);
  });
  OnUpdate([this, mode, font] {
    // Corrected directly in the working copy, because Write ignores edits while UpdateControls
    // runs. The host copies the result to the preview afterwards.
    Config().formatType = sl::OptionChoices::ResFormatType(Config().formatType);
    mode->setCurrentIndex(Config().formatType);
    font->SetLogFont(Config().formatFont);
    Preview().SetSampleFont(Config().formatFont);
  });
  AddNumber(QStringLiteral("行間"), 0, 100, &sl::ResConfig::formatSpace, 2, 0);
  AddNumber(QStringLiteral("本文の最大幅(0で無制限)"), 0, INT_MAX, &sl::ResConfig::formatWidth, 3, 0);
}
