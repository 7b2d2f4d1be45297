/*
 * Shows a date and time record in widgets and reads it back when the window goes. ShowConfig fills
 * the widgets from `config`, and OnSource keeps the three source buttons exclusive and greys the
 * fields that just the file name source uses. While the page is open, edits live in the widgets
 * alone; OnDestroy copies them into `config`.
 */
#include "player/options/DisplayDatetimeDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/PlainText.h"
#include "player/settings/OptionChoices.h"

void CDisplayDatetimeDlg::OnInitDialog() {
  QWidget* page = Window();
  auto* layout = new QVBoxLayout(page);

  auto* source = new QGroupBox(QStringLiteral("日時の取得方法 (変更時にプレイヤー再構築が必要)"), page);
  auto* sourceLayout = new QGridLayout(source);
  const QString sourceTexts[] = {QStringLiteral("取得しない"), QStringLiteral("ファイルの作成日時を取得する"),
                                 QStringLiteral("ファイル名から正規表現で取得する")};
  for (int type = 0; type < 3; ++type) {
    // Each page button does its own exclusion, as the three choices are separate buttons.
    sources_[type] = new QRadioButton(sourceTexts[type], source);
    sources_[type]->setAutoExclusive(false);
    // With automatic exclusion off, a click on the checked button unchecks it; OnSource then
    // checks it again, so one source stays chosen.
    QObject::connect(sources_[type], &QRadioButton::clicked, page, [this, type] { OnSource(type); });
    sourceLayout->addWidget(sources_[type], type, 0, 1, 6);
  }
  exp_ = new QLineEdit(source);
  sourceLayout->addWidget(exp_, 3, 0, 1, 6);
  const QString groupLabels[] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"),
                                 QStringLiteral("時"), QStringLiteral("分"), QStringLiteral("秒")};
  for (int i = 0; i < 6; ++i) {
    subs_[i] = new QSpinBox(source);
    subs_[i]->setRange(0, 99);
    subs_[i]->setAlignment(Qt::AlignRight);
    auto* cell = new QFormLayout;
    cell->addRow(groupLabels[i], subs_[i]);
    sourceLayout->addLayout(cell, 4, i);
  }
  sourceLayout->addWidget(new QLabel(QStringLiteral("対応する部分式の番号を入力してください"), source), 5, 0, 1, 6);
  layout->addWidget(source);

  auto* format = new QGroupBox(QStringLiteral("書式"), page);
  auto* formatLayout = new QFormLayout(format);
  date_ = new QComboBox(format);
  // The item order has to match the OptionChoices conversions used in ShowConfig and OnDestroy.
  date_->addItems({QStringLiteral("曜日なし"), QStringLiteral("曜日あり(英字)"), QStringLiteral("曜日あり(漢字)")});
  time_ = new QComboBox(format);
  time_->addItems({QStringLiteral("24時間"), QStringLiteral("12時間(英字)"), QStringLiteral("12時間(漢字)")});
  formatLayout->addRow(QStringLiteral("日付"), date_);
  formatLayout->addRow(QStringLiteral("時間"), time_);
  layout->addWidget(format);

  auto* reset = new QPushButton(QStringLiteral("すべてデフォルト"), page);
  QObject::connect(reset, &QPushButton::clicked, page, [this] { OnAllDefault(); });
  layout->addWidget(reset, 0, Qt::AlignLeft);
  layout->addStretch();
  // Comes last because ShowConfig and OnSource use the widgets made above.
  ShowConfig();
}

void CDisplayDatetimeDlg::ShowConfig() {
  date_->setCurrentIndex(sl::OptionChoices::DateItem(config.date));
  time_->setCurrentIndex(sl::OptionChoices::TimeItem(config.time));
  // Sets the buttons and the greying together, as a click does.
  OnSource(sl::OptionChoices::DateSource(config.type));
  exp_->setText(qvl::ui::ToQString(config.exp));
  // A spin box clamps to its range: a stored 120 shows as 99, and 99 is what OnDestroy writes
  // back.
  for (int i = 0; i < 6; ++i) subs_[i]->setValue(config.sub[i]);
}

void CDisplayDatetimeDlg::OnSource(int type) {
  // The buttons exist just while the window does; a type outside 0 to 2 leaves the present choice
  // in place.
  if (!HasWindow() || type < 0 || type > 2) return;
  for (int i = 0; i < 3; ++i) sources_[i]->setChecked(i == type);
  // The expression and its groups keep their values while greyed.
  const bool byName = type == 2;
  exp_->setEnabled(byName);
  for (QSpinBox* sub : subs_) sub->setEnabled(byName);
}

void CDisplayDatetimeDlg::OnAllDefault() {
  config = sl::DatetimeConfig();
  // Without a window the fresh record alone is enough, since OnInitDialog shows it later.
  if (HasWindow()) ShowConfig();
}

// Runs while the widgets can still be read. Greyed fields are saved too, so the expression and its
// groups survive a change to another source.
void CDisplayDatetimeDlg::OnDestroy() {
  config.date = sl::OptionChoices::DateFromItem(date_->currentIndex());
  config.time = sl::OptionChoices::TimeFromItem(time_->currentIndex());
  // Anything but the first two buttons counts as type 2.
  config.type = sources_[0]->isChecked() ? 0 : sources_[1]->isChecked() ? 1 : 2;
  config.exp = qvl::ui::FromQString(exp_->text());
  for (int i = 0; i < 6; ++i) config.sub[i] = subs_[i]->value();
}
