#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "recorder/channels/LineFormat.h"
#include "recorder/dialogs/EditorDialog.h"
#include "recorder/dialogs/FormatEditing.h"

class CColorButton;
class CFormatEditorDlg;
class QCheckBox;
class QLineEdit;

// "列の書式": one line of a channel-list column, its left, centre and right parts each with a
// template, a sample rendering and its look.
class CLineFormatDlg : public EditorDialog {
 public:
  // Per part: left, centre, right.
  static constexpr std::array<int, 3> kTextIds{1318, 1319, 1331};
  static constexpr std::array<int, 3> kSampleIds{1328, 1141, 1142};
  static constexpr std::array<int, 3> kSmallIds{1313, 1320, 1332};
  static constexpr std::array<int, 3> kBoldIds{1314, 1321, 1333};
  static constexpr std::array<int, 3> kLinkIds{1315, 1322, 1334};
  static constexpr std::array<int, 3> kColorFlagIds{1316, 1323, 1335};
  static constexpr std::array<int, 3> kColorIds{1317, 1324, 1336};
  static constexpr std::array<int, 3> kEditIds{1325, 1326, 1327};

  explicit CLineFormatDlg(QWidget* parent = nullptr);
  ~CLineFormatDlg() override;

  void OnInitDialog() override;
  void OnColor(int part);
  void OnEditText(int part);

  QLineEdit* TextEdit(int part) const { return parts_[static_cast<size_t>(part)].text; }
  QLineEdit* SampleEdit(int part) const { return parts_[static_cast<size_t>(part)].sample; }
  QCheckBox* SmallCheck(int part) const { return parts_[static_cast<size_t>(part)].small; }
  QCheckBox* BoldCheck(int part) const { return parts_[static_cast<size_t>(part)].bold; }
  QCheckBox* LinkCheck(int part) const { return parts_[static_cast<size_t>(part)].link; }
  QCheckBox* ColorCheck(int part) const { return parts_[static_cast<size_t>(part)].colorFlag; }
  CColorButton* ColorButton(int part) const { return parts_[static_cast<size_t>(part)].color; }
  QPushButton* OkButton() const { return ok_; }

  // Carries the line in and, after OK, out; read back from the controls whichever way it ends.
  LineFormat line;
  // The format editor on a part's text; not set, the dialog runs its own CFormatEditorDlg.
  FormatEditHook editFormat;

 protected:
  void OnDestroy() override;

 private:
  struct PartControls {
    QLineEdit* sample = nullptr;
    QLineEdit* text = nullptr;
    QCheckBox* small = nullptr;
    QCheckBox* bold = nullptr;
    QCheckBox* link = nullptr;
    QCheckBox* colorFlag = nullptr;
    CColorButton* color = nullptr;
    qvl::COLORREF colour = 0;
  };
  LinePart& Part(int part);
  void RenderSample(int part);

  std::array<PartControls, 3> parts_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::unique_ptr<CFormatEditorDlg> formatEditor_;
};
