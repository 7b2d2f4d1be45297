/*
 * Binds the connection settings of the shared board record to text, number and name-check rows.
 */
#include "player/options/DetailBBSCommonNetworkDlg.h"

#include "platform/ui/PropertyItem.h"

void CDetailBBSCommonNetworkDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  Item* http = AddGroupRow(L"HTTP");
  AddTextRow(http, L"UserAgent", record_->userAgent);
  AddNumberRow(http, L"タイムアウト(ミリ秒)", record_->timeout, 0, 60000);
  Item* proxy = AddGroupRow(L"Proxy");
  network::ProxySettings& p = record_->proxy;
  // One row edits two fields: the check drives the enable flag and the text the proxy, so a proxy
  // can be switched off without losing its text.
  proxy->AddSubItem(Operator().AddNameCheck(p.readEnabled, L"読み込み用Proxy", p.readProxy, L""));
  proxy->AddSubItem(Operator().AddNameCheck(p.writeEnabled, L"書き込み用Proxy", p.writeProxy, L""));
  AddTextRow(proxy, L"有効にするホスト(正規表現)", p.enabledHosts);
  AddTextRow(proxy, L"無効にするホスト(正規表現)", p.disabledHosts);
}

void CDetailBBSCommonNetworkDlg::ResetToDefault() {
  const sl::BoardConfig defaults;
  record_->userAgent = defaults.userAgent;
  record_->timeout = defaults.timeout;
  // Copies the whole proxy struct, which covers both switches, both proxies and the two host
  // patterns.
  record_->proxy = defaults.proxy;
  Operator().Load();
}
