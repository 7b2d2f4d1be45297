#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "recorder/filters/ReserveList.h"

class CEditorDlg;
class QBoxLayout;
class QCheckBox;
class QLabel;

// One page of the filter editor. The page keeps copies of its filter fields: the owner loads
// them, the page's initialisation moves them into its controls and its destroy handler moves the
// controls back, and the owner reads them after OK. Controls are found by their dialog ids.
class CConfigReservePage : public QWidget {
public:
  explicit CConfigReservePage(QWidget* parent = nullptr);
  ~CConfigReservePage() override;

  virtual void Load(const CReserveList::CItem& filter) = 0;
  virtual void Store(CReserveList::CItem& filter) const = 0;
  // Fields into the controls, run when the editor opens.
  virtual void OnInitPage() = 0;
  // Controls back into the fields, run when the editor closes (OK and Cancel alike).
  virtual void OnDestroyPage() = 0;
  // Off disables the page's controls; on enables them, keeping dependent controls off while
  // the check box that governs them is off.
  virtual void EnableControls(bool on) = 0;

  // The pattern editor of the "..." buttons ("検索文字列エディタ"), kept for the page's life.
  CEditorDlg& PatternEditor();
  // Tests answer here instead of running the pattern editor: the text edited in place, true
  // for OK.
  std::function<bool(std::wstring& pattern)> editPattern;

  // Captions of the fifteen search fields in search order.
  static const std::array<const wchar_t*, 15>& FieldCaptions();

  QWidget* Control(int id) const;
  template <class T>
  T* ControlAs(int id) const {
    return qobject_cast<T*>(Control(id));
  }

protected:
  // Registers a control under its id (its object name is the id too).
  template <class T>
  T* Register(int id, T* control) {
    RegisterControl(id, control);
    return control;
  }
  QCheckBox* MakeCheck(int id, const wchar_t* text);
  QLabel* MakeLabel(const wchar_t* text);
  bool Checked(int id) const;
  void SetChecked(int id, bool checked);
  void Enable(int id, bool enabled);
  // Checking one box of the pair unchecks the other; unchecking leaves it alone.
  void MakeExclusivePair(int first, int second);
  // "..." beside a pattern edit box: the pattern editor on its text, which OK replaces.
  void OnEditPattern(int editId);
  // An edit box with its "..." pattern button, and the fifteen field check boxes.
  void AddPatternRow(QBoxLayout* layout, int editId, int buttonId);
  void AddFieldGrid(QBoxLayout* layout, const std::array<int, 15>& ids);
  // The lower and upper bound rows: "下限" 1131 and "上限" 1133, each with its value box; the
  // boxes are enabled only while their switches are on.
  static constexpr int kIdEnableMin = 1131;
  static constexpr int kIdEnableMax = 1133;
  void AddBoundRows(QBoxLayout* layout, const wchar_t* text, int minId, QWidget* minBox, int maxId, QWidget* maxBox);
  void EnableBounds(bool on, int minId, int maxId);
  std::wstring EditText(int id) const;
  void SetEditText(int id, const std::wstring& text);

private:
  void RegisterControl(int id, QWidget* control);
  std::map<int, QWidget*> controls_;
  std::unique_ptr<CEditorDlg> patternEditor_;
};
