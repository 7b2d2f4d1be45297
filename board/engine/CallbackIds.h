#pragma once

namespace bbs {

// Event codes of BBSOperator::onEvent.
enum OperatorEvent : int {
  kEventAll = 0,            // everything was reset
  kEventCountdown = 1,      // countdown changed
  kEventTitle = 2,          // title changed
  kEventStatus = 3,         // status changed (a load begins)
  kEventPost = 4,           // postText changed (a post begins)
  kEventStatusDelayed = 5,  // show status, then clear it after a delay
  kEventPostDelayed = 6,    // show postText, then clear it after a delay
};

// The command ids each program posts to its window for the operator's callbacks (the
// player's menu "Callback", the board browser's menu "CALLBACK"). Settings and shortcuts
// never store them, but the windows' dispatch tables do.
struct CallbackCommand {
  int id;
  const wchar_t* label;
};

struct EventCommands {
  int code;
  CallbackCommand player;
  CallbackCommand browser;
};

inline constexpr EventCommands kEventCommands[] = {
    {kEventAll, {33056, L"すべて更新"}, {32793, L"すべて更新"}},
    {kEventCountdown, {33162, L"カウンター更新"}, {32861, L"カウンター更新"}},
    {kEventTitle, {33057, L"タイトル更新"}, {32794, L"タイトル更新"}},
    {kEventStatus, {33058, L"ステータス更新"}, {32795, L"ステータス更新"}},
    {kEventPost, {33059, L"ポスト更新"}, {32796, L"ポスト更新"}},
    {kEventStatusDelayed, {33157, L"ステータス遅延消去"}, {32798, L"ステータス遅延消去"}},
    {kEventPostDelayed, {33158, L"ポスト遅延消去"}, {32799, L"ポスト遅延消去"}},
};

struct ProgramCommands {
  CallbackCommand postSucceeded, postFailed;
  CallbackCommand threadListStarted, threadListEnded;
  CallbackCommand resUpdated;        // onResUpdate(false)
  CallbackCommand resScrolled;       // onResUpdate(true); id 0 = nothing is posted
  CallbackCommand extracted;
};

inline constexpr ProgramCommands kPlayerCommands{
    {33034, L"書き込み成功"}, {33036, L"書き込み失敗"}, {33088, L"スレッド一覧更新開始"}, {33014, L"スレッド一覧更新終了"},
    {33015, L"レス更新終了"},  {33187, L"スクロール更新終了"}, {33164, L"抽出完了"},
};

inline constexpr ProgramCommands kBrowserCommands{
    {32822, L"投稿成功"}, {32824, L"投稿失敗"}, {32803, L"スレ一覧取得開始"}, {32805, L"スレ一覧取得終了"},
    {32785, L"DAT更新"},  {0, L""},           {32848, L"抽出完了"},
};

// The command of an event code; codes outside the table mean "everything was reset".
constexpr CallbackCommand EventCommand(int code, bool player) {
  for (const auto& e : kEventCommands)
    if (e.code == code) return player ? e.player : e.browser;
  return player ? kEventCommands[0].player : kEventCommands[0].browser;
}

}  // namespace bbs
