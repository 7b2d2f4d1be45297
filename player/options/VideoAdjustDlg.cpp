/*
 * Shows four colour sliders, the output range and the resize filter, and passes each change to the
 * running picture at once through the callbacks in engine. The sliders stay disabled until
 * AskRanges gets the limits from the engine, with a timer asking again while it is busy. From then
 * on OnScroll and OnReset go through SetValue, which updates config, bar and text together, and
 * then SendProcAmp. The save button hands config to its own callback.
 */
#include "player/options/VideoAdjustDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/PlainText.h"
#include "player/settings/OptionChoices.h"

namespace {

// Translates Qt's slider actions into the scroll kinds that ProcAmpRange::Next takes. Actions
// without a counterpart, such as a jump to either end, become Other.
sl::ProcAmpRange::Scroll ScrollOf(int action) {
  using S = sl::ProcAmpRange::Scroll;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return S::LineLeft;
    case QAbstractSlider::SliderSingleStepAdd: return S::LineRight;
    case QAbstractSlider::SliderPageStepSub: return S::PageLeft;
    case QAbstractSlider::SliderPageStepAdd: return S::PageRight;
    case QAbstractSlider::SliderMove: return S::ThumbTrack;
    default: return S::Other;
  }
}

}  // namespace

int& CVideoAdjustDlg::Field(Value v) {
  switch (v) {
    case kBrightness: return config.brightness;
    case kContrast: return config.contrast;
    case kHue: return config.hue;
    // Saturation leaves the switch and is returned below, so that the function has a return on
    // every path.
    case kSaturation: break;
  }
  return config.saturation;
}

void CVideoAdjustDlg::OnInitDialog() {
  QWidget* page = Window();
  auto* layout = new QVBoxLayout(page);
  auto* color = new QGroupBox(QStringLiteral("色補正"), page);
  auto* grid = new QGridLayout(color);
  const QString labels[] = {QStringLiteral("輝度"), QStringLiteral("コントラスト"), QStringLiteral("色相"),
                            QStringLiteral("彩度")};
  for (int i = 0; i < 4; ++i) {
    // The loop index doubles as the Value, so the labels and controls_ must follow the order of
    // that enum.
    const auto v = static_cast<Value>(i);
    Controls& c = controls_[i];
    c.bar = new QScrollBar(Qt::Horizontal, color);
    c.edit = new QLineEdit(color);
    c.edit->setReadOnly(true);
    c.edit->setAlignment(Qt::AlignCenter);
    c.reset = new QPushButton(QStringLiteral("リセット"), color);
    grid->addWidget(new QLabel(labels[i], color), i, 0);
    grid->addWidget(c.bar, i, 1);
    grid->addWidget(c.edit, i, 2);
    grid->addWidget(c.reset, i, 3);
    // Disabled and empty until the engine gives the ranges.
    c.bar->setEnabled(false);
    c.edit->setEnabled(false);
    c.reset->setEnabled(false);
    // Qt emits actionTriggered after moving sliderPosition but before changing value. OnScroll
    // thus gets the new thumb position and can still read the old value from the bar.
    QObject::connect(c.bar, &QAbstractSlider::actionTriggered, page, [this, v](int action) {
      OnScroll(v, ScrollOf(action), controls_[v].bar->sliderPosition());
    });
    QObject::connect(c.reset, &QPushButton::clicked, page, [this, v] { OnReset(v); });
  }
  layout->addWidget(color);

  auto* range = new QGroupBox(QStringLiteral("出力範囲"), page);
  nominal_ = new QComboBox(range);
  nominal_->addItems({QStringLiteral("0-255 (デフォルト)"), QStringLiteral("16-235 (ワイド)")});
  // The stored value is normalized first, so that config and the selected item agree even before
  // the user touches the box.
  config.nominalRange = sl::OptionChoices::NominalRange(config.nominalRange);
  nominal_->setCurrentIndex(sl::OptionChoices::NominalItem(config.nominalRange));
  (new QVBoxLayout(range))->addWidget(nominal_);
  QObject::connect(nominal_, &QComboBox::activated, page, [this](int index) {
    config.nominalRange = index;
    if (engine.setNominalRange) engine.setNominalRange(index);
  });
  layout->addWidget(range);

  auto* resize = new QGroupBox(QStringLiteral("リサイズ処理"), page);
  resizer_ = new QComboBox(resize);
  for (const auto& r : sl::OptionChoices::Resizers()) resizer_->addItem(qvl::ui::ToQString(r.text));
  resizer_->setCurrentIndex(sl::OptionChoices::ResizerItem(config.resizer));
  // Without a callback to ask, the box stays enabled and the choice is just kept in config.
  resizer_->setEnabled(!engine.resizerAvailable || engine.resizerAvailable());
  (new QVBoxLayout(resize))->addWidget(resizer_);
  QObject::connect(resizer_, &QComboBox::activated, page, [this](int index) {
    const int type = sl::OptionChoices::ResizerType(index);
    // A negative type means the item stands for no resizer; config and the engine keep the
    // previous one.
    if (type < 0) return;
    config.resizer = type;
    if (engine.setResizer) engine.setResizer(type);
  });
  layout->addWidget(resize);

  layout->addWidget(new QLabel(QStringLiteral("この項目が無効になっている場合 Readme.txt を参照してください"), page));
  layout->addWidget(new QLabel(QStringLiteral("映像調整の設定値は保存されません\n起動時の設定にしたい場合は手動で保存してください"), page));
  save_ = new QPushButton(QStringLiteral("保存"), page);
  QObject::connect(save_, &QPushButton::clicked, page, [this] {
    if (save) save(config);
  });
  layout->addWidget(save_, 0, Qt::AlignRight);
  layout->addStretch();

  askAgain_ = new QTimer(page);
  askAgain_->setInterval(kAskAgainMs);
  QObject::connect(askAgain_, &QTimer::timeout, page, [this] { AskRanges(); });
  AskRanges();
}

// A busy engine keeps the timer running and the page as it is; another answer stops the timer, and
// only kAnswered fills in the controls. A missing callback counts as kNone, so the sliders then
// stay disabled.
void CVideoAdjustDlg::AskRanges() {
  Ranges ranges{};
  const dsp::EngineAnswer answer = engine.procAmpRanges ? engine.procAmpRanges(ranges) : dsp::EngineAnswer::kNone;
  if (answer == dsp::EngineAnswer::kBusy) {
    if (!askAgain_->isActive()) askAgain_->start();
    return;
  }
  askAgain_->stop();
  if (answer != dsp::EngineAnswer::kAnswered) return;
  ranges_ = ranges;
  haveRanges_ = true;
  // While procamp is false the four values are replaced by the engine's defaults. Setting the flag
  // makes later openings keep the user's values.
  if (!config.procamp) {
    for (int v = 0; v < 4; ++v) Field(static_cast<Value>(v)) = ranges_[v].defaultValue;
    config.procamp = true;
  }
  for (int i = 0; i < 4; ++i) {
    Controls& c = controls_[i];
    c.bar->setRange(ranges_[i].minimum, ranges_[i].maximum);
    // A step of 0 from the engine becomes 1, so that the arrows and page clicks still move the
    // bar.
    c.bar->setSingleStep(std::max(1, ranges_[i].step));
    c.bar->setPageStep(std::max(1, ranges_[i].step));
    SetValue(static_cast<Value>(i), Field(static_cast<Value>(i)));
    c.bar->setEnabled(true);
    c.edit->setEnabled(true);
    c.reset->setEnabled(true);
  }
}

// Stores the value first, so config is updated even when the bar has not been made. The text shows
// hundredths: 150 appears as 1.50.
void CVideoAdjustDlg::SetValue(Value v, int value) {
  Field(v) = value;
  Controls& c = controls_[v];
  if (!c.bar) return;
  // Moving the slider reports a move of its own; that one is ours, not the user's.
  settingBar_ = true;
  c.bar->setSliderPosition(value);
  c.bar->setValue(value);
  settingBar_ = false;
  c.edit->setText(QString::asprintf("%.2f", value / 100.0));
}

void CVideoAdjustDlg::SendProcAmp() {
  if (engine.setProcAmp) engine.setProcAmp(config);
}

void CVideoAdjustDlg::OnScroll(Value v, sl::ProcAmpRange::Scroll action, int thumb) {
  if (settingBar_ || !haveRanges_ || !controls_[v].bar) return;
  // Next works out the new value from the action, the bar's old value and the thumb, by the
  // engine's range for this control.
  SetValue(v, ranges_[v].Next(action, controls_[v].bar->value(), thumb));
  SendProcAmp();
}

void CVideoAdjustDlg::OnReset(Value v) {
  // Before the ranges arrive there is no default to go back to.
  if (!haveRanges_) return;
  SetValue(v, ranges_[v].defaultValue);
  SendProcAmp();
}
