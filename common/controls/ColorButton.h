#pragma once

#include <QPushButton>

#include <functional>
#include <optional>

#include "platform/types/WinTypes.h"

// A button that shows a colour and picks it with the colour dialog. The owner reads and writes
// color; its own clicked handler runs after the dialog closed.
class CColorButton : public QPushButton {
public:
  using Chooser = std::function<std::optional<qvl::COLORREF>(qvl::COLORREF current, QWidget* parent)>;

  explicit CColorButton(QWidget* parent = nullptr);

  qvl::COLORREF color = 0;

  // Tests answer the colour dialog here; an empty chooser opens the dialog again.
  static void SetChooser(Chooser chooser);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void Pick();
};
