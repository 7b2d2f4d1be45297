#pragma once

#include <QFont>
#include <QPushButton>

#include <cstddef>
#include <functional>
#include <optional>

#include "platform/types/WinTypes.h"

// A button that shows a font by its face name, drawn in that font, and picks it with the font
// dialog.
class CFontButton : public QPushButton {
public:
  using Chooser = std::function<std::optional<QFont>(const QFont& current, QWidget* parent)>;

  explicit CFontButton(QWidget* parent = nullptr);

  void SetLogFont(const qvl::LOGFONTW& font);
  // The font dialog on the current font: on OK applies the choice, writes its record and returns
  // the record's size; on cancel returns 0 and changes nothing.
  std::size_t PickFont(qvl::LOGFONTW& out);

  const qvl::LOGFONTW& LogFont() const { return logFont_; }
  const QFont& CurrentFont() const { return font_; }

  // The record of a font, its height as pixels (a negative lfHeight); what a QFont cannot say
  // (character set, quality) is kept from base.
  static qvl::LOGFONTW ToLogFont(const QFont& font, const qvl::LOGFONTW& base);
  // Tests answer the font dialog here; an empty chooser opens the dialog again.
  static void SetChooser(Chooser chooser);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  qvl::LOGFONTW logFont_;
  QFont font_;
};
