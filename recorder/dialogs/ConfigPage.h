#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "platform/ui/DialogUnits.h"
#include "recorder/dialogs/ConfigHooks.h"

class CEditorDlg;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// One page of the option dialog: it holds copies of the settings it edits, fills its controls
// from them in OnInitDialog and reads them back in OnDestroy. Controls are laid out in dialog
// units and named by their resource ids, so Control(id) finds them as GetDlgItem would.
class ConfigPage : public QWidget {
public:
  explicit ConfigPage(QWidget* parent = nullptr);
  ~ConfigPage() override;

  virtual void OnInitDialog() = 0;
  // The page's controls are read back here when the dialog ends, whichever way.
  virtual void OnDestroy() {}

  template <class T>
  T* Control(int id) const {
    return findChild<T*>(QString::number(id));
  }

  ConfigHooks hooks = ConfigHooks::Standard();

protected:
  const qvl::ui::DialogUnits& Units() const { return units_; }
  QLabel* AddStatic(const wchar_t* text, int x, int y, int width, int height);
  QGroupBox* AddGroup(const wchar_t* text, int x, int y, int width, int height);
  QLineEdit* AddEdit(int id, int x, int y, int width, int height = 12);
  QCheckBox* AddCheck(int id, const wchar_t* text, int x, int y, int width, int height = 10);
  QRadioButton* AddRadio(int id, const wchar_t* text, int x, int y, int width, int height = 10);
  QPushButton* AddButton(int id, const wchar_t* text, int x, int y, int width, int height = 14);
  QComboBox* AddCombo(int id, bool editable, int x, int y, int width, int height = 12);
  // A number edit with its spin buddy: the edit's id names it.
  QSpinBox* AddNumber(int id, int x, int y, int width, int height = 12);

  // The number convention: range from minimum to the largest int, then the position.
  static void SetNumber(QSpinBox& spin, int minimum, int value);
  static void SetText(QLineEdit& edit, const std::wstring& text);
  static std::wstring Text(const QLineEdit& edit);
  static void SetCheck(QCheckBox& check, int value);
  static int IsChecked(const QCheckBox& check);

  // A "/" after the last part of a path or URL that has one; "http://", "dir/" and a text
  // without any "/" stay as they are.
  static void AppendSlashAfterLastPart(std::wstring& text);

  // Browse button: the chosen file's full path into the edit.
  void BrowseFile(QLineEdit& edit, const std::wstring& filter);
  // Pattern button: the pattern editor on the edit's text; OK replaces it.
  void EditPattern(QLineEdit& edit);

private:
  QRect Rect(int x, int y, int width, int height) const { return units_.Rect(x, y, width, height); }

  qvl::ui::DialogUnits units_;
  // Shared by the page's pattern buttons; keeps its size between showings.
  std::unique_ptr<CEditorDlg> patternEditor_;
};
