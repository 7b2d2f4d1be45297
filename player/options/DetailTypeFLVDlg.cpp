/*
 * Builds the FLV rows, most of them tied to the record's splitter settings and one to the
 * timestamp switch beside them. A reset restores both parts and reloads the rows, leaving the
 * Windows Media fields alone.
 */
#include "player/options/DetailTypeFLVDlg.h"

void CDetailTypeFLVDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  FLVSplitterSettings& f = record_->flv;
  AddCheckRow(AddGroupRow(L"チャンネル再接続(PeerCast) 要プレイヤー再構築"), L"ループを検出したらチャンネル再接続(自動)", f.loop);
  AddCheckRow(AddGroupRow(L"キーフレーム(オンライン) 要プレイヤー再構築"), L"キーフレームから再生する", f.keyframe,
              L"バッファ最適化/遅延補正を実行したときにもキーフレームから再生します");
  AddCheckRow(AddGroupRow(L"再生時間表示(オンライン)"), L"再生時間をタイムスタンプで表示する", record_->timestamp);
  AddNumberRow(AddGroupRow(L"バッファ(オンライン) 要プレイヤー再構築"), L"初期バッファ(ミリ秒)", f.buffer, 0, 600000,
               L"短くすると遅延が少なくなります\r\n長くするとバッファ不足による再生の途切れを起こしにくくなります\r\n"
               L"再生が途切れたときは自動的にバッファを増やして停止を防ぎます");
  AddCheckRow(AddGroupRow(L"バッファ最適化(オンライン) 要プレイヤー再構築"), L"バッファを最適化する", f.optimize,
              L"再生開始時に余分なバッファを消去して遅延を初期バッファ以下にします");
  const wchar_t* correction =
      L"定期的にバッファ最適化を実行して遅延を初期バッファ以下にします\r\nバッファが上限値を超えた時に実行します\r\n"
      L"バッファ上限は初期バッファより長く設定する必要があります\r\n"
      L"補正間隔は再生開始からはじまりバッファ不足で待機時間がリセットされます";
  Item* group = AddGroupRow(L"遅延補正(オンライン) 要プレイヤー再構築");
  Item* delay = AddCheckRow(group, L"遅延補正を実行する", f.delay, correction);
  // The limit and interval rows are made dependents of the delay check, as they matter for the
  // correction it switches on.
  delay->AddDependent(AddNumberRow(group, L"バッファ上限(ミリ秒)", f.limit, 0, 600000, correction), false);
  delay->AddDependent(AddNumberRow(group, L"補正間隔(ミリ秒)", f.interval, 0, 600000, correction), false);
}

void CDetailTypeFLVDlg::ResetToDefault() {
  // Replaces the whole member, so a splitter field without a row here would also go back to its
  // default.
  record_->flv = FLVSplitterSettings();
  // The timestamp switch lies outside the splitter settings and needs its own reset.
  record_->timestamp = sl::TypeConfig().timestamp;
  Operator().Load();
}
