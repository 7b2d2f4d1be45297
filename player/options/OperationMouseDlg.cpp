/*
 * Fills a property list with the mouse settings of five areas: two screen groups, online and
 * offline, and three bar groups. OnInitDialog walks small tables of names and config areas, and
 * the helpers add one item per setting, each given a reference to its config field. The config
 * passed to the constructor is not owned and must outlive the page. Both screen groups share one
 * set of items, the bars a shorter one.
 */
#include "player/options/OperationMouseDlg.h"

#include "platform/ui/PropertyItem.h"

namespace {

void AddChoices(qvl::ui::PropertyItem* item, std::initializer_list<const wchar_t*> texts) {
  // Numbering starts at -1, so the first text, "なし", stands for -1 and the second for 0. In the
  // wheel list "シーク" is therefore 1. The position of a text decides its number: add new ones at
  // the end, or existing settings change their meaning.
  int number = -1;
  for (const wchar_t* text : texts) item->AddChoice(text, number++);
}

}  // namespace

COperationMouseDlg::Item* COperationMouseDlg::AddWheelCombo(const std::wstring& name, int& value) {
  Item* item = Operator().AddCombo(name, value, L"");
  AddChoices(item, {L"なし", L"音量変更", L"シーク", L"スレッドスクロール", L"ウィンドウ拡大/縮小"});
  return item;
}

COperationMouseDlg::Item* COperationMouseDlg::AddMiddleClickCombo(int& value) {
  Item* item = Operator().AddCombo(L"ミドルクリック", value, L"");
  AddChoices(item, {L"なし", L"ミュート", L"最小化ミュート", L"一時停止", L"最小化一時停止",
                    L"スレッドスクロールリセット", L"スレッド自動更新", L"BBS書き込み欄表示"});
  return item;
}

COperationMouseDlg::Item* COperationMouseDlg::AddDoubleClickCombo(int& value) {
  Item* item = Operator().AddCombo(L"左ダブルクリック", value, L"");
  AddChoices(item, {L"なし", L"全画面化", L"最大化", L"倍率100%", L"100%/全画面化", L"100%/最大化"});
  return item;
}

void COperationMouseDlg::AddScreenItems(Item* group, sl::OperationConfig::ScreenMouse& area) {
  group->AddSubItem(AddWheelCombo(L"ホイール", area.wheel));
  group->AddSubItem(Operator().AddCheck(L"ホイール反転", area.invert, L""));
  group->AddSubItem(AddWheelCombo(L"右クリック+ホイール", area.rightWheel));
  group->AddSubItem(Operator().AddCheck(L"右クリック+ホイール反転", area.rightInvert, L""));
  group->AddSubItem(AddMiddleClickCombo(area.mclick));
  group->AddSubItem(AddDoubleClickCombo(area.ldblclick));
}

void COperationMouseDlg::AddBarItems(Item* group, sl::OperationConfig::AreaMouse& area) {
  Item* same = Operator().AddCheck(L"画面上と同じ操作", area.transfer, L"");
  group->AddSubItem(same);
  // The bars have no right-button wheel and no double click, unlike the screen areas. These three
  // items are kept in an array so that each can be tied to the check above.
  Item* items[] = {AddWheelCombo(L"ホイール", area.wheel), Operator().AddCheck(L"ホイール反転", area.invert, L""),
                   AddMiddleClickCombo(area.mclick)};
  for (Item* item : items) {
    group->AddSubItem(item);
    same->AddDependent(item, true);  // the bar's own values count only while it is off
  }
}

void COperationMouseDlg::OnInitDialog() {
  CBasePropDlg::OnInitDialog();
  struct ScreenGroup {
    const wchar_t* name;
    sl::OperationConfig::ScreenMouse* area;
  };
  // The tables hold pointers, so the items are bound to the config itself and not to a copy.
  for (const ScreenGroup& g : {ScreenGroup{L"画面上(オンライン)", &config_->online},
                               ScreenGroup{L"画面上(オフライン)", &config_->offline}}) {
    Item* group = Operator().AddGroup(g.name);
    Operator().AddProperty(group);
    AddScreenItems(group, *g.area);
  }
  struct BarGroup {
    const wchar_t* name;
    sl::OperationConfig::AreaMouse* area;
  };
  for (const BarGroup& g : {BarGroup{L"ステータスバー上", &config_->status}, BarGroup{L"シークバー上", &config_->seek},
                            BarGroup{L"BBSバー上", &config_->bbs}}) {
    Item* group = Operator().AddGroup(g.name);
    Operator().AddProperty(group);
    AddBarItems(group, *g.area);
  }
}

void COperationMouseDlg::ResetToDefault() {
  const sl::OperationConfig defaults;
  // Just the five mouse areas are copied; whatever else the config holds keeps its value. Load
  // comes last so that it finds the defaults already in place.
  config_->online = defaults.online;
  config_->offline = defaults.offline;
  config_->status = defaults.status;
  config_->seek = defaults.seek;
  config_->bbs = defaults.bbs;
  Operator().Load();
}
