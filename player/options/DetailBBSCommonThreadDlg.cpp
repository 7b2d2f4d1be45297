/*
 * Binds the thread handling fields of the shared board record to check and number rows, grouped by
 * subject. Edits go straight to the record's fields, with no copies kept here. A reset must name
 * the same fields as the rows, so a new row needs a matching line in both methods.
 */
#include "player/options/DetailBBSCommonThreadDlg.h"

void CDetailBBSCommonThreadDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  sl::BoardConfig& r = *record_;
  Item* reload = AddGroupRow(L"自動更新");
  AddCheckRow(reload, L"新規読み込み時に開始", r.reload, L"スレッドを新しく読み込んだときに自動更新を開始します");
  // The range is 5 to 999 seconds; unlike the history counts below, zero lies outside it.
  AddNumberRow(reload, L"更新間隔(秒)", r.interval, 5, 999);
  AddCheckRow(reload, L"リトライ終了時に自動更新停止(PeerCast)", r.retry,
              L"チャンネル接続のリトライが終了したとき自動更新を停止します");
  // One help text serves the three conditions below, since they differ in when a move happens and
  // not in where it leads.
  const wchar_t* moveText = L"現在のスレッドより新しく、一番勢いの速いスレッドへ移動";
  Item* move = AddGroupRow(L"スレッド移動条件");
  AddCheckRow(move, L"スレッドURLを設定したときレス数上限に達していたら", r.thread, moveText);
  AddCheckRow(move, L"掲示板URLを設定したとき", r.board, moveText);
  AddCheckRow(move, L"スレッド更新時にレス数上限に達したとき", r.move, moveText);
  Item* movable = AddGroupRow(L"スレッド移動する読み込み動作");
  AddCheckRow(movable, L"コンタクトURL", r.movableContact);
  AddCheckRow(movable, L"コマンドライン引数", r.movableCommandLine);
  AddCheckRow(movable, L"アドレスバーから入力", r.movableManual);
  AddCheckRow(movable, L"お気に入り掲示板", r.movableFavoriteBoard);
  AddCheckRow(movable, L"お気に入りスレッド", r.movableFavoriteThread);
  AddCheckRow(movable, L"掲示板履歴", r.movableHistoryBoard);
  AddCheckRow(movable, L"スレッド履歴", r.movableHistoryThread);
  Item* latest = AddGroupRow(L"新着レス");
  AddCheckRow(latest, L"新着表示をする", r.newly);
  AddCheckRow(latest, L"新規読み込み時のレスを新着レスにする", r.latest,
              L"スレッドを新しく読み込んだときにすべてのレスを新着レスにします");
  Item* history = AddGroupRow(L"履歴");
  AddNumberRow(history, L"掲示板履歴保存数", r.boardHistory, 0, 100);
  AddNumberRow(history, L"スレッド履歴保存数", r.threadHistory, 0, 100);
}

void CDetailBBSCommonThreadDlg::ResetToDefault() {
  // The default record is only a source for single fields: assigning it whole would also reset
  // what other tabs edit in the same record.
  const sl::BoardConfig d;
  sl::BoardConfig& r = *record_;
  r.reload = d.reload;
  r.interval = d.interval;
  r.retry = d.retry;
  r.thread = d.thread;
  r.board = d.board;
  r.move = d.move;
  r.movableContact = d.movableContact;
  r.movableCommandLine = d.movableCommandLine;
  r.movableManual = d.movableManual;
  r.movableFavoriteBoard = d.movableFavoriteBoard;
  r.movableFavoriteThread = d.movableFavoriteThread;
  r.movableHistoryBoard = d.movableHistoryBoard;
  r.movableHistoryThread = d.movableHistoryThread;
  r.newly = d.newly;
  r.latest = d.latest;
  r.boardHistory = d.boardHistory;
  r.threadHistory = d.threadHistory;
  Operator().Load();
}
