/*
 * Drives the custom controls with real Qt events and checks the state they show afterwards. The
 * fixtures provide a visible, active owner window; tests put controls in it, send clicks, focus
 * changes or drags, and read back selection, colours or column widths. Choosers and input method
 * hooks are replaced by lambdas, so no dialog opens. Some of these hooks are static and shared by
 * the tests, which is why they are reset after use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/tests/QtTestApp.h"
#include "common/controls/ColorButton.h"
#include "common/controls/CustomEdit.h"
#include "common/controls/CustomListCtrl.h"
#include "common/controls/FontButton.h"
#include "common/controls/IMEEdit.h"
#include "common/controls/ListTextModel.h"
#include "common/controls/ShortcutEdit.h"

namespace controls_test {

// Gives each test a shown owner window. Controls created with new and this owner as parent are
// deleted along with it, so the tests do not delete them. The application object has to exist
// before the first widget, and the window is made active because Qt gives keyboard focus only
// inside the active window.
class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    owner = std::make_unique<QWidget>();
    owner->resize(400, 300);
    owner->show();
    QApplication::setActiveWindow(owner.get());
  }
  std::unique_ptr<QWidget> owner;
};

// Hands the event straight to the widget, so its handler sees the chosen reason although Qt's own
// focus widget does not change.
void SendFocusOut(QWidget& widget, Qt::FocusReason reason) {
  QFocusEvent out(QEvent::FocusOut, reason);
  QCoreApplication::sendEvent(&widget, &out);
}

TEST_F(ControlsTest, CustomEditFirstClickSelectsAllSecondPlacesTheCaret) {
  auto* edit = new CCustomEdit(owner.get());
  auto* other = new CSimpleEdit(owner.get());
  other->move(0, 50);
  edit->setText("channel name");
  edit->show();
  other->show();
  // The focus starts elsewhere, so the first click is the one that brings it into the edit.
  other->setFocus(Qt::OtherFocusReason);

  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(edit->selectedText(), "channel name");
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_FALSE(edit->hasSelectedText());

  other->setFocus(Qt::TabFocusReason);  // another control of the program
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(edit->selectedText(), "channel name");

  // Another application took the focus: coming back does not select all.
  SendFocusOut(*edit, Qt::ActiveWindowFocusReason);
  // IsSelected is the edit's memory that its first click has been spent, not whether text is
  // selected now: the next click leaves no selection.
  EXPECT_TRUE(edit->IsSelected());
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_FALSE(edit->hasSelectedText());
}

// Where the focus went when the edit lost it, as the window system reports it: to no window of
// the program (another application), to another window of the program, or away with the
// edit's own window closed.
TEST_F(ControlsTest, CustomEditForgetsTheClickOnlyWhenTheProgramKeepsTheFocus) {
  auto* edit = new CCustomEdit(owner.get());
  edit->setText("board address");
  edit->show();
  QWidget other;
  other.resize(100, 50);
  other.show();
  // Brings the owner back to the front, clicks once and returns whether the edit now counts as
  // clicked.
  const auto clicked = [&] {
    QApplication::setActiveWindow(owner.get());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, 5));
    return edit->IsSelected();
  };
  ASSERT_TRUE(clicked());
  QApplication::setActiveWindow(nullptr);  // another application
  EXPECT_TRUE(edit->IsSelected());
  // The result is ignored because the flag was already set; what matters is that the text did not
  // get selected.
  clicked();
  EXPECT_FALSE(edit->hasSelectedText()) << "back from it, the click places the caret";

  QApplication::setActiveWindow(&other);  // another window of the program
  EXPECT_FALSE(edit->IsSelected());
  ASSERT_TRUE(clicked());
  EXPECT_EQ(edit->selectedText(), "board address");

  // Hiding the window must clear the flag too, so that the next showing starts with a click that
  // selects everything.
  owner->hide();  // closed with its window
  EXPECT_FALSE(edit->IsSelected());
  owner->show();
  EXPECT_TRUE(clicked());
  EXPECT_EQ(edit->selectedText(), "board address");
}

// The two lambdas replace the system's input method with a local flag, and sets records each
// change made by the edit. Leaving stores the open state before closing it, and coming back
// restores it.
TEST_F(ControlsTest, ImeEditKeepsItsOwnStateAndLeavingClosesIt) {
  bool ime = false;
  std::vector<bool> sets;
  auto* edit = new CIMEEdit(owner.get());
  edit->readOpenState = [&] { return ime; };
  edit->setOpenState = [&](bool open) {
    ime = open;
    sets.push_back(open);
  };
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(edit, &in);
  EXPECT_FALSE(ime);
  ime = true;  // the user turns the input method on in the post box
  SendFocusOut(*edit, Qt::TabFocusReason);
  EXPECT_FALSE(ime);
  EXPECT_TRUE(edit->RememberedOpen());

  QCoreApplication::sendEvent(edit, &in);
  EXPECT_TRUE(ime);

  // A popup bouncing the focus leaves everything alone.
  CIMEEdit::focusSwitch = true;
  // Comparing the number of calls also catches a call that sets the state it already has, which
  // the flag alone would not show.
  const size_t before = sets.size();
  SendFocusOut(*edit, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(edit, &in);
  // The flag is static, so leaving it on would affect other edits in later tests.
  CIMEEdit::focusSwitch = false;
  EXPECT_EQ(sets.size(), before);
  EXPECT_TRUE(edit->RememberedOpen());
}

// No hook is replaced here: the built-in pair keeps the state in the widget's input hints, where
// the Latin preference means closed.
TEST_F(ControlsTest, ImeEditDefaultStateIsTheLatinHint) {
  CIMEEdit edit(owner.get());
  EXPECT_TRUE(edit.inputMethodHints().testFlag(Qt::ImhPreferLatin));
  edit.setOpenState(true);
  EXPECT_TRUE(edit.readOpenState());
  EXPECT_FALSE(edit.inputMethodHints().testFlag(Qt::ImhPreferLatin));
}

// Notes the type, position and button of each mouse event it receives. The values are copied
// because an event does not outlive its delivery.
class MouseRecorder : public QWidget {
public:
  struct Seen {
    QEvent::Type type;
    QPoint at;
    Qt::MouseButton button;
  };
  std::vector<Seen> seen;

protected:
  void mousePressEvent(QMouseEvent* e) override { Record(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Record(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Record(e); }

private:
  void Record(QMouseEvent* e) { seen.push_back({e->type(), e->position().toPoint(), e->button()}); }
};

TEST(ShortcutEdit, ForwardsRightButtonAndMovesInTheParentsCoordinates) {
  QtTestApp();
  MouseRecorder page;
  page.resize(300, 200);
  auto* edit = new CShortcutEdit(&page);
  // The field's corner at (30, 40) is the offset added to each forwarded position: (5, 6) in the
  // edit reaches the page as (35, 46).
  edit->setGeometry(30, 40, 120, 24);
  page.show();
  QApplication::setActiveWindow(&page);

  QTest::mousePress(edit, Qt::RightButton, {}, QPoint(5, 6));
  // A move carries no button of its own; the held right button appears only in the set of pressed
  // buttons. The position inside the edit is what gets mapped, so the empty global position does
  // no harm.
  QMouseEvent move(QEvent::MouseMove, QPointF(15, 7), QPointF(), Qt::NoButton, Qt::RightButton, {});
  QCoreApplication::sendEvent(edit, &move);
  QTest::mouseRelease(edit, Qt::RightButton, {}, QPoint(25, 8));
  ASSERT_EQ(page.seen.size(), 3u);
  EXPECT_EQ(page.seen[0].type, QEvent::MouseButtonPress);
  EXPECT_EQ(page.seen[0].at, QPoint(35, 46));
  EXPECT_EQ(page.seen[0].button, Qt::RightButton);
  EXPECT_EQ(page.seen[1].at, QPoint(45, 47));
  EXPECT_EQ(page.seen[2].type, QEvent::MouseButtonRelease);
  EXPECT_EQ(page.seen[2].at, QPoint(55, 48));

  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 6));
  // Still three: the edit handled the left click itself, and the focus shows that it arrived.
  EXPECT_EQ(page.seen.size(), 3u);
  EXPECT_TRUE(edit->hasFocus());
}

// The chooser must run before the clicked handlers. The first click stores 0x123456; the second is
// cancelled, yet still reports the click with the colour unchanged, hence the same value twice.
TEST_F(ControlsTest, ColorButtonPicksBeforeTheOwnerSeesTheClick) {
  auto* button = new CColorButton(owner.get());
  button->resize(40, 20);
  button->show();
  button->color = 0x000000;
  std::vector<qvl::COLORREF> seen;
  QObject::connect(button, &QPushButton::clicked, [&] { seen.push_back(button->color); });

  CColorButton::SetChooser([](qvl::COLORREF, QWidget*) { return std::optional<qvl::COLORREF>(0x123456); });
  button->click();
  CColorButton::SetChooser([](qvl::COLORREF, QWidget*) { return std::optional<qvl::COLORREF>(); });
  button->click();
  CColorButton::SetChooser(nullptr);
  EXPECT_EQ(seen, (std::vector<qvl::COLORREF>{0x123456, 0x123456}));

  const QImage shot = button->grab().toImage();
  // A COLORREF holds red in its lowest byte, so 0x123456 is drawn as red 0x56, green 0x34, blue
  // 0x12.
  EXPECT_EQ(shot.pixelColor(20, 10), QColor(0x56, 0x34, 0x12));
}

TEST_F(ControlsTest, FontButtonPickFontAppliesOrOnCancelChangesNothing) {
  CFontButton button(owner.get());
  EXPECT_EQ(button.text(), "MS UI Gothic");
  qvl::LOGFONTW out;
  CFontButton::SetChooser([](const QFont&, QWidget*) { return std::optional<QFont>(); });
  EXPECT_EQ(button.PickFont(out), 0u);
  EXPECT_EQ(button.text(), "MS UI Gothic");
  // After a cancel the caller's structure must be left as it was, here with its initial height of
  // zero.
  EXPECT_EQ(out.lfHeight, 0);

  CFontButton::SetChooser([](const QFont& current, QWidget*) {
    EXPECT_EQ(current.pixelSize(), 12);
    QFont chosen("DejaVu Serif");
    chosen.setPixelSize(20);
    chosen.setItalic(true);
    return std::optional<QFont>(chosen);
  });
  // Success is reported as the size of the structure, cancelling as zero. The height comes back
  // negative, the LOGFONT form for a character height, so 20 pixels become -20.
  EXPECT_EQ(button.PickFont(out), sizeof(qvl::LOGFONTW));
  CFontButton::SetChooser(nullptr);
  EXPECT_EQ(button.text(), "DejaVu Serif");
  EXPECT_EQ(out.lfHeight, -20);
  EXPECT_EQ(out.lfItalic, 1);
  EXPECT_EQ(out, button.LogFont());
  EXPECT_EQ(button.font().pixelSize(), 20);
}

// Adds a three-column list to the owner window, with the last column set to stretch. The base
// SetUp has to run first, since it creates that owner.
class ListTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    list = new CCustomListCtrl(owner.get());
    list->InsertColumn(0, L"a", 100);
    list->InsertColumn(1, L"b", 100);
    list->InsertColumn(2, L"c", 10);
    list->stretchColumn = 2;
    list->show();
  }
  // The list sized so that its viewport is that wide.
  void SetViewportWidth(int width) {
    // The difference between list and viewport is what the frame and scroll bar take up; adding it
    // makes the viewport exactly the requested width.
    list->resize(width + (list->width() - list->viewport()->width()), 200);
    QCoreApplication::processEvents();
  }
  CCustomListCtrl* list = nullptr;
};

TEST_F(ListTest, StretchColumnTakesWhatTheOthersLeave) {
  list->FitStretchColumn();
  // The two fixed columns need 200 pixels: 250 leaves 50, 400 leaves 200, and 150 is too little,
  // so the column shrinks to 0 and not below.
  for (auto [width, expected] : {std::pair{250, 50}, std::pair{150, 0}, std::pair{400, 200}}) {
    SetViewportWidth(width);
    EXPECT_EQ(list->viewport()->width(), width);
    EXPECT_EQ(list->GetColumnWidth(2), expected) << width;
  }
  EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(ListTest, VerticalBarAlwaysShownAndUsableOnlyWhenRowsOverflow) {
  list->SetItemCount(2);
  EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(list->verticalScrollBar()->isVisible());
  EXPECT_FALSE(list->verticalScrollBar()->isEnabled());
  list->SetItemCount(200);
  // The view lays out its rows later, from the event loop, so the bar is read only after pending
  // events have run.
  QCoreApplication::processEvents();
  EXPECT_TRUE(list->verticalScrollBar()->isEnabled());
  list->SetItemCount(1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(list->verticalScrollBar()->isEnabled());
}

TEST_F(ListTest, StripedRowsAlternateGreyAndWhite) {
  list->SetItemCount(3);
  list->striped = true;
  QCoreApplication::processEvents();
  const QImage shot = list->viewport()->grab().toImage();
  // visualRect answers in viewport coordinates, which match the pixels of the grabbed image.
  const QRect row0 = list->visualRect(list->Model().index(0, 1));
  const QRect row1 = list->visualRect(list->Model().index(1, 1));
  EXPECT_EQ(shot.pixelColor(row0.center()), QColor(0xE6, 0xE6, 0xE6));
  EXPECT_EQ(shot.pixelColor(row1.center()), QColor(Qt::white));
}

// Sends one mouse event directly to the widget. For a move, button is none and buttons holds what
// is pressed, which is how a drag is recognised.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, {});
  QCoreApplication::sendEvent(target, &event);
}

TEST_F(ListTest, DragSelectsUnderThePointerAndStepsAboveAndBelow) {
  list->SetItemCount(5);
  list->resize(300, 400);
  QCoreApplication::processEvents();
  QWidget* view = list->viewport();
  const auto rowCentre = [&](int row) { return list->visualRect(list->Model().index(row, 0)).center(); };
  SendMouse(view, QEvent::MouseButtonPress, rowCentre(0), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(list->GetSelectedRow(), 0);
  SendMouse(view, QEvent::MouseMove, rowCentre(3), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(list->IsDragging());
  // The first move starts the drag; the selection is checked after a second one at the same place.
  SendMouse(view, QEvent::MouseMove, rowCentre(3), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list->GetSelectedRow(), 3);
  // Above the view each move steps one row up from the selected row, 3 to 2 to 1, and does not
  // jump to the first row. Below the view it steps down again, to 2.
  SendMouse(view, QEvent::MouseMove, QPoint(10, -5), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list->GetSelectedRow(), 2);
  SendMouse(view, QEvent::MouseMove, QPoint(10, -5), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list->GetSelectedRow(), 1);
  SendMouse(view, QEvent::MouseMove, QPoint(10, view->height() + 3), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list->GetSelectedRow(), 2);
  // Dragging moves the selection and does not extend it.
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
  SendMouse(view, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(list->IsDragging());
}

}  // namespace
