#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "recorder/channels/FileNameTemplate.h"
#include "recorder/dialogs/CodeInsertMenu.h"
#include "recorder/dialogs/EditorDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "ファイル名": the recording file-name template with its two character conversions and a
// preview of the name it gives now.
class CFileNameDlg : public EditorDialog {
public:
  explicit CFileNameDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void UpdatePreview();
  void OnApplyPreset();
  void InsertCodeAtCaret(const std::wstring& code);
  bool OnCommand(int id) { return dispatcher_.Dispatch(id); }

  // The name a template gives at that time without a channel (its codes show their labels),
  // made a legal file name; the download page shows it on its sample button.
  static std::wstring PreviewName(const std::wstring& templ, bool fullWidth, bool underbar,
                                  const FileNameTime& time);

  struct Preset {
    const wchar_t* name;
    const wchar_t* templ;
  };
  static const std::vector<Preset>& Presets();
  static const std::vector<CodeMenuPopup>& CodeMenu();

  QLineEdit* TemplateEdit() const { return template_; }
  QLineEdit* PreviewEdit() const { return preview_; }
  QComboBox* PresetBox() const { return presets_; }
  QCheckBox* UnderbarBox() const { return underbarBox_; }
  QCheckBox* FullWidthBox() const { return fullWidthBox_; }
  QPushButton* ApplyButton() const { return apply_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  std::wstring templ;  // download.format filename
  int underbar = 0;    // download.format underbar
  int fullwidth = 0;   // download.format fullwidth
  // The time the date codes show; tests fix it.
  std::function<FileNameTime()> clock = [] { return FileNameTime::Now(); };

protected:
  void OnDestroy() override;

private:
  qvl::ui::CommandDispatcher dispatcher_;
  QLineEdit* preview_ = nullptr;
  QLineEdit* template_ = nullptr;
  QComboBox* presets_ = nullptr;
  QPushButton* apply_ = nullptr;
  QCheckBox* underbarBox_ = nullptr;
  QCheckBox* fullWidthBox_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
