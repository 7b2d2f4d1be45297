#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// The labels, check boxes, buttons, pickers and choices under root that its user cannot read
// whole, each as "what: why": a control narrower than its size hint (a button than its
// caption) or lower than its text, or one reaching out of a widget or a group box that holds
// it. Controls hidden, and edits, which scroll, are not looked at.
inline std::vector<std::string> CutControls(const QWidget& root) {
  std::vector<std::string> cut;
  const auto name = [](const QWidget& w) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(&w)) text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(&w)) text = button->text();
    else if (auto* group = qobject_cast<const QGroupBox*>(&w)) text = group->title();
    else if (auto* combo = qobject_cast<const QComboBox*>(&w)) text = combo->currentText();
    else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(&w)) text = spin->text();
    return std::string(w.metaObject()->className()) + " \"" + text.left(30).toStdString() + "\"";
  };
  const auto size = [](const QSize& s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); };
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root)) continue;
    const bool label = qobject_cast<QLabel*>(w) != nullptr;
    const bool pushButton = qobject_cast<QPushButton*>(w) != nullptr || qobject_cast<QToolButton*>(w) != nullptr;
    const bool check = qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr;
    auto* combo = qobject_cast<QComboBox*>(w);
    const bool choice = combo && !combo->isEditable();
    auto* spin = qobject_cast<QAbstractSpinBox*>(w);
    auto* group = qobject_cast<QGroupBox*>(w);
    if (!label && !pushButton && !check && !choice && !spin && !group) continue;
    // Controls of Qt's own inside another control (a spin box's edit, a combo box's view) are
    // that control's business.
    bool inner = false;
    for (QWidget* up = w->parentWidget(); up && up != &root; up = up->parentWidget())
      inner = inner || qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up);
    if (inner) continue;

    // As wide as its size hint asks and as tall as its text: the styles here pad a control's
    // height beyond what the dialog templates give it, and the padding is not its text.
    const QFontMetrics metrics(w->font());
    QSize need = w->sizeHint();
    if (pushButton) {
      // Fusion gives every captioned button 80 pixels; a narrower one holds its caption all the same.
      auto* button = static_cast<QAbstractButton*>(w);
      QStyleOptionButton option;
      option.initFrom(button);
      const int margins = w->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, w) +
                          2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, w);
      need = metrics.size(Qt::TextShowMnemonic, button->text()) + QSize(margins, 0);
    } else if (check) {
      // One without a caption (a property grid's switch) shows its box alone.
      const QString text = static_cast<QAbstractButton*>(w)->text();
      if (!text.isEmpty()) need.setHeight(metrics.size(Qt::TextShowMnemonic, text).height());
    } else if (label && static_cast<QLabel*>(w)->wordWrap()) {
      need = QSize(0, w->heightForWidth(w->width()));
    } else if (spin || choice) {
      if (qobject_cast<QSpinBox*>(w)) {
        // A number picker need only show its number, not the widest its range allows.
        const QLineEdit* edit = w->findChild<QLineEdit*>();
        const int text = metrics.horizontalAdvance(spin->text()) + 4;
        need.setWidth(edit ? w->width() - edit->width() + text : text);
      }
      need.setHeight(metrics.height() + 2);
    } else if (group) {
      need = QSize(metrics.horizontalAdvance(group->title()), 0);
    }
    if (need.width() > w->width() || need.height() > w->height())
      cut.push_back(name(*w) + ": " + size(w->size()) + " holds less than " + size(need));

    // Whatever holds it: every widget up to the root, and a group box it is drawn in. What a
    // scrolling view (a property grid's rows) holds scrolls into it, so the walk stops there.
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
      if (auto* area = qobject_cast<QAbstractScrollArea*>(up->parentWidget()); area && area->viewport() == up) break;
      const QRect inside(w->mapTo(up, QPoint(0, 0)), w->size());
      if (!up->rect().contains(inside)) {
        cut.push_back(name(*w) + ": reaches out of " + name(*up));
        break;
      }
      if (up == &root) break;
    }
    if (!group && w->parentWidget()) {
      for (QGroupBox* box : w->parentWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (!box->isVisibleTo(&root) || !box->geometry().contains(w->geometry().topLeft())) continue;
        if (!box->geometry().contains(w->geometry()))
          cut.push_back(name(*w) + ": reaches out of " + name(*box));
      }
    }
  }
  return cut;
}

// The pages of a tab control shown in turn: what CutControls finds on each, after its caption.
inline std::vector<std::string> CutControlsOfTabs(QTabWidget& tabs) {
  std::vector<std::string> cut;
  for (int tab = 0; tab < tabs.count(); ++tab) {
    tabs.setCurrentIndex(tab);
    QCoreApplication::processEvents();
    for (const std::string& one : CutControls(*tabs.widget(tab))) cut.push_back(tabs.tabText(tab).toStdString() + ": " + one);
  }
  return cut;
}

// Runs the check with the application's font at the desktop's size and at half as large again,
// then puts the font back: windows made inside take the font of their turn.
inline void AtTheDesktopsFontAndALargerOne(const std::function<void(int percent)>& check) {
  const QFont normal = QApplication::font();
  for (const int percent : {100, 150}) {
    QFont font = normal;
    font.setPointSizeF(normal.pointSizeF() * percent / 100);
    QApplication::setFont(font);
    check(percent);
  }
  QApplication::setFont(normal);
}

// How wide an item's text, icon and check box are drawn whole by the view's style.
inline int ItemWidthNeeded(const QAbstractItemView& view, const QModelIndex& index) {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.font = view.font();
  option.features |= QStyleOptionViewItem::HasDisplay;
  option.text = index.data(Qt::DisplayRole).toString();
  option.index = index;
  if (!index.data(Qt::DecorationRole).isNull()) option.features |= QStyleOptionViewItem::HasDecoration;
  if (!index.data(Qt::CheckStateRole).isNull()) option.features |= QStyleOptionViewItem::HasCheckIndicator;
  return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
}

// The captions under root that are drawn cut with "…" (or would be): a name in the first column
// of a tree (a tree of pages, a property grid's names) narrower than its text, the header of a
// column narrower than its caption. What a list or table holds (a rule, a path) may be longer
// than its column; hidden views are not looked at; a row scrolled out of sight counts as shown.
inline std::vector<std::string> ElidedCaptions(const QWidget& root) {
  std::vector<std::string> cut;
  const auto add = [&cut](const QString& text, int has, int needs) {
    cut.push_back("\"" + text.left(30).toStdString() + "\": " + std::to_string(has) + " < " + std::to_string(needs));
  };
  for (QTreeView* view : root.findChildren<QTreeView*>()) {
    if (!view->isVisibleTo(&root) || !view->model()) continue;
    // A combo box's list opens as wide as it needs.
    bool inner = false;
    for (QWidget* up = view->parentWidget(); up && up != &root; up = up->parentWidget())
      inner = inner || qobject_cast<QComboBox*>(up);
    if (inner) continue;
    QAbstractItemModel& model = *view->model();
    // Every row, the children of a tree's rows too.
    std::vector<QModelIndex> parents{QModelIndex()};
    for (std::size_t p = 0; p < parents.size(); ++p) {
      for (int row = 0; row < model.rowCount(parents[p]); ++row) {
        const QModelIndex index = model.index(row, 0, parents[p]);
        if (model.hasChildren(index)) parents.push_back(index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect rect = view->visualRect(index);
        if (text.isEmpty() || rect.isEmpty()) continue;  // a row of a closed branch
        const int need = ItemWidthNeeded(*view, index);
        if (need > rect.width()) add(text, rect.width(), need);
      }
    }
  }
  for (QHeaderView* header : root.findChildren<QHeaderView*>()) {
    if (!header->isVisibleTo(&root) || !header->model() || header->orientation() != Qt::Horizontal) continue;
    for (int section = 0; section < header->count(); ++section) {
      if (header->isSectionHidden(section)) continue;
      const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
      if (!text.isEmpty() && header->sectionSizeHint(section) > header->sectionSize(section))
        add(text, header->sectionSize(section), header->sectionSizeHint(section));
    }
  }
  return cut;
}

// The cells of the tables under root drawn cut with "…": a text wider than its column.
inline std::vector<std::string> CutCells(const QWidget& root) {
  std::vector<std::string> cut;
  for (QTableView* view : root.findChildren<QTableView*>()) {
    if (!view->isVisibleTo(&root) || !view->model()) continue;
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < model.rowCount(); ++row)
      for (int column = 0; column < model.columnCount(); ++column) {
        const QModelIndex index = model.index(row, column);
        const QString text = index.data(Qt::DisplayRole).toString();
        const int need = ItemWidthNeeded(*view, index);
        if (!text.isEmpty() && need > view->columnWidth(column))
          cut.push_back("\"" + text.left(30).toStdString() + "\": " + std::to_string(view->columnWidth(column)) + " < " +
                        std::to_string(need));
      }
  }
  return cut;
}
