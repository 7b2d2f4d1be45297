#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/controls/ShortcutEdit.h"
#include "common/options/OptionPage.h"
#include "player/settings/Gesture.h"
#include "player/settings/ShortcutManager.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// "ショートカット": one row per command binding; a key pressed in the key box or a gesture drawn
// with the right button in the gesture box goes to the selected row and is taken away from any
// other row that had it. Every edit goes straight into the working copy.
class COperationShortcutDlg : public COptionPage {
public:
  // The texts the list shows: the command, key and modifier names of the shortcut manager.
  struct Names {
    std::function<std::wstring(std::uint32_t id)> command;
    std::function<std::wstring(std::uint32_t key)> key;
    std::function<std::wstring(std::uint32_t mod)> modifier;
  };

  COperationShortcutDlg();
  // The boxes' hooks call into this page while they go (their focus leaves): the window goes
  // while the page is still whole, not in the base's destructor.
  ~COperationShortcutDlg() override { Destroy(); }

  utl::ShortcutManager shortcuts;  // the working copy the caller fills and takes back
  Names names;

  void ShowBinding(int index);
  void EnableBindingControls(bool enable);
  void SetModifiers(int row);
  void SetKeyText(std::uint32_t key, std::uint32_t mod);
  // A key pressed while the key box has the focus (virtual-key code, Shift 1 | Ctrl 2 | Alt 4).
  void OnKeyBoxKey(std::uint32_t key, std::uint32_t mod);
  void OnKeyClear();
  void OnGestureClear();
  void OnAllClear();
  void OnAllDefault();
  // The right button in the gesture box, in the page's coordinates.
  void OnGestureDown(QPoint point);
  void OnGestureMove(QPoint point);
  void OnGestureUp();

  int SelectedRow() const;
  void SelectRow(int row);
  std::wstring ListKeyText(const utl::ShortcutManager::Shortcut& binding) const;
  std::wstring BoxKeyText(std::uint32_t key, std::uint32_t mod) const;
  static std::wstring GestureText(const std::vector<int>& gesture);

  QTreeWidget* List() const { return list_; }
  CShortcutEdit* KeyBox() const { return keyBox_; }
  CShortcutEdit* GestureBox() const { return gestureBox_; }
  QCheckBox* ModifierCheck(int bit) const;  // 0 Shift, 1 Ctrl, 2 Alt
  QSpinBox* DistanceSpin() const { return distance_; }
  bool Capturing() const { return capturing_; }

protected:
  void OnInitDialog() override;
  void OnDestroy() override;

private:
  void RefreshRow(int row);
  void RefreshAll();
  void SetBoxColor(QLineEdit* box, std::uint32_t color);

  utl::Gesture gesture_;
  bool capturing_ = false;
  QTreeWidget* list_ = nullptr;
  CShortcutEdit* keyBox_ = nullptr;
  QCheckBox* modifiers_[3] = {};
  QPushButton* keyClear_ = nullptr;
  CShortcutEdit* gestureBox_ = nullptr;
  QPushButton* gestureClear_ = nullptr;
  QSpinBox* distance_ = nullptr;
};
