/*
 * Lets the user edit the network settings on a page whose values travel through three places: the
 * settings struct, the page's own fields and the controls. CopyFrom fills the fields, OnInitDialog
 * shows them, OnDestroy reads the controls back and CopyTo writes the fields out, so an edit
 * reaches the settings only if OnDestroy has run before CopyTo. Controls are looked up by number,
 * so an id has to agree between the constructor, OnInitDialog and OnDestroy.
 */
#include "recorder/dialogs/ConfigNetworkDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/ui/PlainText.h"
#include "recorder/dialogs/SettingLinks.h"

using qvl::settings::OptionValues;
using qvl::ui::FromQString;
using qvl::ui::ToQString;

CConfigNetworkDlg::CConfigNetworkDlg(QWidget* parent) : ConfigPage(parent) {
  AddGroup(L"YP / PeerCast", 7, 7, 349, 64);
  AddStatic(L"タイムアウト", 14, 21, 50, 10);
  AddNumber(1032, 70, 19, 60);  // spin 1399
  AddStatic(L"ミリ秒", 134, 21, 30, 10);
  AddStatic(L"UserAgent", 14, 37, 50, 10);
  AddCombo(1033, true, 70, 35, 280);
  AddStatic(L"PeerCast", 14, 53, 50, 10);
  AddEdit(1035, 70, 51, 120);
  AddStatic(L"Host:Port / IP:Port", 196, 53, 100, 10);
  AddGroup(L"YP", 7, 76, 349, 70);
  QCheckBox* proxyCheck = AddCheck(1036, L"Proxy", 14, 90, 50);
  AddEdit(1034, 70, 89, 120);
  AddStatic(L"Host:Port / IP:Port", 196, 91, 100, 10);
  AddCheck(1394, L"gzip圧縮転送をリクエストする", 14, 106, 300);
  AddStatic(L"サーバーに \"Accept-Encoding: gzip\" をリクエストします\n対応している場合、圧縮されたデータが返信されます",
            24, 118, 320, 22);
  AddGroup(L"PeerCast", 7, 151, 349, 40);
  AddStatic(L"リレー接続のタイムアウト", 14, 165, 100, 10);
  AddNumber(1432, 116, 163, 60);  // spin 1431
  AddStatic(L"ミリ秒", 180, 165, 30, 10);
  AddStatic(L"※プレイヤー/ツールの起動時", 14, 178, 200, 10);
  // clicked fires for the user's clicks but not for setChecked, so OnInitDialog has to set the
  // enabled state of 1034 itself.
  connect(proxyCheck, &QCheckBox::clicked, this,
          [this](bool on) { Control<QLineEdit>(1034)->setEnabled(on); });
}

namespace {

// The first group pairs the integer and BOOL fields with their settings, the second the strings.
// CopyFrom and CopyTo both run from this table, so one row covers both directions.
const SettingLinks<CConfigNetworkDlg> kNetworkLinks{{{&CConfigNetworkDlg::selectUserAgent, &OptionValues::networkBaseSelectUserAgent},
                                 {&CConfigNetworkDlg::enableProxy, &OptionValues::networkGlobalEnableProxy},
                                 {&CConfigNetworkDlg::timeout, &OptionValues::networkBaseTimeout},
                                 {&CConfigNetworkDlg::gzip, &OptionValues::networkGlobalGzip},
                                 {&CConfigNetworkDlg::localTimeout, &OptionValues::networkLocalTimeout}},
                                {{&CConfigNetworkDlg::userAgent, &OptionValues::networkBaseUserAgent},
                                 {&CConfigNetworkDlg::proxy, &OptionValues::networkGlobalProxy},
                                 {&CConfigNetworkDlg::host, &OptionValues::networkBaseHost}}};

}  // namespace

void CConfigNetworkDlg::CopyFrom(const OptionValues& v) {
  kNetworkLinks.CopyFrom(*this, v);
  builtInAgents = v.builtInUserAgents;
}

void CConfigNetworkDlg::CopyTo(OptionValues& v) const {
  kNetworkLinks.CopyTo(*this, v);
  v.builtInUserAgents = builtInAgents;
}

void CConfigNetworkDlg::OnInitDialog() {
  // The range starts at 1, so a stored 0 appears as 1 and is read back as 1.
  SetNumber(*Control<QSpinBox>(1032), 1, timeout);
  QComboBox& agents = *Control<QComboBox>(1033);
  agents.clear();
  // The order of the items gives selectUserAgent its meaning: 0 is this default, 1 and 2 are the
  // built-in agents of the same index. Entry 0 of builtInAgents is not offered.
  agents.addItem(QStringLiteral("(Default UserAgent)"));
  agents.addItem(ToQString(builtInAgents[1]));
  agents.addItem(ToQString(builtInAgents[2]));
  if (selectUserAgent < 0) {
    // Deselecting also empties the edit field, so the custom text has to be set after it.
    agents.setCurrentIndex(-1);
    agents.setEditText(ToQString(userAgent));
  } else {
    // A choice past the items selects nothing and leaves the field empty.
    agents.setCurrentIndex(selectUserAgent < agents.count() ? selectUserAgent : -1);
  }
  SetText(*Control<QLineEdit>(1034), proxy);
  SetCheck(*Control<QCheckBox>(1036), enableProxy);
  Control<QLineEdit>(1034)->setEnabled(enableProxy != 0);
  SetCheck(*Control<QCheckBox>(1394), gzip);
  SetText(*Control<QLineEdit>(1035), host);
  SetNumber(*Control<QSpinBox>(1432), 1, localTimeout);
}

void CConfigNetworkDlg::OnDestroy() {
  timeout = Control<QSpinBox>(1032)->value();
  const QString text = Control<QComboBox>(1033)->currentText();
  const int k = Control<QComboBox>(1033)->findText(text, Qt::MatchFixedString);  // ignores letter case
  // Text that matches an item is stored as that item's index, even if it was typed by hand; other
  // text is kept as a custom agent with index -1.
  if (k < 0) {
    userAgent = FromQString(text);
    selectUserAgent = -1;
  } else {
    userAgent.clear();
    selectUserAgent = k;
  }
  enableProxy = IsChecked(*Control<QCheckBox>(1036));
  // Read even while the field is disabled, so switching the proxy off keeps its address.
  proxy = Text(*Control<QLineEdit>(1034));
  gzip = IsChecked(*Control<QCheckBox>(1394));
  host = Text(*Control<QLineEdit>(1035));
  localTimeout = Control<QSpinBox>(1432)->value();
}
