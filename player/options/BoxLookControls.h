#pragma once

#include <QCheckBox>
#include <QGridLayout>
#include <QSpinBox>

// The frame colours and opacities the seek hint's and the channel window's pages share.
class BoxLookControls {
public:
  template <class Page>
  static void Colours(Page& page, QGridLayout& grid) {
    page.AddColours(grid, {{QStringLiteral("表面"), {{1086, 0}, {1087, 1}}},
                           {QStringLiteral("左"), {{1089, 2}}},
                           {QStringLiteral("上"), {{1095, 3}}},
                           {QStringLiteral("右"), {{1096, 4}}},
                           {QStringLiteral("下"), {{1097, 5}}}});
  }

  // "文字" with its opacity, enabled only while ticked, and "背景".
  template <class Record, class Page>
  static void Opacity(Page& page, QGridLayout& grid) {
    page.AddLabel(grid, QStringLiteral("不透明度(0-255)"), 1, 0);
    QSpinBox* text = nullptr;
    QCheckBox* check = page.AddCheck(grid, 1207, QStringLiteral("文字"), &Record::opaqueEnable, 2, 0, [&page](bool on) {
      if (auto* box = page.template Control<QSpinBox>(1210)) box->setEnabled(on);
    });
    text = page.AddNumber(grid, 1210, QString(), 0, 255, &Record::opaqueText, 2, 0);
    page.AddNumber(grid, 1208, QStringLiteral("背景"), 0, 255, &Record::opaqueBack, 2, 2);
    text->setEnabled(check->isChecked());
  }
};
