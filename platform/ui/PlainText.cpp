#include "platform/ui/PlainText.h"

#include <QLabel>
#include <QTextDocument>

namespace qvl::ui {

QString ToQString(std::wstring_view text) {
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::wstring FromQString(const QString& text) { return text.toStdWString(); }

QString MenuText(std::wstring_view text) {
  QString out = ToQString(text);
  out.replace(QLatin1Char('&'), QLatin1String("&&"));
  return out;
}

QString ToolTipText(std::wstring_view text) {
  // A tool tip that looks like markup is shown as rich text; escaping keeps it plain.
  return Qt::convertFromPlainText(ToQString(text), Qt::WhiteSpaceNormal);
}

void SetPlainLabel(QLabel& label, std::wstring_view text) {
  label.setTextFormat(Qt::PlainText);
  label.setText(ToQString(text));
}

}  // namespace qvl::ui
