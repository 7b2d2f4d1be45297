/*
 * Edits where the PeerCast executable is and three switches for how the node is treated. CopyFrom
 * and CopyTo exchange the fields with the settings through one table, while OnInitDialog and
 * OnDestroy exchange them with the controls. The path is special: it follows its edit field at
 * once, whereas the switches are up to date only after OnDestroy.
 */
#include "recorder/dialogs/ConfigPeerCastDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "recorder/dialogs/SettingLinks.h"

using qvl::settings::OptionValues;

CConfigPeerCastDlg::CConfigPeerCastDlg(QWidget* parent) : ConfigPage(parent) {
  AddGroup(L"PeerCast実行ファイルパス", 7, 7, 349, 62);
  AddStatic(L"起動時、通信時にPeerCastを起動します", 14, 19, 300, 10);
  QLineEdit* edit = AddEdit(1039, 14, 32, 282);
  QPushButton* browse = AddButton(1040, L"参照", 300, 31, 50);
  AddCheck(1264, L"終了時にPeerCastを終了する", 14, 51, 300);
  AddGroup(L"再生タブ", 7, 76, 349, 46);
  AddCheck(1394, L"チャンネルリスト更新時にPeerCastから接続情報を取得する", 14, 89, 330);
  AddCheck(1467, L"取得時にPeerCastの接続情報にないチャンネルを再生タブから削除する", 14, 104, 330);
  // textChanged also fires when code sets the text, so a file picked through OnBrowse reaches path
  // without further work.
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { path = Text(*edit); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

namespace {

const SettingLinks<CConfigPeerCastDlg> kPeerCastLinks{{{&CConfigPeerCastDlg::close, &OptionValues::peercastBaseClose},
                                 {&CConfigPeerCastDlg::refresh, &OptionValues::peercastInfoRefresh},
                                 {&CConfigPeerCastDlg::remove, &OptionValues::peercastInfoDelete}},
                                {{&CConfigPeerCastDlg::path, &OptionValues::peercastBasePath}}};

}  // namespace

void CConfigPeerCastDlg::CopyFrom(const OptionValues& v) { kPeerCastLinks.CopyFrom(*this, v); }

void CConfigPeerCastDlg::CopyTo(OptionValues& v) const { kPeerCastLinks.CopyTo(*this, v); }

void CConfigPeerCastDlg::OnInitDialog() {
  // This triggers the handler above, which stores the same text in path again.
  SetText(*Control<QLineEdit>(1039), path);
  SetCheck(*Control<QCheckBox>(1264), close);
  SetCheck(*Control<QCheckBox>(1394), refresh);
  SetCheck(*Control<QCheckBox>(1467), remove);
}

void CConfigPeerCastDlg::OnBrowse() {
  // The filter string holds pairs of caption and pattern separated by "|", and "||" ends it.
  BrowseFile(*Control<QLineEdit>(1039), L"PeerCast.exe (*.exe)|*.exe|すべてのファイル (*.*)|*.*||");
}

void CConfigPeerCastDlg::OnDestroy() {
  path = Text(*Control<QLineEdit>(1039));
  close = IsChecked(*Control<QCheckBox>(1264));
  refresh = IsChecked(*Control<QCheckBox>(1394));
  remove = IsChecked(*Control<QCheckBox>(1467));
}
