/*
 * Keeps a font in two forms, a LOGFONTW record and the QFont made from it, and shows it as the
 * button's face. SetLogFont changes both together with the text, and PickFont passes the dialog's
 * answer through it, so the two forms stay in step.
 */
#include "common/controls/FontButton.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>

#include "platform/ui/LogFont.h"
#include "common/controls/PaintUtility.h"

namespace {

CFontButton::Chooser& FontChooserHook() {
  static CFontButton::Chooser hook;
  return hook;
}

QString FaceName(const qvl::LOGFONTW& font) {
  // The search is bounded because a name that fills the array has no terminator.
  std::size_t length = 0;
  while (length < qvl::LF_FACESIZE && font.lfFaceName[length] != 0) ++length;
  return QString::fromUtf16(font.lfFaceName, static_cast<qsizetype>(length));
}

// 9 points on a 96 dpi screen.
constexpr int kDefaultPixels = 12;

}  // namespace

void CFontButton::SetChooser(Chooser chooser) { FontChooserHook() = std::move(chooser); }

qvl::LOGFONTW CFontButton::ToLogFont(const QFont& font, const qvl::LOGFONTW& base) {
  qvl::LOGFONTW out = base;
  const QFontInfo info(font);
  // A font set in points has a pixelSize of -1, so the resolved size is used instead: 9 points at
  // 96 dpi gives -12.
  out.lfHeight = -(font.pixelSize() > 0 ? font.pixelSize() : info.pixelSize());
  out.lfWidth = 0;
  out.lfWeight = font.weight();
  out.lfItalic = font.italic() ? 1 : 0;
  out.lfUnderline = font.underline() ? 1 : 0;
  out.lfStrikeOut = font.strikeOut() ? 1 : 0;
  std::fill(std::begin(out.lfFaceName), std::end(out.lfFaceName), u'\0');
  // One unit is left for the terminating zero, which the fill above has already written.
  const QString face = font.family().left(qvl::LF_FACESIZE - 1);
  std::copy_n(face.utf16(), face.size(), out.lfFaceName);
  return out;
}

CFontButton::CFontButton(QWidget* parent) : QPushButton(parent) {
  qvl::LOGFONTW initial;
  initial.lfHeight = -kDefaultPixels;
  initial.lfWeight = 400;
  const QString face = QStringLiteral("MS UI Gothic");
  std::copy_n(face.utf16(), face.size(), initial.lfFaceName);
  SetLogFont(initial);
}

void CFontButton::SetLogFont(const qvl::LOGFONTW& font) {
  logFont_ = font;
  // The sign is dropped and 0 falls back to the default: -16 and 16 both give 16 pixels, 0 gives
  // 12.
  const int pixels = font.lfHeight < 0 ? -font.lfHeight : (font.lfHeight > 0 ? font.lfHeight : kDefaultPixels);
  font_ = qvl::ui::ToQFont(font, pixels, QFont());
  setFont(font_);
  setText(FaceName(font));
  update();
}

std::size_t CFontButton::PickFont(qvl::LOGFONTW& out) {
  std::optional<QFont> chosen;
  if (FontChooserHook()) {
    chosen = FontChooserHook()(font_, this);
  } else {
    bool ok = false;
    const QFont picked = QFontDialog::getFont(&ok, font_, this, QString(), QFontDialog::DontUseNativeDialog);
    if (ok) chosen = picked;
  }
  if (!chosen) return 0;
  SetLogFont(ToLogFont(*chosen, logFont_));
  out = logFont_;
  return sizeof(qvl::LOGFONTW);
}

void CFontButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, palette().color(QPalette::Button));
  painter.setPen(Qt::black);
  painter.setFont(font_);
  painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
  utl::DrawButtonEdges(painter, *this, true);
}
