#pragma once

#include <QSize>
#include <QWidget>

#include <string>
#include <vector>

class CExtractBrowserDlg;
class QStatusBar;

// The extraction window "抽出": a resizable top-level window with the extraction view and a
// status bar. Every open one is in a program-wide list so they can be closed together; each
// new one opens at the size the last one had when it closed.
class CExtractDlg : public QWidget {
public:
  // A new window object in the list (not shown yet). The caller fills the view's keyword or
  // link and its source view, then calls Open.
  static CExtractDlg* Create(QWidget* parent = nullptr);
  static void DestroyAll();
  static const std::vector<CExtractDlg*>& Instances();
  static QSize& RememberedSize();  // 400 x 300 until a window closes

  CExtractBrowserDlg& View() { return *view_; }
  QStatusBar& Status() { return *status_; }
  // Sizes, centres and shows the window and starts the extraction.
  void Open();
  void ApplyFont(const std::wstring& name, int point);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  explicit CExtractDlg(QWidget* parent);
  // Remembers the size, leaves the list and goes at the next turn of the event loop.
  void Destroy();

  CExtractBrowserDlg* view_ = nullptr;
  QStatusBar* status_ = nullptr;
  bool closing_ = false;
};
