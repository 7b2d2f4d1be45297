/*
 * Builds the rows for ending, retrying and limiting channel connections, all tied to fields of a
 * network record owned elsewhere. A reset writes those fields one by one, which leaves the
 * record's other fields alone, and then reloads the rows.
 */
#include "player/options/DetailNetworkPeercastDlg.h"

void CDetailNetworkPeercastDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  sl::NetworkConfig& r = *record_;
  Item* exit = AddGroupRow(L"プレイヤー終了時");
  AddCheckRow(exit, L"プレイヤー終了時にチャンネル切断(自動)", r.stop);
  Item* connect = AddGroupRow(L"チャンネル接続");
  AddNumberRow(connect, L"リトライ数", r.connectCount, 0, 100);
  AddNumberRow(connect, L"リトライ間隔(秒)", r.connectWait, 0, 60);
  AddNumberRow(connect, L"タイムアウト(ミリ秒)", r.connectTimeout, 0, 60000);
  AddCheckRow(connect, L"リトライ終了時にチャンネル切断(自動)", r.connectStop);
  Item* reconnect = AddGroupRow(L"チャンネル再接続");
  // Unlike the other number rows, this one does not start at 0: its shortest value is 10000 ms, or
  // ten seconds.
  AddNumberRow(reconnect, L"チャンネル再接続(自動)の連続実行を制限する時間(ミリ秒)", r.reconnectInterval, 10000, 600000);
  const wchar_t* relayText =
      L"(手動)はメニューやショートカットキーを自分で操作することを指します\r\n"
      L"また、ネットワークやタイプなどで(自動)と表記されている設定を有効にしない限り自動的にチャンネル再接続/切断することはありません";
  Item* relay = AddGroupRow(L"リレー");
  // Ticking one of these four boxes forbids an action; together they cover reconnect and
  // disconnect, manual and automatic.
  AddCheckRow(relay, L"リレーがあるときチャンネル再接続(手動)を無効にする", r.relayManualReconnect, relayText);
  AddCheckRow(relay, L"リレーがあるときチャンネル切断(手動)を無効にする", r.relayManualStop, relayText);
  AddCheckRow(relay, L"リレーがあるときチャンネル再接続(自動)を無効にする", r.relayAutomaticReconnect, relayText);
  AddCheckRow(relay, L"リレーがあるときチャンネル切断(自動)を無効にする", r.relayAutomaticStop, relayText);
}

void CDetailNetworkPeercastDlg::ResetToDefault() {
  const sl::NetworkConfig d;
  sl::NetworkConfig& r = *record_;
  // Switched off outright, whatever a fresh record holds; the other fields take the fresh record's
  // values.
  r.stop = false;
  r.connectTimeout = d.connectTimeout;
  r.connectCount = d.connectCount;
  r.connectWait = d.connectWait;
  r.connectStop = d.connectStop;
  r.reconnectInterval = d.reconnectInterval;
  r.relayManualReconnect = d.relayManualReconnect;
  r.relayManualStop = d.relayManualStop;
  r.relayAutomaticReconnect = d.relayAutomaticReconnect;
  r.relayAutomaticStop = d.relayAutomaticStop;
  Operator().Load();
}
