#pragma once

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/ConfigReservePage.h"

class CColorButton;

// The filter editor's "共通" page (dialog 160): sort and the row colours, with a sample that
// shows them over the list's normal colours.
class CConfigTabDetail9 : public CConfigReservePage {
public:
  static constexpr int kIdSort = 1204;
  static constexpr int kIdEnableText = 1180;
  static constexpr int kIdText = 1177;
  static constexpr int kIdEnableBg = 1181;
  static constexpr int kIdBg = 1178;
  static constexpr int kIdSample = 1209;

  explicit CConfigTabDetail9(QWidget* parent = nullptr);

  void Load(const CReserveList::CItem& filter) override;
  void Store(CReserveList::CItem& filter) const override;
  void OnInitPage() override;
  void OnDestroyPage() override;
  void EnableControls(bool on) override;

  void OnTextColor();
  void OnBackColor();

  CColorButton* Button(int id) const;

  bool sort = true;
  bool enableText = false;
  qvl::COLORREF text = 0;
  bool enableBg = false;
  qvl::COLORREF bg = 0xFFFFFF;
  // The list's normal colours (list.default text and bg), set by the owner.
  qvl::COLORREF defaultText = 0;
  qvl::COLORREF defaultBg = 0xFFFFFF;

private:
  void SetSample(qvl::COLORREF textColour, qvl::COLORREF fill);
};
