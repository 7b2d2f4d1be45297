/*
 * Ties three rows to fields of a network record that the page does not own. A reset touches just
 * these fields, so the rest of the record stays.
 */
#include "player/options/DetailNetworkGeneralDlg.h"

void CDetailNetworkGeneralDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  Item* rebuild = AddGroupRow(L"自動再構築");
  AddNumberRow(rebuild, L"待機時間", record_->rebuildWait, 0, 600);
  Item* reader = AddGroupRow(L"URL Buffer Reader");
  AddTextRow(reader, L"UserAgent", record_->readerUserAgent);
  AddNumberRow(reader, L"タイムアウト(ミリ秒)", record_->readerTimeout, 0, 60000);
}

void CDetailNetworkGeneralDlg::ResetToDefault() {
  const sl::NetworkConfig d;
  record_->rebuildWait = d.rebuildWait;
  record_->readerUserAgent = d.readerUserAgent;
  record_->readerTimeout = d.readerTimeout;
  // The fields were changed behind the rows, so the rows are loaded again.
  Operator().Load();
}
