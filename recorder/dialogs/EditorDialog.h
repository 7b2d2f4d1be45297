#pragma once

#include <QDialog>
#include <QRect>

#include <string>
#include <vector>

#include "platform/ui/DialogUnits.h"

class QLabel;
class QMenuBar;
class QPushButton;
class QStatusBar;

// The common frame of the recorder's modal editors: a resizable dialog with a status bar (and
// optionally a menu bar), laid out by hand in dialog units, that comes back at its last size
// centred on its parent. Enter and Escape stay with the focused control and never end it.
// The object outlives its showings; only OK, キャンセル or the close box end one.
class EditorDialog : public QDialog {
public:
  // Sets up the window for one showing, then runs it; IDOK or IDCANCEL.
  int DoModal();
  // Fills the controls and places the window; DoModal calls it, tests call it themselves.
  virtual void OnInitDialog() = 0;
  // Ends the showing: the data and the window rectangle are kept for the next one.
  void done(int result) override;

  std::wstring PaneText(int pane) const;
  void SetPaneText(int pane, const std::wstring& text);

  // The last window rectangle (screen coordinates); invalid until a showing has ended.
  QRect lastWindowRect;

protected:
  // Without a status bar the dialog lays itself out with a Qt layout.
  explicit EditorDialog(QWidget* parent, bool statusBar = true);

  // Panes from left to right; width 0 stretches.
  void AddStatusPane(int width);
  QMenuBar* MenuBar();
  // A push button that Enter never presses as the dialog's default.
  QPushButton* AddButton(const QString& text);

  qvl::ui::DialogUnits Units() const;
  // The margins and the button size of a layout, converted from dialog units.
  struct LayoutUnits {
    int mx = 0;
    int my = 0;
    int bw = 0;
    int bh = 0;
  };
  LayoutUnits MapDialogRect(int marginX, int marginY, int buttonWidth, int buttonHeight) const;
  // The size of the last showing, or defaultSize; centred on the parent, pulled back inside the
  // work area of its screen, then left and top clamped to 0.
  void PlaceWindow(QSize defaultSize);
  // The client area less menu bar and status bar, shrunk by the margins.
  QRect WorkingRect(int marginX, int marginY) const;

  virtual void RecalcLayout() {}
  // Takes the data out of the controls as the showing ends (OK, キャンセル or close box).
  virtual void OnDestroy() {}

  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void PlaceBars();

  QMenuBar* menuBar_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  std::vector<QLabel*> panes_;
};
