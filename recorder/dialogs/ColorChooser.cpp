/*
 * Asks for a colour through the installed hook if there is one, and through Qt's colour dialog
 * otherwise.
 */
#include "recorder/dialogs/ColorChooser.h"

#include <QColorDialog>

#include "recorder/dialogs/ColorButton.h"

namespace {

std::function<std::optional<qvl::COLORREF>(qvl::COLORREF)>& Hook() {
  static std::function<std::optional<qvl::COLORREF>(qvl::COLORREF)> hook;
  return hook;
}

}  // namespace

void SetColorChooserHook(std::function<std::optional<qvl::COLORREF>(qvl::COLORREF current)> hook) {
  Hook() = std::move(hook);
}

std::optional<qvl::COLORREF> ChooseColor(QWidget* parent, qvl::COLORREF current) {
  if (Hook()) return Hook()(current);
  const QColor chosen = QColorDialog::getColor(ToQColor(current), parent);
  // Qt reports a cancelled dialog as an invalid colour, which must not be converted into a real
  // one.
  if (!chosen.isValid()) return std::nullopt;
  return ToColorRef(chosen);
}
