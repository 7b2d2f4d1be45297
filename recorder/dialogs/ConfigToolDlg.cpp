/*
 * Edits the list of external tools: a list view on top, and below it the controls of the selected
 * entry. The page works on its own list, which CopyFrom fills from the options and CopyTo writes
 * back. The base class handles the launch controls that are not specific to tools, while this
 * class adds the name box, the cell texts and the default entry.
 */
#include "recorder/dialogs/ConfigToolDlg.h"

#include "recorder/lists/CustomListCtrl.h"
#include "recorder/settings/OptionValues.h"

using qvl::settings::OptionValues;

namespace {

// The controls that are dead while no entry is selected; a new entry control belongs here too.
constexpr int kEntryControls[] = {1073, 1028, 1257, 1137, 1262, 1394, 1263};

}  // namespace

CConfigToolDlg::CConfigToolDlg(QWidget* parent) : ConfigLaunchPage<CToolList>(parent) {
  SetUpList(new CCustomListCtrl(this), 1186, 7, 7, 349, 136, {{L"", 1}, {L"名前", 3}, {L"実行ファイルパス", 9}, {L"引数", 3}});
  AddListButtons({1055, 1074, 1057, 1058, 1059}, 196, 147);
  AddGroup(L"ツールの設定", 7, 166, 349, 78);
  AddStatic(L"名前", 14, 180, 40, 10);
  QLineEdit* name = AddEdit(1073, 56, 178, 150);
  AddEdit(1028, 14, 194, 282);
  AddButton(1137, L"参照", 300, 193, 50);
  AddStatic(L"引数", 14, 212, 40, 10);
  AddEdit(1257, 56, 210, 264);
  AddButton(1262, L"...", 324, 209, 26);
  AddCheck(1394, L"引数をURLとしてWebブラウザで開く", 14, 228, 160);
  AddCheck(1263, L"リレーに接続してから起動する", 180, 228, 160);
  ConnectLaunchControls(L"ツール (*.exe)|*.exe|すべてのファイル (*.*)|*.*||");
  // The name is stored at each change of the text, with no separate step to apply it.
  connect(name, &QLineEdit::textChanged, this, [this, name] { Store([&](int i) { tools.SetName(i, Text(*name)); }); });
}

void CConfigToolDlg::CopyFrom(const OptionValues& v) {
  tools.CopyFrom(v.tools);
}

void CConfigToolDlg::CopyTo(OptionValues& v) const { v.tools.CopyFrom(tools); }

std::wstring CConfigToolDlg::CellText(int i, int column) const {
  std::wstring text;
  // Column 0 has no text of its own and falls to the default, which returns an empty string.
  switch (column) {
    case 1: tools.GetName(i, text); break;
    case 2: return PathCell(i);
    case 3: tools.GetArguments(i, text); break;
    default: break;
  }
  return text;
}

void CConfigToolDlg::OnInitDialog() { SelectFirstOrNone(); }

void CConfigToolDlg::ShowEntry(int i) {
  std::wstring name;
  tools.GetName(i, name);
  SetText(*Control<QLineEdit>(1073), name);
  ShowLaunchEntry(i);
  // ShowNoEntry disables the name box along with the rest, so it has to be enabled again when an
  // entry is shown.
  Control<QWidget>(1073)->setEnabled(true);
}

void CConfigToolDlg::ShowNoEntry() {
  for (int id : kEntryControls) Control<QWidget>(id)->setEnabled(false);
}

void CConfigToolDlg::AppendNewEntry() { tools.Add(1, 0, 0, L"ツール", L"", L"\"$x\" \"$0\" \"$3\""); }
