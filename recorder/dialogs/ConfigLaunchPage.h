#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <memory>
#include <string>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"
#include "recorder/dialogs/CodeInsertMenu.h"
#include "recorder/dialogs/ConfigListPage.h"

// What the player and the tool pages share: a list of programs, each started with an argument
// template (the "$"-code menu inserts into it) or opened as a URL with the web browser.
// Controls: path 1028, "参照" 1137, arguments 1257, "..." 1262, browser 1394, connect 1263.
template <class List>
class ConfigLaunchPage : public ConfigListPage {
public:
  using ConfigListPage::ConfigListPage;

  int EntryCount() const override { return list.GetCount(); }
  bool EntryEnabled(int i) const override { return list.GetEnabled(i) != 0; }
  void SetEntryEnabled(int i, bool on) override { list.SetEnabled(i, on ? 1 : 0); }

  // The "$"-code menu at the cursor; a chosen row goes into the argument edit.
  void OnCodeMenu() {
    std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(CodeMenuItems(PlayerCodeMenu()), &codeCommands, nullptr));
    if (hooks.trackMenu) hooks.trackMenu(*menu);
  }
  // The menu's commands (the rows of menu 172).
  qvl::ui::CommandDispatcher codeCommands;

  List list;

protected:
  // The path column: the path, or what the browser flag does instead.
  std::wstring PathCell(int i) const {
    if (list.GetBrowser(i)) return L"Webブラウザで開く";
    std::wstring path;
    list.GetPath(i, path);
    return path;
  }

  void ConnectLaunchControls(const wchar_t* browseFilter) {
    QLineEdit* path = Control<QLineEdit>(1028);
    QLineEdit* arguments = Control<QLineEdit>(1257);
    // The edit keeps its selection while "..." is pressed: the button never takes the focus.
    Control<QPushButton>(1262)->setFocusPolicy(Qt::NoFocus);
    MapCodeCommands(codeCommands, PlayerCodeMenu(),
                    [arguments](const std::wstring& code) { ::InsertCodeAtCaret(*arguments, code); });
    connect(path, &QLineEdit::textChanged, this,
                  [this, path] { Store([&](int i) { list.SetPath(i, Text(*path)); }); });
    connect(arguments, &QLineEdit::textChanged, this,
                  [this, arguments] { Store([&](int i) { list.SetArguments(i, Text(*arguments)); }); });
    connect(Control<QCheckBox>(1394), &QCheckBox::clicked, this, [this](bool on) {
      Store([&](int i) { list.SetBrowser(i, on ? 1 : 0); });
      EnablePath();
    });
    connect(Control<QCheckBox>(1263), &QCheckBox::clicked, this,
                  [this](bool on) { Store([&](int i) { list.SetConnect(i, on ? 1 : 0); }); });
    connect(Control<QPushButton>(1137), &QPushButton::clicked, this,
                  [this, path, filter = std::wstring(browseFilter)] { BrowseFile(*path, filter); });
    connect(Control<QPushButton>(1262), &QPushButton::clicked, this, [this] { OnCodeMenu(); });
  }

  void ShowLaunchEntry(int i) {
    std::wstring path, arguments;
    list.GetPath(i, path);
    list.GetArguments(i, arguments);
    SetText(*Control<QLineEdit>(1028), path);
    SetText(*Control<QLineEdit>(1257), arguments);
    SetCheck(*Control<QCheckBox>(1394), list.GetBrowser(i));
    SetCheck(*Control<QCheckBox>(1263), list.GetConnect(i));
    for (int id : {1257, 1262, 1394, 1263}) Control<QWidget>(id)->setEnabled(true);
    EnablePath();
  }

  void EnablePath() {
    const bool program = !Control<QCheckBox>(1394)->isChecked();
    Control<QWidget>(1028)->setEnabled(program);
    Control<QWidget>(1137)->setEnabled(program);
  }

  bool DuplicateEntry(int i) override { return list.Duplicate(i); }
  void RemoveEntry(int i) override { list.Remove(i); }
  bool MoveEntry(int i, bool up) override { return up ? list.MoveUp(i) : list.MoveDown(i); }
};
