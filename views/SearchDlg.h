#pragma once

#include <QPointer>
#include <QWidget>

#include <string>

#include "common/controls/CustomEdit.h"

class CCustomDHtmlDialog;
class QPushButton;
class QStatusBar;

// "ページ内検索": finds a text in a thread view's page, the previous or next occurrence with
// wrap-around and "n/N" in the status bar, and opens an extraction window of every response
// that contains it.
class CSearchDlg : public QWidget {
public:
  explicit CSearchDlg(QWidget* owner = nullptr);

  int width = 400;
  int height = 300;
  QPointer<CCustomDHtmlDialog> targetView;

  void SetSearchText(const std::wstring& text);
  void ApplyFont(const std::wstring& name, int point);
  // Starts a find; the status shows the result when the page answers. False when nothing was started.
  bool Find(bool forward);
  void Extract();
  // Makes the window when needed and shows it (or brings it forward).
  void Open();

  std::wstring StatusText() const;
  int Answers() const { return answers_; }
  CCustomEdit& Edit() { return *edit_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetStatus(const QString& text);

  CCustomEdit* edit_ = nullptr;
  QPushButton* extract_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QStatusBar* status_ = nullptr;
  std::wstring text_;
  int answers_ = 0;
};
