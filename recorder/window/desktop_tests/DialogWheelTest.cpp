// 全般の設定 and 表示の設定 as a user with a small screen meets them: on a 640 x 480 screen under
// openbox their pages scroll, and a mouse's wheel (xdotool's buttons 4 and 5) turned to read the
// rest of a page moves the page, never the number or choice that passes under the pointer; a
// field the user clicked into takes the wheel; another page opens at its top.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/ui/EventHook.h"
#include "recorder/channels/MenuSortItem.h"
#include "recorder/dialogs/AllConfigDlg.h"
#include "recorder/dialogs/TabbedDialogFit.h"
#include "recorder/dialogs/VisualDlg.h"
#include "recorder/dialogs/VisualSortDlg.h"
#include "testing/desktop/Desktop.h"
#include "recorder/window/tests/RefreshFixture.h"
#include "testing/desktop/ManagedDesktop.h"

namespace {

QPoint Middle(const QWidget& w) { return w.mapToGlobal(w.rect().center()); }

class DialogWheel : public RefreshFixture {
protected:
  void SetUp() override {
    if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(TheDesktop().Ok()) << "no Xvfb with openbox";
    ASSERT_TRUE(qvl::testing::WaitFor([] { return TheDesktop().Managed(); })) << "openbox does not manage the screen";
    RefreshFixture::SetUp();
    app.settings.menuShowMenu = 1;
    // As the program wires them: one of each for the window's life.
    options = std::make_unique<CAllConfigDlg>(app.settings, dialog.get());
    display = std::make_unique<CVisualDlg>(dialog.get());
    dialog->runOptionsDialog = [this](qvl::settings::OptionValues& values) { return options->RunOptions(values); };
    dialog->runDisplayDialog = [this](int page) {
      if (display->Run(app.settings, page)) dialog->ApplyViewSettings();
    };
    dialog->OnInitDialog();
    dialog->show();
    ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow(); })) << "the window manager never activated the window";
  }
  void TearDown() override {
    options.reset();
    display.reset();
    RefreshFixture::TearDown();
  }

  static const qvl::testing::Xdotool& User() { return TheDesktop().User(); }
  static std::string At(const QPoint& p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); }
  // The wheel turned a notch with the pointer at that point of the screen: towards the user
  // (down the page) or away.
  // (No --sync: it waits for a motion that never comes when the pointer is there already; the
  // server takes the move before the button anyway.)
  static void Wheel(const QPoint& at, bool down = true) {
    User().Do("mousemove " + At(at) + " click " + (down ? "5" : "4"));
  }
  static void Click(const QPoint& at) { User().Do("mousemove " + At(at) + " click 1"); }

  // A dialog opened by the main window's menu keys, the step run from inside its modal run once
  // it shows; true once the step has run and the dialog has ended.
  bool Opened(QDialog& d, const std::string& keys, const std::function<void()>& step) {
    bool ran = false;
    const int opening = ++openings_;
    steps_.push_back([this, &ran, &d, step, opening] {
      step();
      ran = true;
      // A step cut short by a failed check leaves the dialog open: it ends it so the test goes on.
      QTimer::singleShot(5000, &d, [this, &d, opening] {
        if (openings_ == opening && d.isVisible()) d.reject();
      });
    });
    if (!hooked_.contains(&d)) {
      hooked_.insert(&d);
      qvl::ui::EventHook::Install(&d, [this, &d](QObject*, QEvent* event) {
        if (event->type() == QEvent::Show && !steps_.empty()) {
          auto next = std::move(steps_.front());
          steps_.pop_front();
          QTimer::singleShot(0, &d, next);
        }
        return false;
      });
    }
    User().Do("key --clearmodifiers --delay 100 " + keys);
    const bool ended = WaitFor([&] { return ran && !d.isVisible(); });
    steps_.clear();  // a dialog that never opened leaves its step untaken
    return ended;
  }

  // The field of the kind on the page in sight nearest the middle of the view, so that it stays
  // in sight when the page moves a notch.
  template <class Field>
  static Field* FieldInSight(QWidget& page, qvl::ui::PageScroller& view,
                             const std::function<bool(const Field&)>& fits = nullptr) {
    const QRect sight(view.viewport()->mapToGlobal(QPoint(0, 0)), view.viewport()->size());
    Field* nearest = nullptr;
    const auto off = [&](const Field& f) { return std::abs(Middle(f).y() - sight.center().y()); };
    for (Field* field : page.findChildren<Field*>()) {
      if (!field->isVisible() || !field->isEnabled() || !sight.contains(Middle(*field))) continue;
      if (fits && !fits(*field)) continue;
      if (!nearest || off(*field) < off(*nearest)) nearest = field;
    }
    return nearest;
  }

  // The wheel over an unfocused field moves the page and leaves the field; clicked into, the
  // field takes the wheel and the page stays. value reads the field; focus clicks into it; the
  // focused field is turned the way it can go (downwards: it changes when turned down).
  template <class Field>
  void WheelOver(Field& field, qvl::ui::PageScroller& view, const std::function<int()>& value,
                 const std::function<void()>& focus, bool downwards) {
    QScrollBar& bar = *view.verticalScrollBar();
    const int before = value();
    const int place = bar.value();
    ASSERT_GT(bar.maximum(), 0) << "the page does not scroll";
    // The dialog shown and laid out: the field lies where it is drawn.
    const auto underPointer = [&field] {
      QWidget* at = QApplication::widgetAt(Middle(field));
      return at && (at == &field || field.isAncestorOf(at));
    };
    ASSERT_TRUE(WaitFor(underPointer)) << "the field is not where it shows";
    // Down the page unless it is read to its end.
    const bool down = place < bar.maximum();
    Wheel(Middle(field), down);
    EXPECT_TRUE(WaitFor([&] { return bar.value() != place; })) << "the wheel did not move the page";
    EXPECT_EQ(bar.value() > place, down);
    EXPECT_EQ(value(), before) << "the field under the pointer took the wheel";
    EXPECT_FALSE(field.hasFocus()) << "the wheel gave the field the focus";

    // The notch may have carried the field out of sight: the user brings it back to click it.
    view.ensureWidgetVisible(&field);
    ASSERT_TRUE(WaitFor(underPointer)) << "the field is not in sight";
    focus();
    ASSERT_TRUE(WaitFor([&] { return field.hasFocus(); })) << "the click did not put the focus in the field";
    const int moved = bar.value();
    Wheel(Middle(field), downwards);
    EXPECT_TRUE(WaitFor([&] { return value() != before; })) << "the focused field did not take the wheel";
    EXPECT_EQ(bar.value(), moved) << "the page moved under the focused field";
  }

  // Another page through the dialog's own row of tabs: it opens at its top.
  static void OtherPageOpensAtItsTop(TabbedDialogFit& fit, QTabWidget& tabs, int other) {
    qvl::ui::PageScroller& view = *fit.Scroller();
    // The user has read the page to its end.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    ASSERT_GT(view.verticalScrollBar()->value(), 0);
    ASSERT_TRUE(fit.Scrolls());
    QTabBar& row = *fit.TabRow();
    Click(row.mapToGlobal(row.tabRect(other).center()));
    EXPECT_TRUE(qvl::testing::ServeEventsUntil([&] { return tabs.currentIndex() == other; })) << "the tab was not chosen";
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
  }

  static void Cancel(QPushButton& cancel) { Click(Middle(cancel)); }

  std::unique_ptr<CAllConfigDlg> options;
  std::unique_ptr<CVisualDlg> display;

private:
  std::deque<std::function<void()>> steps_;
  std::set<QDialog*> hooked_;
  int openings_ = 0;
};

TEST_F(DialogWheel, OverANumberOfAScrolledPageTheWheelMovesThePageUnlessTheNumberHasTheFocus) {
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    app.settings.tabConfigLast = 2;  // 通信 (the last opening left another)
    EXPECT_TRUE(Opened(*options, "alt+o c", [&] {
      QTabWidget& tabs = *options->Tabs();
      ASSERT_EQ(tabs.currentIndex(), 2);
      qvl::ui::PageScroller& view = *options->Fit().Scroller();
      ASSERT_TRUE(options->Fit().Scrolls()) << "the dialog fits the screen: its pages do not scroll";
      EXPECT_EQ(view.verticalScrollBar()->value(), 0) << "a new showing starts at the page's top";
      // One the wheel would turn down (a number at its least lets the wheel by anyway).
      QSpinBox* number =
          FieldInSight<QSpinBox>(*tabs.widget(2), view, [](const QSpinBox& n) { return n.value() > n.minimum(); });
      ASSERT_NE(number, nullptr) << "no number in sight";
      // A number turned up grows: down, it shrinks.
      WheelOver(*number, view, [number] { return number->value(); }, [number] { Click(Middle(*number)); },
                number->value() == number->maximum());
      // With the focus in the number, a choice under the pointer still leaves the wheel to the page.
      if (QComboBox* choice = FieldInSight<QComboBox>(*tabs.widget(2), view)) {
        const int chosen = choice->currentIndex();
        QScrollBar& down = *view.verticalScrollBar();
        const int place = down.value();
        Wheel(Middle(*choice), place < down.maximum());
        EXPECT_TRUE(WaitFor([&] { return view.verticalScrollBar()->value() != place; }));
        EXPECT_EQ(choice->currentIndex(), chosen);
      }
      OtherPageOpensAtItsTop(options->Fit(), tabs, 0);
      Cancel(*options->findChild<QPushButton*>("2"));
    })) << "全般の設定 did not open, or did not end";
  }
}

TEST_F(DialogWheel, OverAChoiceOfAScrolledPageTheWheelMovesThePageUnlessTheChoiceHasTheFocus) {
  if (app.settings.sortMenu.GetCount() == 0) qvl::settings::RecorderSettings::AddDefaultSortMenu(app.settings.sortMenu);
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    app.settings.dialogMain = 5;  // ソート
    EXPECT_TRUE(Opened(*display, "alt+v v", [&] {
      QTabWidget& tabs = *display->Tabs();
      ASSERT_EQ(tabs.currentIndex(), 5);
      qvl::ui::PageScroller& view = *display->Fit().Scroller();
      ASSERT_TRUE(display->Fit().Scrolls()) << "the dialog fits the screen: its pages do not scroll";
      EXPECT_EQ(view.verticalScrollBar()->value(), 0) << "a new showing starts at the page's top";
      // Its choices are a chosen order's: the user picks the first.
      CCustomListCtrl& orders = *display->SortPage()->List();
      Click(orders.viewport()->mapToGlobal(orders.visualRect(orders.model()->index(0, 1)).center()));
      ASSERT_TRUE(WaitFor([&] { return orders.selectionModel()->isRowSelected(0, {}); })) << "the order was not chosen";
      // They lie at the foot of the page: the user reads down to them.
      if (!FieldInSight<QComboBox>(*tabs.widget(5), view)) {
        QComboBox* first = tabs.widget(5)->findChild<QComboBox*>();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->isEnabled());
        view.ensureWidgetVisible(first);
      }
      QComboBox* choice = FieldInSight<QComboBox>(*tabs.widget(5), view);
      ASSERT_NE(choice, nullptr) << "no choice in sight";
      // Clicked, its list opens; Escape closes the list and leaves the focus in the choice.
      WheelOver(*choice, view, [choice] { return choice->currentIndex(); }, [choice] {
        Click(Middle(*choice));
        User().Do("key --clearmodifiers Escape");
      }, choice->currentIndex() + 1 < choice->count());
      OtherPageOpensAtItsTop(display->Fit(), tabs, 0);
      Cancel(*display->CancelButton());
    })) << "表示の設定 did not open, or did not end";
  }
}

}  // namespace

namespace {

// The wheel turned to read a page over a choice the user never clicked, then OK: the page moved,
// the choice stayed, and OK keeps what it held (the sort key is still なし).
TEST_F(DialogWheel, OkAfterTheWheelOverAChoiceSavesTheChoiceAsItWas) {
  if (app.settings.sortMenu.GetCount() == 0) qvl::settings::RecorderSettings::AddDefaultSortMenu(app.settings.sortMenu);
  MenuSortItem before;
  ASSERT_TRUE(app.settings.sortMenu.GetAt(0, before));
  app.settings.dialogMain = 5;  // ソート
  bool moved = false;
  EXPECT_TRUE(Opened(*display, "alt+v v", [&] {
    QTabWidget& tabs = *display->Tabs();
    qvl::ui::PageScroller& view = *display->Fit().Scroller();
    ASSERT_TRUE(display->Fit().Scrolls()) << "the dialog fits the screen: its pages do not scroll";
    CCustomListCtrl& orders = *display->SortPage()->List();
    Click(orders.viewport()->mapToGlobal(orders.visualRect(orders.model()->index(0, 1)).center()));
    ASSERT_TRUE(WaitFor([&] { return orders.selectionModel()->isRowSelected(0, {}); })) << "the order was not chosen";
    QComboBox* first = tabs.widget(5)->findChild<QComboBox*>();
    ASSERT_NE(first, nullptr);
    view.ensureWidgetVisible(first);
    QComboBox* choice = FieldInSight<QComboBox>(*tabs.widget(5), view);
    ASSERT_NE(choice, nullptr) << "no choice in sight";
    ASSERT_TRUE(WaitFor([&] { return QApplication::widgetAt(Middle(*choice)) != nullptr; }));
    const int chosen = choice->currentIndex();
    QScrollBar& bar = *view.verticalScrollBar();
    const int place = bar.value();
    const bool down = place < bar.maximum();
    for (int notch = 0; notch < 3; ++notch) Wheel(Middle(*choice), down);
    moved = WaitFor([&] { return bar.value() != place; });
    EXPECT_TRUE(moved) << "the wheel did not move the page";
    EXPECT_EQ(choice->currentIndex(), chosen) << "the choice under the pointer took the wheel";
    Click(Middle(*display->OkButton()));
  })) << "表示の設定 did not open, or did not end";
  EXPECT_TRUE(moved);
  MenuSortItem after;
  ASSERT_TRUE(app.settings.sortMenu.GetAt(0, after));
  EXPECT_EQ(after.targets, before.targets);
  EXPECT_EQ(after.descending, before.descending);
}

}  // namespace
