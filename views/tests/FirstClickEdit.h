#pragma once

// The edits of the board dialogs as a user meets them in a running program: the first click
// into one selects all of its text, the next places the caret, and once the focus was on
// another control or another window of the program the first click selects all again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "views/tests/ViewTestApp.h"

// Makes the window the active one, as the user's click on it does, and waits until it is.
inline bool Activate(QWidget& widget) {
  QWidget* window = widget.window();
  window->activateWindow();
  return ServeEventsUntil([window] { return QApplication::activeWindow() == window; });
}

// A click into the edit near its left end.
inline void ClickInto(QLineEdit& edit) { QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(4, edit.height() / 2)); }

inline bool AllSelected(const QLineEdit& edit) { return !edit.text().isEmpty() && edit.selectedText() == edit.text(); }

// Clicks into the edit twice, tabs to the next control and clicks back, then goes to another
// window of the program and comes back with a click. The edit holds a text and does not have
// the focus.
inline ::testing::AssertionResult FirstClickSelectsAll(QLineEdit& edit, QWidget& otherWindow) {
  if (edit.text().isEmpty()) return ::testing::AssertionFailure() << "no text to select";
  if (!Activate(edit)) return ::testing::AssertionFailure() << "the window never became active";
  ClickInto(edit);
  if (!edit.hasFocus()) return ::testing::AssertionFailure() << "the click gave no focus";
  if (!AllSelected(edit)) return ::testing::AssertionFailure() << "the first click selected \"" << edit.selectedText().toStdString() << "\"";
  ClickInto(edit);
  if (edit.hasSelectedText()) return ::testing::AssertionFailure() << "the second click kept a selection";
  QTest::keyClick(&edit, Qt::Key_Tab);
  if (edit.hasFocus()) return ::testing::AssertionFailure() << "Tab left the focus in the edit";
  ClickInto(edit);
  if (!AllSelected(edit)) return ::testing::AssertionFailure() << "the click after another control selected \"" << edit.selectedText().toStdString() << "\"";
  if (!Activate(otherWindow) || !Activate(edit)) return ::testing::AssertionFailure() << "no going to the other window and back";
  ClickInto(edit);
  if (!AllSelected(edit)) return ::testing::AssertionFailure() << "the click after another window selected \"" << edit.selectedText().toStdString() << "\"";
  return ::testing::AssertionSuccess();
}

// A board dialog of a program's main window, and its edit whose first click selects all.
struct FirstClickEdit {
  const char* name;
  std::function<void()> open;  // the main window's command
  std::function<QWidget*()> window;
  std::function<QLineEdit*()> edit;
  QString typed;  // what the user types first when the dialog opens empty
};

// Opens the dialog twice from the active main window, and each time the first click into its
// edit selects all, as FirstClickSelectsAll drives it; then closes it.
// The dialog opened by its command from the active main window, its window and its edit.
inline ::testing::AssertionResult OpenFromMain(QWidget& main, const FirstClickEdit& dialog, QWidget*& window,
                                               QLineEdit*& edit) {
  if (!Activate(main)) return ::testing::AssertionFailure() << "the main window never became active";
  dialog.open();
  window = dialog.window();
  if (!window || !window->isVisible()) return ::testing::AssertionFailure() << "no window shown";
  edit = dialog.edit();
  if (!edit) return ::testing::AssertionFailure() << "no edit";
  return ::testing::AssertionSuccess();
}

inline void SelectsAllInEachOpening(QWidget& main, const FirstClickEdit& dialog) {
  SCOPED_TRACE(dialog.name);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    QWidget* window = nullptr;
    QLineEdit* edit = nullptr;
    ASSERT_TRUE(OpenFromMain(main, dialog, window, edit));
    if (!dialog.typed.isEmpty()) edit->setText(dialog.typed);
    ASSERT_TRUE(ServeEventsUntil([&] { return !edit->text().isEmpty(); }));
    EXPECT_TRUE(FirstClickSelectsAll(*edit, main));
    window->close();
  }
}

// Types the word into whatever has the keyboard in the window, as the user's keys reach it.
inline void TypeInto(QWidget& window, const char* word) {
  for (const char* c = word; *c; ++c) QTest::keyClick(window.windowHandle(), *c);
}

// Opens the dialog from the active main window three times: the first, after it was closed, and
// while it is still open. Each time it has the keyboard with whatever text it kept all selected,
// so the word typed replaces it.
inline void TypingReplacesTheTextAtEveryOpening(QWidget& main, const FirstClickEdit& dialog) {
  SCOPED_TRACE(dialog.name);
  const struct {
    const char* name;
    const char* word;
    bool closed;  // closed after the word
  } openings[] = {{"the first opening", "qvl", true}, {"an opening after closing", "abc", false},
                  {"an opening while open", "xyz", true}};
  for (const auto& opening : openings) {
    SCOPED_TRACE(opening.name);
    QWidget* window = nullptr;
    QLineEdit* edit = nullptr;
    ASSERT_TRUE(OpenFromMain(main, dialog, window, edit));
    ASSERT_TRUE(ServeEventsUntil([&] { return QApplication::activeWindow() == window && edit->hasFocus(); }));
    EXPECT_TRUE(edit->text().isEmpty() || AllSelected(*edit))
        << "opened with \"" << edit->text().toStdString() << "\", \"" << edit->selectedText().toStdString() << "\" selected";
    TypeInto(*window, opening.word);
    EXPECT_EQ(edit->text().toStdString(), opening.word);
    if (opening.closed) window->close();
  }
}
