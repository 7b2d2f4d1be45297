#pragma once

#include <array>

#include "browser/settings/BrowserDetailConfig.h"
#include "common/options/BasePropDlg.h"
#include "platform/types/WinTypes.h"

// The property-grid pages only the board browser has. Each is bound to one record of the
// option dialog's copies; "すべてデフォルト" restores only the fields the page shows.

// "ネットワーク": hosts, HTTP and the proxies of `detail.board`.
class CDetailNetworkDlg : public CBasePropDlg {
public:
  CDetailNetworkDlg(OptionPageState* state, sl::BrowserBoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BrowserBoardConfig* record_;
};

// "スレッド": auto reload, thread moves, responses, anchors and histories of `detail.board`.
class CDetailThreadDlg : public CBasePropDlg {
public:
  CDetailThreadDlg(OptionPageState* state, sl::BrowserBoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BrowserBoardConfig* record_;
};

// "書き込み欄": the post key and what follows a successful post.
class CDetailPostDlg : public CBasePropDlg {
public:
  CDetailPostDlg(OptionPageState* state, sl::BrowserBoardConfig* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::BrowserBoardConfig* record_;
};

// "フォント": the five window fonts, edited as LOGFONTs and taken back as face and points.
class CDetailFontDlg : public CBasePropDlg {
public:
  CDetailFontDlg(OptionPageState* state, sl::BrowserFonts* record) : CBasePropDlg(state), record_(record) {}
  void Apply() override;
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  void ToLogFonts();
  sl::BrowserFonts* record_;
  std::array<qvl::LOGFONTW, 5> fonts_{};
};

// "ウィンドウ": the two snapping distances.
class COperationWindowDlg : public CBasePropDlg {
public:
  COperationWindowDlg(OptionPageState* state, sl::SnapDistance* record) : CBasePropDlg(state), record_(record) {}
  void ResetToDefault() override;

protected:
  void OnInitDialog() override;

private:
  sl::SnapDistance* record_;
};
