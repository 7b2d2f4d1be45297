#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/DialogUnits.h"
#include "recorder/dialogs/FormatEditing.h"

class CColorButton;
class CCustomListCtrl;
class CFormatEditorDlg;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qvl::settings {
class RecorderSettings;
}

// One page of the display dialog: it holds copies of the settings it edits as members, fills its
// controls from them in OnInitDialog and takes the rest back in OnDestroy as the dialog ends,
// whichever way. Controls are laid out in dialog units and named by their resource ids, so
// Control(id) finds them as GetDlgItem would.
class VisualPage : public QWidget {
 public:
  explicit VisualPage(QWidget* parent = nullptr);
  ~VisualPage() override;

  virtual void OnInitDialog() = 0;
  virtual void OnDestroy() {}

  template <class T>
  T* Control(int id) const {
    return findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
  }

  // The saved display settings the page's lists take their look from; none: their own look.
  const qvl::settings::RecorderSettings* settings = nullptr;
  // The format editor on a template with its line-break mode; the edited text after OK. Not
  // set, the page runs its own CFormatEditorDlg.
  FormatEditHook editFormat;

 protected:
  const qvl::ui::DialogUnits& Units() const { return units_; }
  // Pixels of 20 horizontal dialog units, the unit of the pages' list columns.
  int ColumnUnit() const { return units_.X(20); }

  QLabel* AddStatic(const wchar_t* text, int x, int y, int width, int height = 8);
  QGroupBox* AddGroup(const wchar_t* text, int x, int y, int width, int height);
  QLineEdit* AddEdit(int id, int x, int y, int width, int height = 12);
  QLineEdit* AddReadOnly(int id, int x, int y, int width, int height = 12);
  QCheckBox* AddCheck(int id, const wchar_t* text, int x, int y, int width, int height = 10);
  QPushButton* AddButton(int id, const wchar_t* text, int x, int y, int width, int height = 14);
  QComboBox* AddCombo(int id, int x, int y, int width, int height = 12);
  // A number edit with its up-down buddy, named by the edit's id: digits only, right-aligned,
  // no thousands separators, always within the range.
  QSpinBox* AddNumber(int id, int minimum, int maximum, int x, int y, int width, int height = 12);
  CColorButton* AddColorButton(int id, int x, int y, int width = 40, int height = 14);
  // A report list with single selection and tool tips.
  CCustomListCtrl* AddList(int id, int x, int y, int width, int height);

  // The list's look from the saved display settings, when the page has them.
  void ApplyListLook(CCustomListCtrl& list) const;
  std::optional<std::wstring> EditFormat(const std::wstring& text, int lineBreakMode);

  static void SetText(QLineEdit& edit, const std::wstring& text);
  static std::wstring Text(const QLineEdit& edit);

 private:
  QRect Rect(int x, int y, int width, int height) const { return units_.Rect(x, y, width, height); }

  qvl::ui::DialogUnits units_;
  // Shared by the page's "..." buttons; keeps its size between showings.
  std::unique_ptr<CFormatEditorDlg> formatEditor_;
};
