/*
 * Gives the option page tests one shared QApplication and two ways to read a page's property grid:
 * FindRow fetches a single row to act on, RowList flattens the layout into one string to compare.
 * Both walk two levels, groups and then their rows.
 */
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstdlib>
#include <string>

#include "platform/ui/PlainText.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/PropertyItem.h"
#include "common/options/BasePropDlg.h"

// Built on the first call and kept for the process. QApplication holds on to argc and argv, hence
// the statics. An already set QT_QPA_PLATFORM wins, because setenv is told not to overwrite.
inline QApplication& OptionsTestApp() {
  static int argc = 1;
  static char name[] = "qvl-options-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The row `label` of the group `group` of a page's grid; null when there is none.
inline qvl::ui::PropertyItem* FindRow(const CBasePropDlg& page, const std::wstring& group, const std::wstring& label) {
  qvl::ui::PropertyGrid* grid = page.Grid();
  if (!grid) return nullptr;
  for (int g = 0; g < grid->TopLevelCount(); ++g) {
    qvl::ui::PropertyItem* groupItem = grid->TopLevelItem(g);
    if (groupItem->Name() != group) continue;
    for (int i = 0; i < groupItem->childCount(); ++i) {
      auto* item = static_cast<qvl::ui::PropertyItem*>(groupItem->child(i));
      if (item->Name() == label) return item;
    }
  }
  return nullptr;
}

// Every row's group and label joined, in grid order, for layout checks.
inline std::wstring RowList(const CBasePropDlg& page) {
  // A group A with rows x and y gives "[A]x;y;".
  std::wstring out;
  qvl::ui::PropertyGrid* grid = page.Grid();
  for (int g = 0; g < grid->TopLevelCount(); ++g) {
    qvl::ui::PropertyItem* groupItem = grid->TopLevelItem(g);
    out += L"[" + groupItem->Name() + L"]";
    for (int i = 0; i < groupItem->childCount(); ++i) {
      out += static_cast<qvl::ui::PropertyItem*>(groupItem->child(i))->Name() + L";";
    }
  }
  return out;
}
