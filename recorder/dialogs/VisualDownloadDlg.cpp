/*
 * Supplies the download list's kind texts and defaults to VisualColumnPage, which does all the
 * editing. Both come from the same table, so kind texts and default captions agree.
 */
#include "recorder/dialogs/VisualDownloadDlg.h"

#include <vector>

namespace {

// Each download column kind is named by its default caption.
std::span<const wchar_t* const> KindTexts() {
  // Static because the page keeps only a span of it.
  static const std::vector<const wchar_t*> texts = [] {
    std::vector<const wchar_t*> names;
    for (const auto& column : ColumnSettingTable::DownloadDefaults()) names.push_back(column.caption);
    return names;
  }();
  return texts;
}

}  // namespace

CVisualDownloadDlg::CVisualDownloadDlg(QWidget* parent)
    : VisualColumnPage(parent, KindTexts(), ColumnSettingTable::DownloadDefaults(),
                       L"ダウンロードステータスの幅を自動伸縮する") {}
