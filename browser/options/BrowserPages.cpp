/*
 * Turns records of the browser's settings into property-grid rows and back. Building a page binds
 * each row to a field of the record the page was given, or, for fonts, to a LOGFONT copy held by
 * the page. From then on the grid's Load brings values into the rows and Store writes them out. A
 * reset therefore changes the bound values first and calls Load last.
 */
#include "browser/options/BrowserPages.h"

#include <climits>

#include "common/xml/FontConfigForm.h"
#include "platform/ui/PropertyItem.h"

// "ネットワーク"

void CDetailNetworkDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  // A reference, not a copy: the rows are bound to these fields, so the record has to outlive the
  // page.
  auto& r = *record_;
  auto& op = Operator();
  Item* general = AddGroupRow(L"全般");
  AddTextRow(general, L"したらば掲示板形式で読み込むホスト(正規表現)", r.shitaraba);
  Item* http = AddGroupRow(L"HTTP");
  AddTextRow(http, L"UserAgent", r.userAgent);
  AddNumberRow(http, L"タイムアウト(ミリ秒)", r.timeout, 0, 60000);
  Item* proxy = AddGroupRow(L"Proxy");
  // One row carries two fields here, the check (readEnabled) and the text (readProxy).
  proxy->AddSubItem(op.AddNameCheck(r.proxy.readEnabled, L"読み込み用Proxy", r.proxy.readProxy, L""));
  proxy->AddSubItem(op.AddNameCheck(r.proxy.writeEnabled, L"書き込み用Proxy", r.proxy.writeProxy, L""));
  AddTextRow(proxy, L"有効にするホスト(正規表現)", r.proxy.enabledHosts);
  AddTextRow(proxy, L"無効にするホスト(正規表現)", r.proxy.disabledHosts);
}

// Copies field by field because the thread, post and rule pages edit the same record; assigning a
// whole default record would wipe their settings too.
void CDetailNetworkDlg::ResetToDefault() {
  const sl::BrowserBoardConfig d;
  record_->shitaraba = d.shitaraba;
  record_->userAgent = d.userAgent;
  record_->timeout = d.timeout;
  record_->proxy = d.proxy;
  // Without this the rows would keep the old values, and the next Store would write them back over
  // the defaults.
  Operator().Load();
}

// "スレッド"

void CDetailThreadDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  auto& r = *record_;
  // Shared by the three rows that say when to move to another thread.
  const wchar_t* move = L"現在のスレッドより新しく、一番勢いの速いスレッドへ移動";
  Item* reload = AddGroupRow(L"自動更新");
  AddCheckRow(reload, L"新規読み込み時に開始", r.reload, L"スレッドを新しく読み込んだときに自動更新を開始します");
  AddNumberRow(reload, L"更新間隔(秒)", r.interval, 5, 999);
  Item* when = AddGroupRow(L"スレッド移動条件");
  AddCheckRow(when, L"スレッドURLを設定したときレス数上限に達していたら", r.thread, move);
  AddCheckRow(when, L"掲示板URLを設定したとき", r.board, move);
  AddCheckRow(when, L"スレッド更新時にレス数上限に達したとき", r.move, move);
  Item* how = AddGroupRow(L"スレッド移動する読み込み動作");
  AddCheckRow(how, L"コマンドライン引数", r.movableCommandLine);
  AddCheckRow(how, L"アドレスバーから入力", r.movableManual);
  AddCheckRow(how, L"お気に入り掲示板", r.movableFavoriteBoard);
  AddCheckRow(how, L"お気に入りスレッド", r.movableFavoriteThread);
  AddCheckRow(how, L"掲示板履歴", r.movableHistoryBoard);
  AddCheckRow(how, L"スレッド履歴", r.movableHistoryThread);
  Item* res = AddGroupRow(L"レス");
  AddCheckRow(res, L"新着表示をする", r.newly);
  AddCheckRow(res, L"新規読み込み時のレスを新着レスにする", r.latest,
              L"スレッドを新しく読み込んだときにすべてのレスを新着レスにします");
  AddNumberRow(res, L"新規表示レス数(0で無制限)", r.def, 0, INT_MAX,
               L"スレッドを新しく読み込んだときに表示するレス数\r\nレス数が多いとき読み込みに時間がかかる場合少なく設定してください");
  AddNumberRow(res, L"分割読み込みレス数(0で無制限)", r.partial, 0, INT_MAX,
               L"スレッドをこのレス数ごとに分割して読み込みます\r\nレス数が多いときすべて一度に読み込むと読み込み終わるまで操作を受け付けなくなります");
  Item* anchor = AddGroupRow(L"アンカー");
  AddNumberRow(anchor, L"有効な範囲", r.range, 0, INT_MAX,
               L"この値より広い範囲を持つアンカーを参照数の集計から除外します\r\n範囲が広すぎるアンカー(>>1-1000など)に対処する設定です");
  Item* history = AddGroupRow(L"履歴");
  AddNumberRow(history, L"掲示板履歴保存数", r.boardHistory, 0, 100);
  AddNumberRow(history, L"スレッド履歴保存数", r.threadHistory, 0, 100);
}

// Mirrors the rows built above, one line for each; a row added there needs its line here, or the
// reset leaves it unchanged.
void CDetailThreadDlg::ResetToDefault() {
  const sl::BrowserBoardConfig d;
  auto& r = *record_;
  r.reload = d.reload;
  r.interval = d.interval;
  r.thread = d.thread;
  r.board = d.board;
  r.move = d.move;
  r.movableCommandLine = d.movableCommandLine;
  r.movableManual = d.movableManual;
  r.movableFavoriteBoard = d.movableFavoriteBoard;
  r.movableFavoriteThread = d.movableFavoriteThread;
  r.movableHistoryBoard = d.movableHistoryBoard;
  r.movableHistoryThread = d.movableHistoryThread;
  r.newly = d.newly;
  r.latest = d.latest;
  r.def = d.def;
  r.partial = d.partial;
  r.range = d.range;
  r.boardHistory = d.boardHistory;
  r.threadHistory = d.threadHistory;
  Operator().Load();
}

// "書き込み欄"

void CDetailPostDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  auto& r = *record_;
  auto& op = Operator();
  Item* keys = AddGroupRow(L"操作");
  // The number given with each choice is what r.shortcut holds, so choices may be reordered, but
  // renumbering them changes what a stored setting means.
  Item* shortcut = op.AddCombo(L"書き込みショートカットキー", r.shortcut, L"");
  shortcut->AddChoice(L"Shift + Enter", 0);
  shortcut->AddChoice(L"Ctrl + Enter", 1);
  shortcut->AddChoice(L"Alt + Enter", 2);
  keys->AddSubItem(shortcut);
  Item* done = AddGroupRow(L"書き込み成功時");
  AddCheckRow(done, L"スレッドを更新する", r.write);
  AddCheckRow(done, L"書き込み欄を非表示にする", r.hide);
  AddCheckRow(done, L"書き込み欄(ポップアップ)を閉じる", r.close);
  Item* log = AddCheckRow(done, L"書き込みログを作成する", r.log,
                          L"書き込んだ内容を保存するログファイルを作成します\r\nログファイルがすでにある場合はログの最後に追記します");
  Item* path = op.AddFileWithFilter(L"書き込みログファイルパス", r.logPath, L"", L"すべてのファイル (*.*)|*.*||", L"");
  done->AddSubItem(path);
  // The path row follows the log check, so both rows must exist by now.
  log->AddDependent(path, false);
}

void CDetailPostDlg::ResetToDefault() {
  const sl::BrowserBoardConfig d;
  auto& r = *record_;
  r.shortcut = d.shortcut;
  r.write = d.write;
  r.hide = d.hide;
  r.close = d.close;
  r.log = d.log;
  r.logPath = d.logPath;
  Operator().Load();
}

// "フォント"

void CDetailFontDlg::ToLogFonts() {
  // The order main, thread, post, search, extract is repeated in the row names and in Apply. Index
  // 2 is the post font in all three; reordering only one would save a font under another window.
  const sl::FontConfig* fonts[5] = {&record_->main, &record_->thread, &record_->post, &record_->search,
                                    &record_->extract};
  for (int i = 0; i < 5; ++i) fonts_[i] = sl::ToLogFont(*fonts[i]);
}

void CDetailFontDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  // Comes before the rows are added, so that they start from the record's fonts and not from
  // zeroed LOGFONTs.
  ToLogFonts();
  const wchar_t* note = L"スレッド/ポップアップのフォントはスキン設定から変更できます";
  const wchar_t* names[5] = {L"メインウィンドウ", L"スレッド選択ウィンドウ", L"書き込みウィンドウ", L"検索ウィンドウ",
                             L"抽出ウィンドウ"};
  Item* group = AddGroupRow(L"フォント");
  for (int i = 0; i < 5; ++i) group->AddSubItem(Operator().AddFont(names[i], fonts_[i], note));
}

// The rows edit fonts_, not the record, so storing the grid is only half the way: the second step
// converts each LOGFONT back into the record.
void CDetailFontDlg::Apply() {
  Operator().Store();
  sl::FontConfig* fonts[5] = {&record_->main, &record_->thread, &record_->post, &record_->search, &record_->extract};
  for (int i = 0; i < 5; ++i) *fonts[i] = sl::FromLogFont(fonts_[i]);
}

void CDetailFontDlg::ResetToDefault() {
  *record_ = sl::BrowserFonts();
  // Record, then fonts_, then grid: skipping this step would make Load show the old fonts again.
  ToLogFonts();
  Operator().Load();
}

// "ウィンドウ"

void COperationWindowDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  Item* group = AddGroupRow(L"スナップ距離");
  AddNumberRow(group, L"スクリーンスナップ", record_->screen, 0, INT_MAX);
  AddNumberRow(group, L"ウィンドウスナップ", record_->window, 0, INT_MAX);
}

// The option dialog gives this record to no other page, so it can be replaced whole.
void COperationWindowDlg::ResetToDefault() {
  *record_ = sl::SnapDistance();
  Operator().Load();
}
