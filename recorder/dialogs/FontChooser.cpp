/*
 * Converts stored font records to QFont and back, and asks the user for a new font. ChooseFont
 * passes the current record to the hook if one is set; otherwise it opens the dialog on FontOf's
 * result and turns the answer into a record with FontSettingOf. Both directions scale by the
 * primary screen's vertical DPI, so sizes survive the round trip only up to rounding.
 */
#include "recorder/dialogs/FontChooser.h"

#include <QApplication>
#include <QFontDialog>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/LogFont.h"
#include "platform/ui/PlainText.h"
#include "recorder/settings/SettingsRecords.h"

using qvl::settings::FontSetting;

namespace {

std::function<std::optional<FontSetting>(const FontSetting&)>& Hook() {
  static std::function<std::optional<FontSetting>(const FontSetting&)> hook;
  return hook;
}

int ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Adding 0.5 before the cast rounds to the nearest whole DPI. Without a screen, or with a zero
  // result, 96 keeps the later division valid.
  const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
  return dpi > 0 ? dpi : 96;
}

}  // namespace

std::wstring FaceNameOf(const qvl::LOGFONTW& font) {
  qvl::LOGFONTW terminated = font;
  // Ends the copy at its last element, so a name that fills the whole array still has a
  // terminator.
  terminated.lfFaceName[qvl::LF_FACESIZE - 1] = u'\0';
  return qvl::settings::FaceName(terminated);
}

QFont FontOf(const FontSetting& setting) {
  // At 96 DPI a 12-point record gives 12 * 96 / 72 = 16 pixels; a point size of zero or less
  // passes 0.
  const int pixels = setting.point > 0 ? qvl::ui::MulDiv(setting.point, ScreenDpi(), 72) : 0;
  return qvl::ui::ToQFont(setting.font, pixels, QApplication::font());
}

FontSetting FontSettingOf(const QFont& font, const FontSetting& base) {
  FontSetting setting = base;
  qvl::settings::SetFaceName(setting.font, qvl::ui::FromQString(font.family()));
  // A QFont sized in pixels reports -1 points, so its pixels are converted back; with neither
  // size, base's point size stays.
  if (font.pointSize() > 0) setting.point = font.pointSize();
  else if (font.pixelSize() > 0) setting.point = qvl::ui::MulDiv(font.pixelSize(), 72, ScreenDpi());
  // A negative lfHeight means character height rather than cell height: 12 points at 96 DPI become
  // -16.
  setting.font.lfHeight = -qvl::ui::MulDiv(setting.point, ScreenDpi(), 72);
  setting.font.lfWidth = 0;
  setting.font.lfWeight = font.weight();
  setting.font.lfItalic = font.italic() ? 1 : 0;
  setting.font.lfUnderline = font.underline() ? 1 : 0;
  setting.font.lfStrikeOut = font.strikeOut() ? 1 : 0;
  return setting;
}

void ShowFaceName(QLineEdit& edit, const FontSetting& setting) {
  const QFont font = FontOf(setting);
  edit.setFont(font);
  // A record without a face stands for the application's font: its family is what is shown.
  const std::wstring face = FaceNameOf(setting.font);
  edit.setText(face.empty() ? font.family() : qvl::ui::ToQString(face));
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
