#pragma once

#include <QWidget>

class CCustomToolBar;
class QMenu;
class QToolButton;

namespace qvl::ui {
class CommandDispatcher;
}

// The band that holds the tool bar. When the window is too narrow for every button, a chevron
// appears whose menu offers the menus of the hidden buttons.
class CCustomReBar : public QWidget {
public:
  explicit CCustomReBar(QWidget* parent);

  // Creates the tool bar inside; the refresh button's face sends the refresh command.
  void CreateBar(qvl::ui::CommandDispatcher* dispatcher);
  CCustomToolBar* ToolBar() const { return toolBar_; }
  QToolButton* Chevron() const { return chevron_; }
  // Refills the chevron menu from the hidden buttons, as pushing the chevron does.
  QMenu* FillChevronMenu();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void LayoutBand();

  CCustomToolBar* toolBar_ = nullptr;
  QToolButton* chevron_ = nullptr;
  QMenu* chevronMenu_ = nullptr;
  qvl::ui::CommandDispatcher* dispatcher_ = nullptr;
};
