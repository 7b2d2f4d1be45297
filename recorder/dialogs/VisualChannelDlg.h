#pragma once

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/VisualPage.h"
#include "recorder/settings/RecorderSettings.h"

class CTestListCtrl;
class CVisualChannelBGDlg;
class CVisualChannelFontDlg;
class CVisualChannelGridLineDlg;
class CVisualChannelSelectDlg;
class CVisualChannelTextDlg;
class QTabWidget;

// "リストの外観": fonts, colours, spacing, gradient, grid lines and selection of the recorder's
// lists, edited on five sub-pages with a live preview list.
class CVisualChannelDlg : public VisualPage {
 public:
  static constexpr int kPreview = 1186;
  static constexpr int kTab = 1216;
  static constexpr int kDefault = 1185;
  static constexpr int kWhite = 1187;
  static constexpr int kBlack = 1268;
  static constexpr int kPreviewRows = 27;

  explicit CVisualChannelDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnDestroy() override;
  void OnDefault();
  void OnWhite();
  void OnBlack();
  void OnListFont();
  void OnHeaderFont();
  void OnListFontDefault();
  void OnHeaderFontDefault();
  // A colour button of a sub-page: the colour dialog on its member, then the preview.
  void OnColor(int id);

  CTestListCtrl* Preview() const { return preview_; }
  QTabWidget* Tabs() const { return tabs_; }
  CVisualChannelFontDlg* FontPage() const { return font_; }
  CVisualChannelTextDlg* TextPage() const { return text_; }
  CVisualChannelBGDlg* BackPage() const { return back_; }
  CVisualChannelGridLineDlg* GridPage() const { return grid_; }
  CVisualChannelSelectDlg* SelectPage() const { return select_; }

  int subTab = 0;  // the sub-tab shown last (dialog list)
  // What the fonts' "デフォルト" restores: the main window's dialog font.
  qvl::settings::FontSetting defaultFont;
  // The system's selection colours "デフォルト" sets while the own ones are off.
  qvl::COLORREF highlightText = qvl::RGB(255, 255, 255);
  qvl::COLORREF highlight = qvl::RGB(0, 120, 215);

 private:
  // Every control of the sub-pages from the members, and the preview.
  void ShowAll();
  void ShowFonts();
  void ShowColors();
  void EnableDependents();
  void ApplyPreview();
  // The rows measured again after a change of spacing, from the first row.
  void RelayoutRows();
  void RepaintPreview();
  qvl::COLORREF* ColorOf(int id);

  CTestListCtrl* preview_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  CVisualChannelFontDlg* font_ = nullptr;
  CVisualChannelTextDlg* text_ = nullptr;
  CVisualChannelBGDlg* back_ = nullptr;
  CVisualChannelGridLineDlg* grid_ = nullptr;
  CVisualChannelSelectDlg* select_ = nullptr;
  bool showing_ = false;
};
