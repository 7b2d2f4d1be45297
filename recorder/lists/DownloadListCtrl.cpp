/*
 * Colours and labels the download rows from two references the control keeps, the channel list and
 * the settings, so both must outlive it. The base list asks the overrides for colours and tool-tip
 * texts, a right click on the header builds the column menu from the current settings, and
 * resizing stretches the status column when that setting is on.
 */
#include "recorder/lists/DownloadListCtrl.h"

#include <array>

#include "recorder/channels/ChannelList.h"
#include "recorder/lists/ChannelSummary.h"
#include "recorder/lists/HeaderColumnMenu.h"
#include "recorder/lists/ListHeaderCtrl.h"
#include "recorder/settings/RecorderSettings.h"

namespace {

// Indexed by column kind, so the order is fixed: entry 13 is the one kKindChannelDetail names.
constexpr std::array<const wchar_t*, 20> kDownloadCaptions{
    L"チャンネル名", L"ダウンロードステータス", L"リトライ", L"開始時刻", L"終了時刻", L"ファイルパス", L"タイプ",
    L"サンプルタイム", L"サンプルサイズ", L"現在のビットレート", L"平均ビットレート", L"ビットレート",
    L"ビットレート(YPの表示)", L"チャンネル詳細", L"リスナー/リレー", L"配信時間", L"YP", L"フィルタ", L"ID", L"TIP"};

// The closing 2 greys out kinds 0 and 1, which the user therefore cannot hide from this menu.
const HeaderColumnMenu kDownloadHeaderMenu{CDownloadListCtrl::kCommandHeaderSettings, CDownloadListCtrl::kCommandAllColumns,
                                   CDownloadListCtrl::kCommandCompactColumns, CDownloadListCtrl::kCommandFirstColumn,
                                   kDownloadCaptions, 2};

}  // namespace

CDownloadListCtrl::CDownloadListCtrl(const CChannelList& downloads, const qvl::settings::RecorderSettings& settings,
                                     QWidget* parent)
    : CCustomListCtrl(parent), downloads_(downloads), settings_(settings), header_(new CListHeaderCtrl(this)) {
  InstallHeader(header_);
  header_->onRightButton = [this] { OnHeaderRightButton(); };
  // Called here because a virtual call from the base constructor cannot reach this class's
  // override.
  UpdateScrollBars();
}

qvl::COLORREF CDownloadListCtrl::GetBackColor(int item) {
  if (!downloads_.GetDownloadStarted(item)) return backColor;
  // The tests narrow step by step: not started, started but inactive, then active, where a running
  // copy for the ID picks the recording colour. Without an isCopyRunning callback, active rows
  // show connectColor.
  if (!downloads_.GetDownloadActive(item)) return waitColor;
  std::wstring id;
  downloads_.GetId(item, &id);
  if (isCopyRunning && isCopyRunning(id)) return recordColor;
  return connectColor;
}

qvl::COLORREF CDownloadListCtrl::GetLinkColor(int item) {
  std::wstring url;
  // Assigned for both outcomes, so a row without a contact address does not inherit the previous
  // row's flag.
  rowHasLink = downloads_.GetContactUrl(item, &url) && !url.empty();
  return rowHasLink ? linkColor : textColor;
}

bool CDownloadListCtrl::GetCellText(int item, int row, int column, std::wstring* out) {
  if (!out) return false;
  int shown = 0;
  for (const auto& entry : settings_.downloadColumns.Entries()) {
    if (entry.enable == 0) continue;
    // Disabled entries have no column, so only enabled ones are counted: with enable values 1, 0,
    // 1, column 1 is the third entry. Kinds other than the channel detail leave the loop for the
    // base text.
    if (shown++ != column) continue;
    if (entry.kind != kKindChannelDetail) break;
    CChannelList::CItem channel;
    if (!downloads_.GetItem(item, &channel)) return false;
    const auto& t = channel.texts;
    *out = BuildChannelSummary(t[CChannelList::kTextGenre], t[CChannelList::kTextDetail], t[CChannelList::kTextComment],
                               t[CChannelList::kTextArtist], t[CChannelList::kTextTitle], t[CChannelList::kTextAlbum]);
    return true;
  }
  return CCustomListCtrl::GetCellText(item, row, column, out);
}

// The colours are copied, so a later settings change needs another call, unlike downloadStretch,
// which is read afresh.
void CDownloadListCtrl::ApplyRowColors(const qvl::settings::RecorderSettings& settings) {
  waitColor = settings.listDownloadWait;
  connectColor = settings.listDownloadConnect;
  recordColor = settings.listDownloadRun;
}

void CDownloadListCtrl::StretchColumn() {
  if (settings_.downloadStretch && GetColumnCount() > 0) StretchColumnToFit(kStretchColumn);
}

std::vector<qvl::ui::MenuItemSpec> CDownloadListCtrl::HeaderMenuTable() const {
  return kDownloadHeaderMenu.Build(settings_.downloadColumns);
}

void CDownloadListCtrl::OnHeaderRightButton() {
  if (GetColumnCount() > 0) ShowHeaderMenu(HeaderMenuTable());
}

void CDownloadListCtrl::UpdateScrollBars() { ApplyScrollBarRules(true, settings_.downloadStretch != 0); }

void CDownloadListCtrl::resizeEvent(QResizeEvent* event) {
  CCustomListCtrl::resizeEvent(event);
  StretchColumn();
}
