#pragma once

#include "platform/types/WinTypes.h"
#include "recorder/channels/YellowPage.h"
#include "recorder/dialogs/ConfigListPage.h"

class CColorButton;

namespace qvl::settings {
struct OptionValues;
}

// Tab "YP": the yellow pages whose index.txt the recorder fetches, with their tabs and colours.
class CConfigYPDlg : public ConfigListPage {
public:
  static constexpr int kResourceId = 136;
  explicit CConfigYPDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;
  // Tidies every YP: an empty name becomes "YP", a URL gets its trailing "/".
  void OnDestroy() override;
  void OnAddDefault();
  // The swatch buttons: the colour dialog on the YP's text (or back) colour.
  void OnColor(bool text);

  int EntryCount() const override;
  bool EntryEnabled(int i) const override;
  void SetEntryEnabled(int i, bool on) override;
  std::wstring CellText(int i, int column) const override;

  // What the swatches and the sample show now.
  qvl::COLORREF TextSwatch() const;
  qvl::COLORREF BgSwatch() const;
  qvl::COLORREF SampleText() const;
  qvl::COLORREF SampleBg() const;

  CYellowPage yellowPages;
  qvl::COLORREF defaultText = 0;       // list.default text, set by the dialog
  qvl::COLORREF defaultBg = 0xFFFFFF;  // list.default bg

protected:
  void AppendNewEntry() override;
  bool DuplicateEntry(int i) override;
  void RemoveEntry(int i) override;
  bool MoveEntry(int i, bool up) override;
  bool SelectFirstAdded() const override { return true; }
  void ShowEntry(int i) override;
  void ShowNoEntry() override;

private:
  // "文字色" / "背景色": the YP's colour switched on or off.
  void OnColorCheck(bool text, bool on);
  // The sample in the colours the selected YP is drawn in.
  void ShowSample(int i);
  CColorButton* AddColorButton(int id, const wchar_t* text, int x, int y, int width);
  void SetSwatches(qvl::COLORREF text, qvl::COLORREF bg);
  void SetSample(qvl::COLORREF text, qvl::COLORREF bg);
};
