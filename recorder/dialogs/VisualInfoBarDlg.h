#pragma once

#include <string>

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/VisualPage.h"
#include "recorder/settings/RecorderSettings.h"

class QPlainTextEdit;

// "チャンネル情報": the information bar's template, lines, colours and font, and the status bar's
// template, pane widths and font, each template with a live sample.
class CVisualInfoBarDlg : public VisualPage {
 public:
  static constexpr int kInfoPreview = 1238;
  static constexpr int kInfoFormat = 1237;
  static constexpr int kInfoEdit = 1344;
  static constexpr int kInfoDefault = 1351;
  static constexpr int kOwnText = 1180;
  static constexpr int kTextColor = 1177;
  static constexpr int kOwnBack = 1181;
  static constexpr int kBackColor = 1178;
  static constexpr int kLines = 1342;
  static constexpr int kInfoFont = 1184;
  static constexpr int kInfoFace = 1371;
  static constexpr int kInfoFontDefault = 1185;
  static constexpr int kStatusPreview = 1359;
  static constexpr int kStatusFormat = 1358;
  static constexpr int kStatusEdit = 1360;
  static constexpr int kStatusDefault = 1361;
  static constexpr int kTimeWidth = 1343;
  static constexpr int kIntervalWidth = 1345;
  static constexpr int kStatusFont = 1186;
  static constexpr int kStatusFace = 1372;
  static constexpr int kStatusFontDefault = 1187;
  static constexpr const wchar_t* kDefaultInfoFormat = L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}";
  static constexpr const wchar_t* kDefaultStatusFormat = L"$3";
  static constexpr std::size_t kPreviewCapacity = 1024;

  explicit CVisualInfoBarDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  // Templates and numbers back from the controls.
  void OnDestroy() override;
  // The list's default colours being edited on the list-look page; the preview falls back on them.
  void SetListColors(qvl::COLORREF text, qvl::COLORREF back);
  void UpdatePreviewColors();

  QPlainTextEdit* InfoPreview() const { return infoPreview_; }

  qvl::settings::FontSetting infoFont;    // font.info
  int lines = 4;                          // info line, 1 to 100
  std::wstring infoFormat;                // info format
  int ownText = 0;                        // info enableText
  qvl::COLORREF text = 0;                 // info text
  int ownBack = 0;                        // info enableBg
  qvl::COLORREF back = qvl::RGB(255, 255, 255);
  std::wstring statusFormat;              // status format
  qvl::settings::FontSetting statusFont;  // font.status
  int timeWidth = 30;                     // status time, 0 to 1000
  int intervalWidth = 35;                 // status interval, 0 to 1000
  qvl::COLORREF listText = 0;
  qvl::COLORREF listBack = qvl::RGB(255, 255, 255);
  qvl::settings::FontSetting defaultFont;

 private:
  void RenderInfo();
  void RenderStatus();
  void ShowFonts();
  void EnableColorButtons();

  QPlainTextEdit* infoPreview_ = nullptr;
};
