/*
 * Edits six switches that say which window and sound values to keep, and offers buttons that save
 * such values at once. The switches live in config and are shown in check boxes, whose states are
 * copied back when the page is destroyed. The save buttons bypass config: they change the image
 * configuration and hand it to the save callback.
 */
#include "player/options/DetailEndDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "player/settings/PlayerConfig.h"

namespace {

// The order is shared with the labels and boxes_, three window switches and then three sound ones;
// change it in all of them together.
std::array<bool*, 6> Flags(sl::DetailConfig::End& end) {
  return {&end.pos, &end.size, &end.aspect, &end.volume, &end.balance, &end.mute};
}

}  // namespace

void CDetailEndDlg::OnInitDialog() {
  static const wchar_t* const labels[] = {L"ウィンドウ位置を保存する", L"ウィンドウサイズを保存する",
                                          L"アスペクト比を保存する",   L"音量を保存する",
                                          L"音量バランスを保存する",   L"ミュート状態を保存する"};
  auto* layout = new QVBoxLayout(Window());
  for (int group = 0; group < 2; ++group) {
    auto* box = new QGroupBox(group == 0 ? QStringLiteral("ウィンドウ") : QStringLiteral("音量"), Window());
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < 3; ++i) {
      // The second group's third box gets 1 * 3 + 2 = 5, the mute switch.
      const int index = group * 3 + i;
      boxes_[index] = new QCheckBox(QString::fromWCharArray(labels[index]), box);
      grid->addWidget(boxes_[index], i, 0);
    }
    for (int b = 0; b < 2; ++b) {
      // Counts on the button ids being consecutive in the order of the cases in OnSave: group 1
      // with b 0 gives kWindowCurrent + 2, the current sound values.
      const auto id = static_cast<ButtonId>(kWindowCurrent + group * 2 + b);
      auto* button = new QPushButton(b == 0 ? QStringLiteral("現在の設定値を保存する") : QStringLiteral("初期設定値を保存する"), box);
      QObject::connect(button, &QPushButton::clicked, Window(), [this, id] { OnSave(id); });
      buttons_[group * 2 + b] = button;
      grid->addWidget(button, b, 1);
    }
    layout->addWidget(box);
  }
  auto* reset = new QPushButton(QStringLiteral("すべてデフォルト"), Window());
  QObject::connect(reset, &QPushButton::clicked, Window(), [this] { OnAllDefault(); });
  layout->addWidget(reset, 0, Qt::AlignLeft);
  layout->addStretch();
  ShowFlags();
}

void CDetailEndDlg::ShowFlags() {
  const auto flags = Flags(config);
  for (std::size_t i = 0; i < flags.size(); ++i) boxes_[i]->setChecked(*flags[i]);
}

// Clicks on the boxes reach config here and not earlier, so config can lag behind the open page.
void CDetailEndDlg::OnDestroy() {
  const auto flags = Flags(config);
  for (std::size_t i = 0; i < flags.size(); ++i) *flags[i] = boxes_[i]->isChecked();
}

void CDetailEndDlg::OnAllDefault() {
  config = sl::DetailConfig::End();
  // Before the page has a window there are no boxes to update, and setting config is enough.
  if (HasWindow()) ShowFlags();
}

QPushButton* CDetailEndDlg::Button(ButtonId id) const {
  const int index = id - kWindowCurrent;
  return index >= 0 && index < 4 ? buttons_[index] : nullptr;
}

// Does nothing unless both configurations are present, even for the two resets, which use the
// image alone.
void CDetailEndDlg::OnSave(ButtonId id) {
  sl::PlayerConfig* image = services.image;
  sl::PlayerConfig* live = services.live;
  if (!image || !live) return;
  switch (id) {
    case kWindowCurrent:
      // The live placement is brought up to date first, because the next line copies from it.
      if (services.normalWindowRect) live->placement = services.normalWindowRect();
      image->TakeWindowPlacement(*live);
      break;
    case kWindowInitial:
      image->ResetWindowPlacement();
      break;
    case kSoundCurrent:
      image->TakeSound(*live);
      break;
    case kSoundInitial:
      image->ResetSound();
      break;
  }
  if (services.save) services.save(*image);
}
