#pragma once

#include <QDialog>

#include <string>

class CBasePostDlg;
class QStatusBar;

// The reply window ("レス..."): a post form and a status bar in a resizable window, titled with
// the thread it posts to.
class CPostDlg : public QDialog {
public:
  static constexpr int IDD = 151;

  explicit CPostDlg(QWidget* owner = nullptr);
  ~CPostDlg() override;

  int width = 400;
  int height = 300;
  bool sage = true;

  // Makes the window when needed and shows it, or brings it forward.
  void Open();
  void UpdateTitle();
  void ApplyFont(const std::wstring& face, int point);
  // Closes the window, keeping its size and sage switch; the form stays for the next open.
  void Destroy();
  bool IsOpen() const { return isVisible(); }
  CBasePostDlg& Form() const { return *form_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnInitDialog();
  void Relayout();
  void StoreState();

  bool initialised_ = false;
  CBasePostDlg* form_;
  QStatusBar* status_;
};
