/*
 * Supplies the filter list's kind texts and defaults to VisualColumnPage, which does all the
 * editing.
 */
#include "recorder/dialogs/VisualFilterDlg.h"

namespace {

// Indexed by column kind, 0 to 16, so the order is fixed.
constexpr const wchar_t* kKindTexts[] = {L"チェックボックス", L"フィルタ名", L"基本検索", L"AND検索", L"NOT検索",
                                         L"共通",             L"お気に入り", L"ダウンロード", L"無視", L"通知",
                                         L"音声",             L"ビットレート", L"リスナー", L"リレー", L"配信時間",
                                         L"新着",             L"再生"};

}  // namespace

CVisualFilterDlg::CVisualFilterDlg(QWidget* parent)
    : VisualColumnPage(parent, kKindTexts, ColumnSettingTable::FilterDefaults(), L"基本検索の幅を自動伸縮する") {}
