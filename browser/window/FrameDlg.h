#pragma once

#include <QWidget>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/WindowTarget.h"

class CBrowserDlg;
class CCustomEdit;

// The thread frame: the address bar (Enter opens what it holds) over the thread view. It hears
// the end of each thread-list load and shows the address then open.
class CFrameDlg : public QWidget {
public:
  static constexpr int IDD = 180;
  static constexpr int IDC_ADDRESS = 1001;

  explicit CFrameDlg(QWidget* parent = nullptr);
  ~CFrameDlg() override;

  void Relayout();
  void SetAddressFont(const QFont& font);
  void ShowAddressBar(bool shown);
  bool AddressBarShown() const { return addressShown_; }
  void OpenTypedUrl();
  void OnUrlUpdate();
  bool OnCommand(int id);

  CBrowserDlg& View() const { return *view_; }
  CCustomEdit& AddressBar() const { return *address_; }
  int AddressBarHeight() const { return addressHeight_; }
  qvl::ui::WindowHandle Handle() const { return target_.Handle(); }

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  CBrowserDlg* view_;
  CCustomEdit* address_;
  int addressHeight_ = 21;
  bool addressShown_ = true;
  qvl::ui::CommandDispatcher commands_;
  qvl::ui::WindowTarget target_{this};
};
