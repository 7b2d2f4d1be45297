/*
 * Gives the editor dialogs a common frame: a modal run, an optional menu bar and status bar, and
 * placement of the window. DoModal calls OnInitDialog, runs the dialog and reduces the result to
 * OK or Cancel; done calls OnDestroy on the way out. Each resize places the bars first, unless a
 * layout is set, and then calls RecalcLayout, which can use WorkingRect for the space left between
 * them.
 */
#include "recorder/dialogs/EditorDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVariant>

#include "platform/ui/MessageBox.h"
#include "platform/ui/OnScreenOnceFramed.h"
#include "platform/ui/PlainText.h"

EditorDialog::EditorDialog(QWidget* parent, bool statusBar) : QDialog(parent) {
  if (statusBar) {
    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(true);
  }
}

int EditorDialog::DoModal() {
  // Runs before exec, so the controls are filled before the window appears.
  OnInitDialog();
  return exec() == qvl::ui::IDOK ? qvl::ui::IDOK : qvl::ui::IDCANCEL;
}

void EditorDialog::done(int result) {
  // Accepting and rejecting both end here, so OnDestroy runs in either case, while the controls
  // still exist. The geometry is kept for the next PlaceWindow.
  OnDestroy();
  lastWindowRect = geometry();
  QDialog::done(result);
}

void EditorDialog::AddStatusPane(int width) {
  // Without a status bar no pane is made, and the pane calls below find their index out of range
  // and do nothing.
  if (!statusBar_) return;
  auto* pane = new QLabel(statusBar_);
  pane->setTextFormat(Qt::PlainText);
  if (width > 0) {
    pane->setFixedWidth(width);
    // A pane with a width is permanent and stands at the right; one with zero or less takes the
    // remaining space at the left.
    statusBar_->addPermanentWidget(pane);
  } else {
    statusBar_->addWidget(pane, 1);
  }
  panes_.push_back(pane);
}

std::wstring EditorDialog::PaneText(int pane) const {
  if (pane < 0 || pane >= static_cast<int>(panes_.size())) return {};
  // Returns the text as it was set, with its leading tabs, which the label itself no longer has.
  return qvl::ui::FromQString(panes_[pane]->property("paneText").toString());
}

void EditorDialog::SetPaneText(int pane, const std::wstring& text) {
  if (pane < 0 || pane >= static_cast<int>(panes_.size())) return;
  // As in a status bar pane, one leading tab centres the text and two align it right.
  std::size_t tabs = 0;
  while (tabs < 2 && tabs < text.size() && text[tabs] == L'\t') ++tabs;
  QLabel& label = *panes_[pane];
  // Two leading tabs before "abc" align right and show "abc"; a third tab would stay in the shown
  // text.
  const Qt::Alignment horizontal = tabs == 0 ? Qt::AlignLeft : tabs == 1 ? Qt::AlignHCenter : Qt::AlignRight;
  label.setAlignment(horizontal | Qt::AlignVCenter);
  label.setProperty("paneText", qvl::ui::ToQString(text));
  label.setText(qvl::ui::ToQString(std::wstring_view(text).substr(tabs)));
}

QMenuBar* EditorDialog::MenuBar() {
  // Made on first use, so a dialog that never asks for a menu bar loses no height to one.
  if (!menuBar_) menuBar_ = new QMenuBar(this);
  return menuBar_;
}

QPushButton* EditorDialog::AddButton(const QString& text) {
  auto* button = new QPushButton(text, this);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

qvl::ui::DialogUnits EditorDialog::Units() const { return qvl::ui::DialogUnits::ForJapaneseText(font()); }

EditorDialog::LayoutUnits EditorDialog::MapDialogRect(int marginX, int marginY, int buttonWidth,
                                                      int buttonHeight) const {
  const auto units = Units();
  return {units.X(marginX), units.Y(marginY), units.X(buttonWidth), units.Y(buttonHeight)};
}

void EditorDialog::PlaceWindow(QSize defaultSize) {
  // Only the size of the last window is reused; the position is worked out anew below.
  const QSize size = lastWindowRect.isValid() ? lastWindowRect.size() : defaultSize;
  resize(size);
  // Centred on its owner (or the screen), then on the screen whole, as every window that keeps
  // a place comes.
  QRect place(QPoint(0, 0), size);
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (owner) {
    place.moveCenter(owner->frameGeometry().center());
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    place.moveCenter(screen->availableGeometry().center());
  }
  qvl::ui::OnScreenOnceFramed::Restore(*this, place);
}

QRect EditorDialog::WorkingRect(int marginX, int marginY) const {
  QRect client = rect();
  // The bars take their height before the margins. In a client 400 high with a 20 high menu bar, a
  // 22 high status bar and a marginY of 7, the rectangle runs from y 27 to 370.
  if (menuBar_) client.setTop(client.top() + menuBar_->sizeHint().height());
  if (statusBar_) client.setBottom(client.bottom() - statusBar_->sizeHint().height());
  return client.adjusted(marginX, marginY, -marginX, -marginY);
}

void EditorDialog::PlaceBars() {
  if (statusBar_) {
    // The same height that WorkingRect subtracts, so the bar and the working area do not overlap.
    const int barHeight = statusBar_->sizeHint().height();
    statusBar_->setGeometry(0, height() - barHeight, width(), barHeight);
  }
  if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
}

void EditorDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // With a layout set, the bars are not placed by hand.
  if (!layout()) PlaceBars();
  RecalcLayout();
}

void EditorDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // The focused control had its turn; the dialog itself never ends on these keys.
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}
