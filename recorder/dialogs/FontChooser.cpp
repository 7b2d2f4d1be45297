#include "recorder/dialogs/FontChooser.h"

#include <QApplication>
#include <QFontDialog>
#include <QLineEdit>

#include <algorithm>

#include "platform/ui/PlainText.h"
#include "recorder/settings/SettingsRecords.h"

using qvl::settings::FontSetting;

namespace {

std::function<std::optional<FontSetting>(const FontSetting&)>& Hook() {
  static std::function<std::optional<FontSetting>(const FontSetting&)> hook;
  return hook;
}

constexpr int kScreenDpi = 96;

}  // namespace

std::wstring FaceNameOf(const qvl::LOGFONTW& font) {
  qvl::LOGFONTW terminated = font;
  terminated.lfFaceName[qvl::LF_FACESIZE - 1] = u'\0';
  return qvl::settings::FaceName(terminated);
}

QFont FontOf(const FontSetting& setting) {
  QFont font = QApplication::font();
  const std::wstring face = FaceNameOf(setting.font);
  if (!face.empty()) font.setFamily(qvl::ui::ToQString(face));
  if (setting.point > 0) font.setPointSize(setting.point);
  if (setting.font.lfWeight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(setting.font.lfWeight, 1, 1000)));
  font.setItalic(setting.font.lfItalic != 0);
  font.setUnderline(setting.font.lfUnderline != 0);
  font.setStrikeOut(setting.font.lfStrikeOut != 0);
  return font;
}

FontSetting FontSettingOf(const QFont& font, const FontSetting& base) {
  FontSetting setting = base;
  qvl::settings::SetFaceName(setting.font, qvl::ui::FromQString(font.family()));
  if (font.pointSize() > 0) setting.point = font.pointSize();
  setting.font.lfHeight = -((setting.point * kScreenDpi + 36) / 72);
  setting.font.lfWidth = 0;
  setting.font.lfWeight = font.weight();
  setting.font.lfItalic = font.italic() ? 1 : 0;
  setting.font.lfUnderline = font.underline() ? 1 : 0;
  setting.font.lfStrikeOut = font.strikeOut() ? 1 : 0;
  return setting;
}

void ShowFaceName(QLineEdit& edit, const FontSetting& setting) {
  edit.setFont(FontOf(setting));
  edit.setText(qvl::ui::ToQString(FaceNameOf(setting.font)));
  edit.update();
}

std::optional<FontSetting> ChooseFont(QWidget* parent, const FontSetting& current) {
  if (Hook()) return Hook()(current);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, FontOf(current), parent, QString(),
                                            QFontDialog::DontUseNativeDialog);
  if (!ok) return std::nullopt;
  return FontSettingOf(chosen, current);
}

void SetFontChooserHook(std::function<std::optional<FontSetting>(const FontSetting& current)> hook) {
  Hook() = std::move(hook);
}
