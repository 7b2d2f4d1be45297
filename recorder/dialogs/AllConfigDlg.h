#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <utility>

#include "recorder/dialogs/ConfigBrowserDlg.h"
#include "recorder/dialogs/ConfigDenyDlg.h"
#include "recorder/dialogs/ConfigDownloadDlg.h"
#include "recorder/dialogs/ConfigHooks.h"
#include "recorder/dialogs/ConfigNetworkDlg.h"
#include "recorder/dialogs/ConfigNotifyDlg.h"
#include "recorder/dialogs/ConfigPeerCastDlg.h"
#include "recorder/dialogs/ConfigPlayerDlg.h"
#include "recorder/dialogs/ConfigShutDownDlg.h"
#include "recorder/dialogs/ConfigToolDlg.h"
#include "recorder/dialogs/ConfigYPDlg.h"

class QTabWidget;
class TabbedDialogFit;

namespace qvl::settings {
class RecorderSettings;
struct OptionValues;
}

// The option dialog "全般の設定": ten pages in a tab control over copies of the general
// settings. RunOptions copies the values in, runs the dialog and copies them back only after
// OK. The remembered tab (tab.config last) is written into the settings directly, so it
// survives a cancelled run; the lists take their look from the settings' display values.
class CAllConfigDlg : public QDialog {
public:
  static constexpr int kResourceId = 135;
  static constexpr int kTabControlId = 1017;
  explicit CAllConfigDlg(qvl::settings::RecorderSettings& settings, QWidget* parent = nullptr);
  ~CAllConfigDlg() override;

  // Into the pages before a run, and out of them after OK.
  void CopyFromValues(const qvl::settings::OptionValues& v);
  void CopyToValues(qvl::settings::OptionValues& v) const;

  // Runs the dialog; IDOK or IDCANCEL.
  int DoModal();
  // The whole run (the main window's options command): copied in, the dialog run, copied back
  // only after OK. True after OK.
  bool RunOptions(qvl::settings::OptionValues& v);
  // Fills every page from its members and opens the remembered tab (DoModal calls it).
  void OnInitDialog();
  // Ends the run; every page reads its controls back first.
  void done(int result) override;
  // The tab control's change: the new tab is remembered.
  void OnTabChanged(int index);

  // The same choosers for every page.
  void SetHooks(const ConfigHooks& hooks);

  QTabWidget* Tabs() const { return tabs_; }
  int CurrentTab() const;
  // How it fits the screen it opens on.
  TabbedDialogFit& Fit() const { return *fit_; }
  // Shown, it takes the room of its screen.
  void setVisible(bool visible) override;

  // The pages, constructed in this order.
  CConfigYPDlg ypPage;
  CConfigNetworkDlg networkPage;
  CConfigPeerCastDlg peerCastPage;
  CConfigDownloadDlg downloadPage;
  CConfigDenyDlg denyPage;
  CConfigPlayerDlg playerPage;
  CConfigToolDlg toolPage;
  CConfigShutDownDlg shutDownPage;
  CConfigNotifyDlg notifyPage;
  CConfigBrowserDlg browserPage;

protected:
  bool focusNextPrevChild(bool next) override;
  // Made smaller by hand, its pages scroll as on a small screen.
  void resizeEvent(QResizeEvent* event) override;

private:
  // The pages in tab order with their dialog resource ids.
  std::array<std::pair<ConfigPage*, int>, 10> pageTable_{};
  qvl::settings::RecorderSettings& settings_;
  QTabWidget* tabs_ = nullptr;
  std::unique_ptr<TabbedDialogFit> fit_;
  bool running_ = false;
};
