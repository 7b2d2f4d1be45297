/*
 * Edits the list of external players and the limit on how many may be started automatically. The
 * page works on its own copy of the list: CopyFrom takes it from the settings, the controls change
 * the selected entry as the user types or clicks, and CopyTo hands it back. Only the limit waits
 * for OnDestroy, because its combo box has no handler. Common launch controls are left to the base
 * class, while type and verification are handled here.
 */
#include "recorder/dialogs/ConfigPlayerDlg.h"

#include <QComboBox>

#include "recorder/lists/CustomListCtrl.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/settings/RecorderSettings.h"

using qvl::settings::OptionValues;
using qvl::settings::RecorderSettings;

namespace {

// The controls that ShowNoEntry greys out while no player is selected. A new control for a single
// entry belongs here, and ShowEntry has to lead to its being enabled again.
constexpr int kEntryControls[] = {1255, 1028, 1257, 1137, 1262, 1394, 1263, 1474};

}  // namespace

CConfigPlayerDlg::CConfigPlayerDlg(QWidget* parent) : ConfigLaunchPage<CPlayerList>(parent) {
  // The first column has no caption, so the columns with text start at 1, as the cases in CellText
  // expect.
  SetUpList(new CCustomListCtrl(this), 1186, 7, 7, 349, 120, {{L"", 1}, {L"実行ファイルパス", 9}, {L"引数", 3}, {L"タイプ", 3}});
  QPushButton* addDefault = AddButton(1433, L"デフォルト追加", 7, 131, 60);
  AddListButtons({1055, 1074, 1057, 1058, 1059}, 196, 131);
  AddGroup(L"プレイヤーの設定", 7, 150, 349, 94);
  AddEdit(1028, 14, 162, 282);
  AddButton(1137, L"参照", 300, 161, 50);
  AddStatic(L"引数", 14, 178, 40, 10);
  AddEdit(1257, 56, 176, 264);
  AddButton(1262, L"...", 324, 175, 26);
  AddStatic(L"タイプ（正規表現 大小文字区別なし）", 14, 192, 150, 10);
  QLineEdit* type = AddEdit(1255, 166, 190, 154);
  QPushButton* pattern = AddButton(1170, L"...", 324, 189, 26);
  AddCheck(1394, L"引数をURLとしてWebブラウザで開く", 14, 206, 160);
  AddCheck(1263, L"リレーに接続してから起動する", 180, 206, 160);
  QCheckBox* verify = AddCheck(1474, L"IDを検証する", 14, 219, 160);
  AddStatic(L"新着時にフィルタが自動起動させるプレイヤーの最大同時起動数", 14, 232, 250, 10);
  AddCombo(1165, false, 270, 230, 40);
  ConnectLaunchControls(L"プレイヤー (*.exe)|*.exe|すべてのファイル (*.*)|*.*||");
  // Type and verify flag are written into the list on each change, so OnDestroy has nothing to
  // collect for them.
  connect(type, &QLineEdit::textChanged, this, [this, type] { Store([&](int i) { players.SetType(i, Text(*type)); }); });
  connect(verify, &QCheckBox::clicked, this, [this](bool on) { Store([&](int i) { players.SetVerify(i, on ? 1 : 0); }); });
  connect(pattern, &QPushButton::clicked, this, [this, type] { EditPattern(*type); });
  connect(addDefault, &QPushButton::clicked, this, [this] { OnAddDefault(); });
}

void CConfigPlayerDlg::CopyFrom(const OptionValues& v) {
  // players is a reference to the base class's list, so this fills the same list that the base
  // works on.
  players.CopyFrom(v.players);
  autoMax = v.playerAutoMax;
}

void CConfigPlayerDlg::CopyTo(OptionValues& v) const {
  v.players.CopyFrom(players);
  v.playerAutoMax = autoMax;
}

std::wstring CConfigPlayerDlg::CellText(int i, int column) const {
  std::wstring text;
  switch (column) {
    case 1: return PathCell(i);
    case 2: players.GetArguments(i, text); break;
    case 3: players.GetType(i, text); break;
    // Column 0 and unknown columns give an empty text.
    default: break;
  }
  return text;
}

void CConfigPlayerDlg::OnInitDialog() {
  QComboBox& count = *Control<QComboBox>(1165);
  count.clear();
  for (int n = 0; n <= 10; ++n) count.addItem(QString::number(n));
  // The items run from 0 to 10, so index and value are the same number. A stored 25 or -1 becomes
  // 1, and that is what OnDestroy later saves.
  if (autoMax < 0 || autoMax > 10) autoMax = 1;
  count.setCurrentIndex(autoMax);
  SelectFirstOrNone();
}

void CConfigPlayerDlg::ShowEntry(int i) {
  std::wstring type;
  players.GetType(i, type);
  // If the text differs, this fires the same textChanged handler as typing does; SetCheck below
  // does not fire clicked.
  SetText(*Control<QLineEdit>(1255), type);
  ShowLaunchEntry(i);
  SetCheck(*Control<QCheckBox>(1474), players.GetVerify(i));
  Control<QWidget>(1255)->setEnabled(true);
  Control<QWidget>(1474)->setEnabled(true);
}

void CConfigPlayerDlg::ShowNoEntry() {
  for (int id : kEntryControls) Control<QWidget>(id)->setEnabled(false);
}

void CConfigPlayerDlg::AppendNewEntry() { players.Add(1, 0, 0, 1, L"", L"", L"\"$x\" \"$0\" \"$3\""); }

void CConfigPlayerDlg::OnAddDefault() {
  RecorderSettings::AddDefaultPlayers(players);
  // The view must learn the new length before the last entry, which lies at EntryCount() - 1, can
  // be selected.
  SetCount();
  SelectEntry(EntryCount() - 1);
}

void CConfigPlayerDlg::OnDestroy() { autoMax = Control<QComboBox>(1165)->currentIndex(); }
