/*
 * Shows the filters of a referenced list in their own colours and offers a header menu for
 * choosing columns. Colours are looked up per item when the base list asks, and the menu and
 * stretching follow the current settings, so both referenced objects must outlive the control.
 */
#include "recorder/lists/FilterListCtrl.h"

#include <array>

#include "recorder/filters/ReserveList.h"
#include "recorder/lists/HeaderColumnMenu.h"
#include "recorder/lists/ListHeaderCtrl.h"
#include "recorder/settings/RecorderSettings.h"

namespace {

// The position is the column kind, which the menu builder uses as its index; reordering would
// mislabel the menu items.
constexpr std::array<const wchar_t*, 17> kFilterCaptions{
    L"チェックボックス", L"フィルタ名", L"基本検索", L"AND検索", L"NOT検索", L"共通", L"お気に入り", L"ダウンロード",
    L"無視", L"通知", L"音声", L"ビットレート", L"リスナー", L"リレー", L"配信時間", L"新着", L"再生"};

// The closing 3 greys out kinds 0 to 2: the check box, the name and the base search.
const HeaderColumnMenu kFilterHeaderMenu{CFilterListCtrl::kCommandHeaderSettings, CFilterListCtrl::kCommandAllColumns,
                                   CFilterListCtrl::kCommandCompactColumns, CFilterListCtrl::kCommandFirstColumn,
                                   kFilterCaptions, 3};

}  // namespace

CFilterListCtrl::CFilterListCtrl(const CReserveList& filters, const qvl::settings::RecorderSettings& settings,
                                 QWidget* parent)
    : CCustomListCtrl(parent), filters_(filters), settings_(settings), header_(new CListHeaderCtrl(this)) {
  InstallHeader(header_);
  header_->onRightButton = [this] { OnHeaderRightButton(); };
  UpdateScrollBars();
}

bool CFilterListCtrl::HasAction(int item) const {
  return filters_.GetFavorite(item) || filters_.GetDownload(item) || filters_.GetIgnore(item);
}

qvl::COLORREF CFilterListCtrl::GetTextColor(int item) {
  // The filter's own colour needs both an action and its enable flag; otherwise the list's
  // textColor applies.
  return HasAction(item) && filters_.GetTextColorEnabled(item) ? filters_.GetTextColor(item) : textColor;
}

qvl::COLORREF CFilterListCtrl::GetBackColor(int item) {
  return HasAction(item) && filters_.GetBgColorEnabled(item) ? filters_.GetBgColor(item) : backColor;
}

// Filters carry no links, so rowHasLink is left untouched and the plain text colour serves.
qvl::COLORREF CFilterListCtrl::GetLinkColor(int) { return textColor; }

bool CFilterListCtrl::GetCellText(int item, int row, int column, std::wstring* out) {
  return out && CCustomListCtrl::GetCellText(item, row, column, out);
}

void CFilterListCtrl::StretchColumn() {
  if (settings_.filterStretch && GetColumnCount() > 0) StretchColumnToFit(kStretchColumn);
}

std::vector<qvl::ui::MenuItemSpec> CFilterListCtrl::HeaderMenuTable() const {
  return kFilterHeaderMenu.Build(settings_.filterColumns);
}

void CFilterListCtrl::OnHeaderRightButton() {
  if (GetColumnCount() > 0) ShowHeaderMenu(HeaderMenuTable());
}

// A stretched column takes up the leftover width, so the horizontal bar is hidden while stretching
// is on.
void CFilterListCtrl::UpdateScrollBars() { ApplyScrollBarRules(true, settings_.filterStretch != 0); }

void CFilterListCtrl::resizeEvent(QResizeEvent* event) {
  // The base handles the new size first; the stretch then works from the viewport width.
  CCustomListCtrl::resizeEvent(event);
  StretchColumn();
}
